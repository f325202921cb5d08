#pragma once
// One answer line of a dialogue; picking it fires it as an event of its own.
#include <cstdint>
#include <string>

#include "Core/GameEvent.h"

class Citate : public GameEvent {
public:
    Citate() = default;
    explicit Citate(std::string id) : GameEvent(std::move(id)) {}

    std::string txt;        // the full line the player says
    std::string npc_txt;    // the character's answer
    std::string short_txt;  // the button label
    std::int32_t index = 0;  // 1-based button position; 0 takes the next free one
    std::string character;   // "" for the dialogue's character
    bool sayed = false;
    bool stateChanged = false;  // enabled or disabled by the script since the last save
};
