#pragma once
// Eyes of the art next to the object ("movingeyeclip" in their names) that now and
// then jump to a random point of a small square around where they started.
#include <memory>
#include <string>
#include <vector>

#include "Interactive/InteractiveAbstractClass.h"
#include "platform/display/DisplayObjectContainer.h"

class EyeMovingControllerInt : public InteractiveAbstractClass {
public:
    static inline const std::string INSTANCE_NAME = "movingeyeclip";
    // The chance per frame of one eye's jump.
    static constexpr double JUMP_CHANCE = 0.005;

    // Dropped without an end, it still lets go of its art, its clock and its listeners.
    ~EyeMovingControllerInt() override;

    void initialize(const qx::Value& obj, bool difficultyNorm) override;
    void destructor() override;

    // One frame of the searched container.
    void onFrame();

    struct Eye {
        std::shared_ptr<platform::DisplayObject> eye;
        platform::Rect area;
    };
    const std::vector<Eye>& eyes() const { return eyes_; }
    // 2 by default, or the one digit after "__rad" (anything else there: 0).
    static double radiusOf(const std::string& name);

private:
    void search(const platform::DisplayObjectContainer& container);

    std::shared_ptr<platform::DisplayObjectContainer> searched_;
    std::vector<Eye> eyes_;
    platform::ListenerId frameListener_ = 0;
};
