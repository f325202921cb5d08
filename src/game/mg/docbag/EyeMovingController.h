#pragma once
// Finds the pupils of a display tree by name and moves them all after the finger.
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"

class EyeMoving;

class EyeMovingController {
public:
    static inline const std::string INSTANCE_NAME = "movingeyeclip";

    void initialize(std::shared_ptr<platform::DisplayObjectContainer> root);
    void searchEyes(const platform::DisplayObjectContainer& container);
    void updateAllEyes();
    void destruct();

    std::vector<std::shared_ptr<EyeMoving>> list;
    // The searched root, the game itself: not owned.
    std::weak_ptr<platform::DisplayObjectContainer> mc;
    bool _stopped = true;
};
