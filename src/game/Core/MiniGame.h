#pragma once
#include <memory>
#include <string>

#include "Core/EventList.h"
#include "Core/IdableObject.h"

class MinigameAbstract;

// The script record of a mini-game; its library is id + ".zip" and its class
// "mg.MG_" + id.
class MiniGame : public IdableObject, public std::enable_shared_from_this<MiniGame> {
public:
    MiniGame() : events(std::make_shared<EventList>()) {}

    std::string source;
    std::shared_ptr<EventList> events;
    // The running game, set by the host once it has made it; compared by identity.
    MinigameAbstract* abstractGame = nullptr;
    std::string instructions;
    std::string scene;
};

using MiniGamePtr = std::shared_ptr<MiniGame>;
