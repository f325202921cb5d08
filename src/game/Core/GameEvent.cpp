/*
 * Finds an event's actions by id or type and unpacks a compound action, whose first parameter
 * holds several commands as text, into separate actions of this event. Both lookups skip null
 * entries and return the first match, so the order of the actions matters.
 */
#include "Core/GameEvent.h"

#include "Core/ActionsDiary.h"
#include "Core/Utils.h"

// The position is ignored and the action goes to the front: inserting A, then B, leaves B before
// A.
void GameEvent::insertAction(std::shared_ptr<Action> action, int) { actions_.insert(0, std::move(action)); }

std::shared_ptr<Action> GameEvent::getActionById(const std::string& id) const {
    for (const auto& a : actions_)
        if (a && a->id() == id) return a;
    return nullptr;
}

std::shared_ptr<Action> GameEvent::getActionByType(const std::string& type) const {
    for (const auto& a : actions_)
        if (a && a->type == type) return a;
    return nullptr;
}

// Spaces only are white space: the whole text and each clause are trimmed of them,
// and runs of them separate parameters like one.
void GameEvent::parseCompoundAction(const Action& action) {
    if (action.paramCount() == 0) return;
    std::string rest = Utils::fullTrim(action.getParameter(0));
    // Each round takes one clause: "show  a b;hide c" gives an action for "show" with parameters
    // "a" and "b", then one for "hide" with "c".
    while (!rest.empty()) {
        Utils::Token split = Utils::getToken(rest, ';');
        const std::string clause = Utils::fullTrim(split.token);
        rest = std::move(split.string);

        auto space = clause.find(' ');
        std::string typeWord = clause.substr(0, space);
        auto sub = std::make_shared<Action>(ActionsDiary::instance().getActionTranslation(typeWord));
        std::string words = space == std::string::npos ? std::string() : clause.substr(space + 1);
        std::size_t at = 0;
        while (true) {
            at = words.find_first_not_of(' ', at);
            if (at == std::string::npos) break;
            auto next = words.find(' ', at);
            sub->addParameter(words.substr(at, next == std::string::npos ? std::string::npos : next - at));
            if (next == std::string::npos) break;
            at = next + 1;
        }
        addAction(std::move(sub));
    }
}
