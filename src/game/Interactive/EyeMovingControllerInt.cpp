/*
 * Finds the eyes around the given object once, then rolls a chance for each of them on every frame
 * and tweens the lucky ones to a new spot. The search fills the eye list, the frame listener reads
 * it, and the teardown empties it.
 */
#include "Interactive/EyeMovingControllerInt.h"

#include "platform/anim/AnimationClock.h"
#include "platform/anim/Transitions.h"
#include "platform/anim/Tween.h"
#include "qx/QXMath.h"

void EyeMovingControllerInt::initialize(const qx::Value& obj, bool) {
    auto object = obj.as<platform::DisplayObject>();
    if (!object || !object->asContainer() || !object->parent()) return;
    // The search starts at the parent, so it covers the object's siblings as well as its own
    // content.
    auto parent = object->parent()->sharedSelf();
    searched_ = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(parent);
    if (!searched_) return;
    search(*searched_);
    if (eyes_.empty()) return;
    frameListener_ = searched_->addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event&) { onFrame(); });
}

double EyeMovingControllerInt::radiusOf(const std::string& name) {
    const auto at = name.find("__rad");
    if (at == std::string::npos) return 2;
    // The marker is 5 characters long, and just one digit after it counts: "__rad4" gives 4,
    // "__rad12" gives 1.
    const std::size_t digit = at + 5;
    if (digit >= name.size() || name[digit] < '0' || name[digit] > '9') return 0;
    return name[digit] - '0';
}

void EyeMovingControllerInt::search(const platform::DisplayObjectContainer& container) {
    for (const auto& child : container.children()) {
        if (!child || child->name().empty()) continue;
        if (child->name().find(INSTANCE_NAME) != std::string::npos) {
            const double r = radiusOf(child->name());
            // The square is fixed at the starting position, so repeated jumps never add up to a
            // drift. An eye at x = 50 with radius 3 stays between 47 and 53.
            eyes_.push_back({child, {float(child->x() - r), float(child->y() - r), float(2 * r), float(2 * r)}});
        } else if (const auto* c = child->asContainer()) {
            search(*c);
        }
    }
}

void EyeMovingControllerInt::onFrame() {
    if (isDestroyed) return;
    // Looked up on each frame, so a clock set after initialize() is used too.
    auto clock = juggler();
    if (!clock) return;
    for (const auto& e : eyes_) {
        if (qx::QXMath::random() > JUMP_CHANCE) continue;
        const double x = qx::QXMath::randomNum(e.area.left(), e.area.right());
        const double y = qx::QXMath::randomNum(e.area.top(), e.area.bottom());
        // An earlier jump may still be running; two tweens would pull the eye to different places.
        clock->removeTweens(e.eye.get());
        clock->tween(e.eye, 0.3, platform::Transitions::easeIn)->moveTo(x, y);
    }
}

EyeMovingControllerInt::~EyeMovingControllerInt() {
    if (!isDestroyed) EyeMovingControllerInt::destructor();
}

void EyeMovingControllerInt::destructor() {
    // Must come before the list is cleared and before the base call, which drops the object's own
    // clock: juggler() would then return the main one.
    if (auto clock = juggler())
        for (const auto& e : eyes_) clock->removeTweens(e.eye.get());
    eyes_.clear();
    if (searched_ && frameListener_) searched_->removeEventListener(platform::Event::ENTER_FRAME, frameListener_);
    frameListener_ = 0;
    searched_.reset();
    InteractiveAbstractClass::destructor();
}
