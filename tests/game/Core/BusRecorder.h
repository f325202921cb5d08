#pragma once
// Stands in for the game controller on the bus: records every message in order as
// "TYPE sender-kind data", where data is an event id or an action type.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Action.h"
#include "Core/Chapter.h"
#include "Core/EventManager.h"
#include "Core/GameEvent.h"
#include "Core/Hint.h"
#include "Core/MiniGame.h"
#include "Core/Scene.h"
#include "Core/SceneItem.h"

class BusRecorder {
public:
    BusRecorder();
    ~BusRecorder();
    BusRecorder(const BusRecorder&) = delete;
    BusRecorder& operator=(const BusRecorder&) = delete;

    std::vector<std::string> lines;
    // The actions of ON_ACTION messages, and the events of ON_EVENT messages that
    // carried a GameEvent, in arrival order.
    std::vector<std::shared_ptr<Action>> actions;
    std::vector<std::shared_ptr<GameEvent>> events;
    // Called for every ON_EVENT message after it is recorded (for re-entrant tests).
    std::function<void(const EventEx&)> onEvent;

    std::string joined() const {
        std::string out;
        for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? " | " : "") + lines[i];
        return out;
    }
    void clear() {
        lines.clear();
        actions.clear();
        events.clear();
    }

private:
    void record(platform::Event& raw);
    platform::ListenerId onEvent_ = 0, onAction_ = 0, onUpdate_ = 0;
};
