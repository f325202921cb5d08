/*
 * Shows a ball whose colour, size and motion change through tweens on a shared clock. The movie's
 * children are its colours, one visible at a time. update drifts the ball, while consume and
 * reactToCollision animate its scale, so both depend on scaleX and scaleY being equal at rest.
 */
#include "mg/chemistry/Element.h"

#include <cmath>
#include <numbers>

#include "platform/anim/Movie.h"
#include "platform/anim/Transitions.h"
#include "qx/QXMath.h"

using platform::Transitions;

Element::Element(std::shared_ptr<platform::anim::Movie> movie, std::shared_ptr<platform::AnimationClock> clock)
    : mcColors(std::move(movie)), juggler(std::move(clock)) {
    if (mcColors) {
        colors = mcColors->children();
        addChild(mcColors);
    }
}

void Element::setActive(bool v) {
    active_ = v;
    setAlpha(v ? 1.0f : 0.7f);
}

// Measured in the parent's space, so the current scale counts. Without a parent, the ball's own
// matrix gives the same measure.
double Element::size() const {
    const auto* space = parent() ? static_cast<const platform::DisplayObject*>(parent()) : nullptr;
    const auto bounds = space ? getBounds(space) : boundsIn(transformationMatrix());
    return bounds.width;
}

void Element::setSize(double value) {
    if (!mcColors) return;
    // Measured inside the ball, before its scale: a movie 50 wide and a value of 100 give a scale
    // of 2. An empty movie keeps the old scale.
    const auto own = mcColors->getBounds(this);
    if (own.width > 0) setScaleX(float(value / own.width));
    if (own.height > 0) setScaleY(float(value / own.height));
}

void Element::hideAll() {
    for (const auto& c : colors) c->setVisible(false);
}

void Element::setColor(int c) {
    hideAll();
    currentColor = c;
    // An index outside the list is still stored but leaves all colours hidden.
    if (c < 0 || c >= int(colors.size())) return;
    const auto& shown = colors[c];
    shown->setVisible(true);
    shown->setAlpha(0);
    if (juggler) juggler->tween(shown, 0.5, Transitions::easeOut)->fadeTo(1);
}

void Element::consume(const std::shared_ptr<Element>& other) {
    if (!other || !juggler) return;
    auto fly = juggler->tween(other, 0.5, Transitions::easeIn);
    fly->fadeTo(0.3).scaleTo(0.1).moveTo(x(), y());
    std::weak_ptr<Element> weak = other;
    fly->onComplete = [weak] {
        if (auto o = weak.lock()) o->removeSelf();
    };
    // Taken before the other ball starts to shrink. Sizes 60 and 50 give a target of 64.
    const double target = size() + 0.08 * other->size();
    juggler->tween(sharedSelf(), 0.5, Transitions::easeOutBounce)
        ->animate([this] { return size(); }, [this](double v) { setSize(v); }, target);
}

void Element::initializeRandom() {
    setColor(int(qx::QXMath::random() * colors.size()));
    setSize(35 + qx::QXMath::random() * 65);
    const double u = qx::QXMath::random(), v = qx::QXMath::random();
    speed.set({u - 0.5, v - 0.5}).times({3});
    randomizationAllowed = true;
    setActive(true);
}

void Element::update() {
    // About one update in ten changes each speed component by up to 0.2, so the path wanders.
    if (randomizationAllowed && qx::QXMath::random() < 0.1) {
        const double dx = qx::QXMath::random() * 0.4 - 0.2;
        const double dy = qx::QXMath::random() * 0.4 - 0.2;
        speed.setX(speed.x() + dx);
        speed.setY(speed.y() + dy);
    }
    move();
}

void Element::move(const Vector2D* step) {
    const Vector2D& by = step ? *step : speed;
    setPosition(float(x() + by.x()), float(y() + by.y()));
}

void Element::reactToCollision(double, double angle) {
    // Undoes an unfinished squash first; otherwise quick hits would multiply, 0.9 and then 0.81.
    if (oldTween && !oldTween->isComplete()) {
        if (juggler) juggler->removeTweens(this);
        setScaleX(scaleY());
    }
    const float radians = float(angle * std::numbers::pi / 180);
    setRotation(radians);
    // The ball turns so that its X axis follows the hit, and the movie turns back by the same
    // angle, so the picture stays upright while it is squashed.
    if (mcColors) mcColors->setRotation(-radians);
    setScaleX(scaleX() * 0.9f);
    if (!juggler) return;
    oldTween = juggler->tween(sharedSelf(), 2, Transitions::easeOutElastic);
    oldTween->animate("scaleX", scaleY());
}

void Element::removeSelf() {
    removeFromParent();
    removeChildren(0, -1, false);
    dispose();
}

void Element::dispose() {
    // After this, setSize and consume return early and setColor finds no colour to show.
    mcColors.reset();
    colors.clear();
    oldTween.reset();
    juggler.reset();
    platform::Sprite::dispose();
}
