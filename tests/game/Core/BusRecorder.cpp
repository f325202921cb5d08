/*
 * Turns messages of three bus types into lines of text for as long as the recorder lives. The
 * constructor subscribes one handler to all three and the destructor removes it by the stored ids.
 * Each message passes through record, which writes its line, keeps any game event or action it
 * carried, and then lets the test's callback react.
 */
#include "BusRecorder.h"

#include "Core/Citate.h"
#include "Core/HOScene.h"

namespace {
// A sender that is not an object with an id fails all the casts, since a cast of null gives null,
// and ends as a dash if null or a question mark otherwise.
std::string kindOf(const qx::Value& sender) {
    auto* idable = sender.idable();
    if (dynamic_cast<SceneItem*>(idable)) return "item";
    if (dynamic_cast<Scene*>(idable)) return "scene";
    if (dynamic_cast<Chapter*>(idable)) return "chapter";
    if (dynamic_cast<Hint*>(idable)) return "hint";
    if (dynamic_cast<MiniGame*>(idable)) return "minigame";
    if (dynamic_cast<Citate*>(idable)) return "citate";
    return sender.isNull() ? "-" : "?";
}
}  // namespace

BusRecorder::BusRecorder() {
    auto& bus = EventManager::instance();
    // The handler holds this, so it must be off the bus before the recorder is gone.
    auto handler = [this](platform::Event& e) { record(e); };
    onEvent_ = bus.addEventListener(EventManager::ON_EVENT, handler);
    onAction_ = bus.addEventListener(EventManager::ON_ACTION, handler);
    onUpdate_ = bus.addEventListener(EventManager::ON_UPDATE_UI_HO, handler);
}

BusRecorder::~BusRecorder() {
    auto& bus = EventManager::instance();
    bus.removeEventListener(EventManager::ON_EVENT, onEvent_);
    bus.removeEventListener(EventManager::ON_ACTION, onAction_);
    bus.removeEventListener(EventManager::ON_UPDATE_UI_HO, onUpdate_);
}

void BusRecorder::record(platform::Event& raw) {
    auto* e = raw.as<EventEx>();
    if (!e) {
        lines.push_back(raw.type());
        return;
    }
    std::string line = e->type();
    line.append(" ").append(kindOf(e->sender));
    // Brackets set a carried GameEvent apart from a bare event id.
    if (auto ev = e->gameEvent()) {
        events.push_back(ev);
        line.append(" [").append(ev->id()).append("]");
    } else if (auto a = e->action()) {
        actions.push_back(a);
        line.append(" ").append(a->type);
    } else {
        line.append(" ").append(e->eventId());
    }
    lines.push_back(line);
    // Runs last, so messages the callback fires are recorded after the one that caused them.
    if (onEvent && e->type() == EventManager::ON_EVENT) onEvent(*e);
}
