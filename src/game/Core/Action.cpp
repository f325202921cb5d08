#include "Core/Action.h"

#include "Core/ActionsDiary.h"
#include "Core/Consts.h"
#include "Core/GlobalVariables.h"
#include "Core/NumberAttribute.h"
#include "Core/Utils.h"
#include "qx/NumberText.h"
#include "qx/QXMath.h"

std::string Action::storedParameter(int index) const {
    return index >= 0 && std::size_t(index) < parameters_.size() ? parameters_[std::size_t(index)] : std::string();
}

std::string Action::getParameter(int index) const {
    std::string text = storedParameter(index);
    if (ActionsDiary::instance().getActionTranslation(type) != Consts::instance().ACTION_SET_VARIABLE) {
        if (auto variable = GlobalVariables::instance().getVariableByName(text)) return variable->value();
    }
    return text;
}

void Action::setParameter(int index, const std::string& text) {
    if (index < 0 || std::size_t(index) > parameters_.size()) return;
    if (std::size_t(index) == parameters_.size()) parameters_.push_back(text);
    else parameters_[std::size_t(index)] = text;
}

bool Action::canFireAccordingToConditions() const {
    for (const auto& c : conditions)
        if (!c.isTrue()) return false;
    return true;
}

bool Action::canFireAccordingToProbability() const { return qx::QXMath::random() < probability; }

namespace {

// The attribute of the element followed by the same attribute of its
// descendants, in document order, joined without a separator.
std::string joinedAttribute(const pugi::xml_node& element, const char* name) {
    std::string out = element.attribute(name).value();
    struct Walker : pugi::xml_tree_walker {
        const char* name;
        std::string* out;
        bool for_each(pugi::xml_node& node) override {
            if (node.type() == pugi::node_element) *out += node.attribute(name).value();
            return true;
        }
    } walker;
    walker.name = name;
    walker.out = &out;
    pugi::xml_node node = element;
    node.traverse(walker);
    return out;
}

// An absent, empty or unreadable number keeps the field's default.
void readNumber(const pugi::xml_node& element, const char* name, double& field) {
    field = NumberAttribute::read(element, name, field);
}

}  // namespace

std::shared_ptr<Action> Action::readFromXML(const pugi::xml_node& element) {
    auto action = std::make_shared<Action>(joinedAttribute(element, "type"));
    action->setId(element.attribute("id").value());
    action->enabled = Utils::strToBool(element.attribute("enabled").value(), true);

    std::string conditions = joinedAttribute(element, "conditions");
    if (!conditions.empty()) {
        action->szConditions = conditions;
        for (auto& e : Expression::parseConditions(conditions)) action->addCondition(std::move(e));
    }

    readNumber(element, "repeatCount", action->repeatCount);
    readNumber(element, "probability", action->probability);
    readNumber(element, "delay", action->delay);
    std::string blocker = element.attribute("blocker").value();
    if (!blocker.empty()) action->blocker = Utils::strToBool(blocker, false);
    std::string targetChapter = element.attribute("target_chapter").value();
    if (!targetChapter.empty()) action->targetChapter = targetChapter;

    static const char* const params[] = {"param0", "param1", "param2", "param3", "param4"};
    for (const char* p : params) action->addParameter(element.attribute(p).value());
    return action;
}
