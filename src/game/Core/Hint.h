#pragma once
// One step of a chapter's hint chain; its events ("on_set_hint_text",
// "on_use_hint") are its own, so the hint is itself an event list.
#include <memory>
#include <string>

#include "Core/EventList.h"
#include "Core/IdableObject.h"

// Identifiable (with an empty id) only so that the bus can tell a hint sender.
class Hint : public EventList, public IdableObject {
public:
    std::string txt;
    std::string actionId;
    bool activated = false;
    bool eventFired = false;
    bool actionPassed = false;
    std::string targetScene;
};

using HintPtr = std::shared_ptr<Hint>;
