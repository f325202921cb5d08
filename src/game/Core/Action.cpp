/*
 * Turns `action` elements of the script into Action objects and answers the questions asked before
 * one runs: its parameters, its conditions and its chance. Parameters are stored as written and
 * looked up among the script variables at each read, so a variable changed after loading still
 * takes effect.
 */
#include "Core/Action.h"

#include <string_view>

#include "Core/ActionsDiary.h"
#include "Core/Attributes.h"
#include "Core/Consts.h"
#include "Core/GlobalVariables.h"
#include "Core/NumberAttribute.h"
#include "Core/Utils.h"
#include "qx/QXMath.h"

std::string Action::storedParameter(int index) const {
    return index >= 0 && std::size_t(index) < parameters_.size() ? parameters_[std::size_t(index)] : std::string();
}

// The type is translated first, so a short name for "set_variable" counts as well. For that type
// the text comes back as written, because replacing a variable's name by its value would lose
// which variable is meant.
std::string Action::getParameter(int index) const {
    std::string text = storedParameter(index);
    if (ActionsDiary::instance().getActionTranslation(type) != Consts::instance().ACTION_SET_VARIABLE) {
        if (auto variable = GlobalVariables::instance().getVariableByName(text)) return variable->value();
    }
    return text;
}

void Action::setParameter(int index, const std::string& text) {
    // With five parameters, index 5 appends and index 6 is ignored, so the list never gets gaps.
    if (index < 0 || std::size_t(index) > parameters_.size()) return;
    if (std::size_t(index) == parameters_.size()) parameters_.push_back(text);
    else parameters_[std::size_t(index)] = text;
}

// All conditions must hold; an action without conditions passes.
bool Action::canFireAccordingToConditions() const {
    for (const auto& c : conditions)
        if (!c.isTrue()) return false;
    return true;
}

// The draw stays below 1, so the default probability 1 always passes and 0 never does.
bool Action::canFireAccordingToProbability() const { return qx::QXMath::random() < probability; }

namespace {

// The attribute of the element followed by those of its descendants in document
// order, joined. Walked without recursion: nesting depth is the document's choice.
std::string joinedAttr(const pugi::xml_node& node, const char* attr) {
    // The parts are joined without a separator: "show_" on the element and "all" on a child give
    // "show_all".
    std::string out = node.attribute(attr).value();
    pugi::xml_node at = node.first_child();
    while (at) {
        if (at.type() == pugi::node_element) out += at.attribute(attr).value();
        if (at.first_child()) {
            at = at.first_child();
            continue;
        }
        while (at && at != node && !at.next_sibling()) at = at.parent();
        // After climbing past finished branches, reaching the starting element ends the walk;
        // going on to its sibling would read the next action's attributes.
        at = at == node ? pugi::xml_node() : at.next_sibling();
    }
    return out;
}

}  // namespace

// Every action of the game script comes through here, so it reads the element's
// attributes in one pass and walks descendants only when there are some.
std::shared_ptr<Action> Action::readFromXML(const pugi::xml_node& element) {
    // The order must match the names below, since each value serves as an index: P0 is 9 and
    // names[9] is "param0".
    enum { ID, TYPE, ENABLED, CONDITIONS, REPEAT, PROBABILITY, DELAY, BLOCKER, TARGET_CHAPTER, P0, P1, P2, P3, P4 };
    static const Attributes<14>::Names names = {"id",          "type",  "enabled", "conditions",     "repeatCount",
                                                "probability", "delay", "blocker", "target_chapter", "param0",
                                                "param1",      "param2", "param3", "param4"};
    const Attributes<14> at(element, names);
    // type and conditions also take the attributes of elements inside the action.
    const bool nested = element.first_child().type() == pugi::node_element || element.find_child([](const pugi::xml_node& n) {
        return n.type() == pugi::node_element;
    });
    // The values in `at` are views into the document's memory, so they are copied into strings
    // that the action can keep after the document is gone.
    auto action = std::make_shared<Action>(nested ? joinedAttr(element, "type") : std::string(at[TYPE]));
    action->setId(std::string(at[ID]));
    action->enabled = Utils::strToBool(std::string(at[ENABLED]), true);
    const std::string conditions = nested ? joinedAttr(element, "conditions") : std::string(at[CONDITIONS]);
    if (!conditions.empty()) {
        action->szConditions = conditions;
        for (auto& e : Expression::parseConditions(conditions)) action->addCondition(std::move(e));
    }
    action->repeatCount = NumberAttribute::read(element, "repeatCount", at[REPEAT], action->repeatCount);
    action->probability = NumberAttribute::read(element, "probability", at[PROBABILITY], action->probability);
    action->delay = NumberAttribute::read(element, "delay", at[DELAY], action->delay);
    if (!at[BLOCKER].empty()) action->blocker = Utils::strToBool(std::string(at[BLOCKER]), false);
    if (!at[TARGET_CHAPTER].empty()) action->targetChapter = std::string(at[TARGET_CHAPTER]);
    action->reserveParameters(5);
    // Absent parameters are added as "", so an action read here has five parameters and param3
    // keeps index 3 even when param2 is missing.
    for (int p = P0; p <= P4; ++p) action->addParameter(std::string(at[std::size_t(p)]));
    return action;
}
