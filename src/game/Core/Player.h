#pragma once
// One player profile: its name, its save file and what belongs to the player
// rather than to one game (variables, earned achievements, bought items).
#include <string>

#include "Core/GlobalVariables.h"
#include "Core/IdableObject.h"
#include "Core/IdableObjectList.h"
#include "Core/Shop.h"

class Player {
public:
    // Save-file names are 1 to this many letters and digits.
    static constexpr std::size_t MAX_FILENAME_LENGTH = 32;
    static constexpr int NEW_FILENAME_LENGTH = 10;

    // A profile with a fresh random file name and empty lists.
    Player();

    std::string name;
    // The save-game file in the save folder, without ".xml".
    std::string filename;
    std::string playingChapter;
    bool hasSave = false;
    bool hasBonusSave = false;
    bool casualComplete = false;
    bool normalComplete = false;
    GlobalVariables variables;
    IdableObjectList<IdableObject> achievements;
    Shop buyedItems;

    bool active() const { return active_; }
    // True first applies the profile to the catalogues and the global variables;
    // false only clears the flag.
    void setActive(bool value);

    // The save-game file's name in the save folder.
    std::string saveFileName() const { return filename + ".xml"; }
    static bool isValidFilename(const std::string& text);
    static std::string newFilename();

private:
    bool active_ = false;
};
