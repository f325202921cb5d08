#pragma once
// One scripted object of a scene: a door, an object to take, a hidden object, a
// character, an animation, an interactive puzzle.
#include <memory>
#include <string>

#include "Core/EventList.h"
#include "Core/IdableObject.h"

class Action;
class GameEvent;

class SceneItem : public IdableObject, public std::enable_shared_from_this<SceneItem> {
public:
    SceneItem();
    explicit SceneItem(std::string id);
    ~SceneItem() override = default;

    double alpha = -1;
    double rotation = -1;
    bool hiddenForAmulet = false;
    std::string type;
    std::string cursor;
    // Other parts read and write the backing field directly.
    bool _active = true;
    bool visible = true;
    std::string name;
    bool difficulty_norm = true;
    std::string kind;
    bool found = false;
    std::string description;
    bool casualHintShow = false;
    bool userInteracted = false;
    bool hoGlintShow = false;
    bool keepInHand = false;
    std::string showOnDifficulty;
    std::string onTakeMsg;
    std::string target;
    std::string instance;
    bool isHidden = false;
    std::string message;
    bool dualDifficulty = false;
    bool hintShown = false;
    bool removeDuplicate = true;
    std::string containerId;
    bool isDynamic = false;
    std::string putUnder;
    double x = -1;
    double y = -1;
    double repeatDelayFrom = 0;
    double repeatDelayTo = 0;
    double framerate = 0;
    double width = 1366;
    double height = 768;
    // Set by the scene view when the player has tapped the item.
    bool clicked = false;
    std::shared_ptr<EventList> events;

    bool active() const { return _active; }
    void setActive(bool value) { _active = value; }

    // Fires over the bus whether or not the item has such an event.
    void fireEvent(const std::string& eventId);
    std::shared_ptr<Action> getAction(const std::string& id) const;
    // Only the first "on_interact" event counts here.
    bool canInteractWith(const SceneItem& other) const;
    void getAllSimpleActions(GameEvent& event) const;
    bool isGlintable() const;
    bool isEnteringPoint() const;
};

using SceneItemPtr = std::shared_ptr<SceneItem>;
