/*
 * Keeps each direct child of the art moving: a tween takes it to a random point and angle, and its
 * completion starts the next one. The allowed areas are measured once at setup, so the pieces do
 * not wander off over time.
 */
#include "Interactive/InteractiveObjectFloat.h"

#include <cmath>

#include "platform/anim/AnimationClock.h"
#include "platform/anim/Transitions.h"
#include "platform/anim/Tween.h"
#include "qx/QXGeom.h"
#include "qx/QXMath.h"

void InteractiveObjectFloat::initialize(const qx::Value& obj, bool) {
    auto object = obj.as<platform::DisplayObject>();
    auto* container = object ? object->asContainer() : nullptr;
    if (!container) return;
    // Twice as wide and twice as high as the piece, around the same centre.
    for (const auto& child : container->children()) {
        if (!child) continue;
        const platform::Rect b = child->getBounds(container);
        // A piece at x = 100 with a width of 40 gets the range 80 to 160; the centre stays at 120.
        pieces_.push_back({child, {b.x - b.width / 2, b.y - b.height / 2, b.width * 2, b.height * 2}});
    }
    for (std::size_t i = 0; i < pieces_.size(); ++i) drift(i);
}

void InteractiveObjectFloat::drift(std::size_t index) {
    if (isDestroyed || index >= pieces_.size()) return;
    auto clock = juggler();
    // Without a clock the chain ends here, and nothing starts it again.
    if (!clock) return;
    const Piece& p = pieces_[index];
    const double x = qx::QXMath::randomNum(p.area.left(), p.area.right());
    const double y = qx::QXMath::randomNum(p.area.top(), p.area.bottom());
    const double turn = qx::QXMath::randomNum(0, M_PI / 2);
    // Up to a quarter turn either way from the current angle, not from the first one, so the turns
    // can add up.
    const double rotation = p.piece->rotation() + (qx::QXMath::random() < 0.5 ? turn : -turn);
    // The distance share keeps long moves slow: 60 units take 6 seconds plus the random 0 to 5.
    const double seconds =
        qx::QXMath::randomNum(0, 5) + qx::QXGeom::distance(p.piece->x(), p.piece->y(), x, y) / 10;
    clock->removeTweens(p.piece.get());
    auto tween = clock->tween(p.piece, seconds, platform::Transitions::easeInOut);
    tween->moveTo(x, y).animate("rotation", rotation);
    // Captures the index and the bare this pointer, so the tween must not outlive the object.
    tween->onComplete = [this, index] { drift(index); };
}

InteractiveObjectFloat::~InteractiveObjectFloat() {
    if (!isDestroyed) InteractiveObjectFloat::destructor();
}

void InteractiveObjectFloat::destructor() {
    // Removes the tweens whose completion would call back into this object, while the list and the
    // object's own clock are still there.
    if (auto clock = juggler())
        for (const auto& p : pieces_) clock->removeTweens(p.piece.get());
    pieces_.clear();
    InteractiveAbstractClass::destructor();
}
