/*
 * Keeps the player profiles in one process-wide list and turns them into the players document and
 * back. loadPlayers() and doLoadFromString() both end in doLoad(), which appends profiles,
 * replaces unusable save-file names and activates at most one profile per call; writePlayersFile()
 * goes through save(). A profile's file name ties it to its save game, so no two loaded profiles
 * may share one. The active profile is not stored by the manager but found by its flag.
 */
#include "Core/PlayerManager.h"

#include <set>

#include "Core/ExternalUtils.h"
#include "Core/StringList.h"
#include "Core/Utils.h"
#include "Tracer.h"
#include "qx/TextOf.h"

namespace {

// save() leaves this variable out of each profile's VAR elements, so its value does not reach the
// players file.
const std::string BUILD_STATUS = "VAR_GLOBAL_BUILD_STATUS";

}  // namespace

PlayerManager& PlayerManager::instance() {
    // Built on the first call; C++ runs this initialization once even when several threads call.
    static PlayerManager manager;
    return manager;
}

void PlayerManager::loadPlayers() {
    pugi::xml_document doc;
    switch (ExternalUtils::readXml(PLAYERS_FILE, doc)) {
        case ExternalUtils::ReadResult::Missing:
            return;
        case ExternalUtils::ReadResult::Corrupt:
            Tracer::show("players file unreadable; starting without profiles");
            return;
        case ExternalUtils::ReadResult::Ok:
            break;
    }
    // Written back at once because the new names are random: otherwise the next start would draw
    // different ones and the profiles would lose their save games.
    if (doLoad(doc.document_element())) writePlayersFile();
}

bool PlayerManager::doLoadFromString(const std::string& text) {
    pugi::xml_document doc;
    std::string why;
    if (!ExternalUtils::parseXml(text, doc, &why)) {
        Tracer::show("players document not read:", why);
        return false;
    }
    return doLoad(doc.document_element());
}

bool PlayerManager::doLoad(const pugi::xml_node& root) {
    const std::string lastPlayerFilename = root.attribute(LAST_PLAYER_FILENAME_ATTR.c_str()).value();
    std::set<std::string> taken;
    // Profiles already in the list count as well, since doLoad() appends and may run more than
    // once.
    for (const auto& p : players_)
        if (p) taken.insert(p->filename);
    bool renamed = false;
    bool activated = false;
    for (auto node : root.children("player")) {
        auto player = std::make_shared<Player>();
        player->name = node.attribute("name").value();
        player->hasSave = Utils::strToBool(node.attribute("hasSave").value());
        player->playingChapter = node.attribute("chapter").value();
        player->hasBonusSave = Utils::strToBool(node.attribute("hasBonusSave").value());
        player->normalComplete = Utils::strToBool(node.attribute("normalComplete").value());
        player->casualComplete = Utils::strToBool(node.attribute("casualComplete").value());
        // Kept apart from player->filename: the comparison with the last active name below needs
        // the text from the file, even after a rename.
        const std::string stored = node.attribute("filename").value();
        // The file name becomes a path: only a plain, unshared name is kept.
        if (Player::isValidFilename(stored) && !taken.count(stored)) {
            player->filename = stored;
        } else {
            // The constructor has drawn a random name already, but nothing checked it against the
            // taken ones, so names are drawn here until one is free.
            do player->filename = Player::newFilename();
            while (taken.count(player->filename));
            Tracer::show("players file: profile", player->name, "had the save-file name", "\"" + stored + "\"",
                         taken.count(stored) ? "(shared);" : "(not allowed);", "it is now", player->filename);
            renamed = true;
        }
        taken.insert(player->filename);

        player->variables = GlobalVariables();
        for (auto v : node.children("VAR"))
            player->variables.addItem(std::make_shared<GameVariable>(v.attribute("name").value(),
                                                                     v.attribute("value").value()));
        for (auto a : node.children("achi"))
            player->achievements.add(std::make_shared<IdableObject>(a.attribute("id").value()));
        player->buyedItems = Shop();
        for (auto si : node.children("si")) {
            auto item = std::make_shared<ShopItem>(si.attribute("id").value());
            item->own = true;
            item->inUse = Utils::strToBool(si.attribute("inUse").value());
            player->buyedItems.items.add(std::move(item));
        }
        // One profile at most comes back active, even where names were shared.
        if (!activated && !lastPlayerFilename.empty() && stored == lastPlayerFilename) {
            // Done after the variables, achievements and items are filled in, because
            // setActive(true) copies them out at once.
            player->setActive(true);
            activated = true;
        }
        players_.add(std::move(player));
    }
    return renamed;
}

void PlayerManager::save(pugi::xml_node document) {
    // With no active profile lastPlayer falls back to the first profile's name, and with an empty
    // list it keeps its old value.
    auto active = activePlayer();
    if (active)
        lastPlayer = active->name;
    else if (players_.count() > 0)
        lastPlayer = players_.getItem(0)->name;

    auto root = document.append_child("data");
    // Without an active profile the attribute is absent; doLoad() then reads an empty text and
    // activates none.
    if (active) root.append_attribute(LAST_PLAYER_FILENAME_ATTR.c_str()) = active->filename.c_str();
    for (const auto& p : players_) {
        if (!p) continue;
        auto node = root.append_child("player");
        node.append_attribute("name") = p->name.c_str();
        node.append_attribute("chapter") = p->playingChapter.c_str();
        node.append_attribute("hasSave") = qx::textOf(p->hasSave).c_str();
        node.append_attribute("hasBonusSave") = qx::textOf(p->hasBonusSave).c_str();
        node.append_attribute("casualComplete") = qx::textOf(p->casualComplete).c_str();
        node.append_attribute("normalComplete") = qx::textOf(p->normalComplete).c_str();
        node.append_attribute("filename") = p->filename.c_str();
        for (const auto& v : p->variables) {
            if (!v || v->id() == BUILD_STATUS) continue;
            auto var = node.append_child("VAR");
            var.append_attribute("name") = v->id().c_str();
            var.append_attribute("value") = v->value().c_str();
        }
        for (const auto& a : p->achievements)
            if (a) node.append_child("achi").append_attribute("id") = a->id().c_str();
        for (const auto& item : p->buyedItems.items) {
            if (!item) continue;
            auto si = node.append_child("si");
            si.append_attribute("id") = item->id().c_str();
            si.append_attribute("inUse") = qx::textOf(item->inUse).c_str();
        }
    }
}

bool PlayerManager::writePlayersFile() {
    pugi::xml_document doc;
    save(doc);
    return ExternalUtils::save(doc, PLAYERS_FILE);
}

std::shared_ptr<Player> PlayerManager::getPlayerByName(const std::string& name) const {
    // Both sides are upper-cased, so "abc" finds "Abc": each becomes "ABC".
    const std::string wanted = StringList::toUpper(name);
    for (const auto& p : players_)
        if (p && StringList::toUpper(p->name) == wanted) return p;
    return nullptr;
}

std::shared_ptr<Player> PlayerManager::activePlayer() const {
    // Activating one profile does not clear another's flag; with two flags set, the first in the
    // list is returned.
    for (const auto& p : players_)
        if (p && p->active()) return p;
    return nullptr;
}

void PlayerManager::removePlayer(const std::shared_ptr<Player>& player) {
    if (!player) return;
    players_.removeObject(player);
    deleteProgress(*player);
}

void PlayerManager::deleteProgress(const Player& player) {
    // Profiles made in code or read from the file always carry a plain name; the
    // check keeps a path built from data inside the save folder all the same.
    if (!Player::isValidFilename(player.filename)) {
        Tracer::show("delete refused: bad save-file name", player.filename);
        return;
    }
    // A profile without a save game has no file, and then there is nothing to do.
    if (ExternalUtils::fileExists(player.saveFileName())) ExternalUtils::deleteFile(player.saveFileName());
}

void PlayerManager::resetForTests() {
    // lastPlayer is cleared too, because save() would keep its old value while the list is empty.
    players_.clear();
    lastPlayer.clear();
}
