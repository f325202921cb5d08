#pragma once
// A named occasion (a tap, a scene opening, a picked dialogue line, a chapter's
// game event) holding an ordered list of actions.
#include <memory>
#include <string>

#include "Core/Action.h"
#include "Core/ObjectList.h"
#include "Core/StringList.h"
#include "qx/IIdable.h"

class GameEvent : public qx::IIdable {
public:
    GameEvent() = default;
    explicit GameEvent(std::string id) : id_(std::move(id)) {}

    const std::string& id() const override { return id_; }
    void setId(const std::string& id) override { id_ = id; }

    void addAction(std::shared_ptr<Action> action) { actions_.add(std::move(action)); }
    // Every caller asks for the front; the position is not used.
    void insertAction(std::shared_ptr<Action> action, int index = 0);
    // Null past the end.
    std::shared_ptr<Action> getAction(int index) const { return actions_.getItem(index); }
    int actionsCount() const { return actions_.count(); }
    std::shared_ptr<Action> getActionById(const std::string& id) const;
    // Compares the type as stored: a short name does not match its native type.
    std::shared_ptr<Action> getActionByType(const std::string& type) const;
    void clearActions() { actions_.clear(); }
    void reverse() { actions_.reverse(); }
    // Appends the sub-actions written in a compound action's first parameter.
    void parseCompoundAction(const Action& action);

    auto begin() const { return actions_.begin(); }
    auto end() const { return actions_.end(); }

    // Interaction events: ids of usable inventory items; game events: ids of the
    // actions that must have run first.
    StringList conditions;
    bool random = false;
    bool highPriority = false;
    bool enabled = true;  // dialogue lines only: offered or not
    bool key = false;
    bool keepInHand = false;
    bool fired = false;

private:
    std::string id_;
    ObjectList<std::shared_ptr<Action>> actions_;
};
