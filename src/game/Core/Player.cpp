/*
 * Gives a profile its save-file name and applies it to shared state: setActive(true) copies
 * achievements, bought items and variables into the global sets, passing over ids those sets lack.
 */
#include "Core/Player.h"

#include "Core/Achievements.h"
#include "Core/Utils.h"

Player::Player() : filename(newFilename()) {}

bool Player::isValidFilename(const std::string& text) {
    if (text.empty() || text.size() > MAX_FILENAME_LENGTH) return false;
    // Dots and slashes fail too, since saveFileName() makes a file name of the text: "ab.c" is
    // refused at the dot.
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

std::string Player::newFilename() { return Utils::generateRandomString(NEW_FILENAME_LENGTH); }

void Player::setActive(bool value) {
    if (value) {
        auto& catalogue = Achievements::instance();
        // The reset comes first, or it would wipe the earned flags set below.
        catalogue.resetAll();
        for (const auto& held : achievements)
            if (held)
                if (auto a = catalogue.getAchievementById(held->id())) a->earned = true;

        auto& shop = Shop::instance();
        shop.reset();
        for (const auto& bought : buyedItems.items)
            if (bought)
                if (auto item = shop.getItemById(bought->id())) {
                    item->own = true;
                    item->inUse = bought->inUse;
                }

        // Only variables the global set already holds take the profile's values.
        auto& globals = GlobalVariables::instance();
        for (const auto& v : variables)
            if (v)
                if (auto g = globals.getVariableByName(v->id())) g->setValue(v->storedValue());
    }
    active_ = value;
}
