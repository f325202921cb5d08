/*
 * Collects the pupils under a root once and then moves them on each update, between initialize and
 * destruct.
 */
#include "mg/docbag/EyeMovingController.h"

#include "mg/docbag/EyeMoving.h"

void EyeMovingController::initialize(std::shared_ptr<platform::DisplayObjectContainer> root) {
    mc = root;
    list.clear();
    if (root) searchEyes(*root);
    _stopped = false;
}

void EyeMovingController::searchEyes(const platform::DisplayObjectContainer& container) {
    for (const auto& child : container.children()) {
        // The mark may stand anywhere in the name. A match is taken whole and its own children are
        // not searched.
        if (child->name().find(INSTANCE_NAME) != std::string::npos) {
            auto eye = std::make_shared<EyeMoving>();
            eye->setBase(child);
            list.push_back(eye);
        } else if (auto* sub = dynamic_cast<platform::DisplayObjectContainer*>(child.get())) {
            searchEyes(*sub);
        }
    }
}

void EyeMovingController::updateAllEyes() {
    // Updates do nothing before initialize and after destruct.
    if (_stopped) return;
    for (const auto& eye : list) eye->updateToMouse();
}

void EyeMovingController::destruct() {
    for (const auto& eye : list) eye->dispose();
    list.clear();
    mc.reset();
    _stopped = true;
}
