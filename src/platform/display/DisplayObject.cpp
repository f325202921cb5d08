/*
 * Turns a node's position, pivot, scale, skew and rotation into a matrix, and derives the rest of
 * its geometry from that. Bounds, sizes and point conversions chain these matrices up the parent
 * links and compute them afresh on each call, so there is no cache to keep in step with the
 * setters. Properties reached by name end in the same fields and setters as direct calls. Stage
 * notices are gathered from a whole subtree before the first one is sent.
 */
#include "platform/display/DisplayObject.h"

#include <cmath>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Filter.h"
#include "platform/display/Stage.h"

namespace platform {

DisplayObject::~DisplayObject() = default;

// The filter is dropped after its disposal, so a second call does not dispose it again.
void DisplayObject::dispose() {
    if (filter_) filter_->dispose();
    filter_.reset();
    removeAllEventListeners();
    disposed_ = true;
}

// Both -pi and pi stay as they are; 7 becomes about 0.717. An infinity would keep a loop running
// for ever, so it becomes 0, as does NaN.
void DisplayObject::setRotation(double radians) {
    constexpr double pi = 3.14159265358979323846;
    // Whole turns only: atan2 or a float would move exact multiples of a step off 0.
    if (!std::isfinite(radians)) radians = 0;
    while (radians < -pi) radians += 2 * pi;
    while (radians > pi) radians -= 2 * pi;
    rotation_ = radians;
}

// Without a parent the target is null, and the object's own transform still counts.
float DisplayObject::width() const { return getBounds(parent_).width; }
float DisplayObject::height() const { return getBounds(parent_).height; }

// Scales by the ratio of wanted to current width: at scale 2 and width 50, asking for 75 gives
// scale 3. A zero scale is set to 1 first, since it would leave no width to measure. An object
// without content keeps its scale.
void DisplayObject::setWidth(float w) {
    if (scaleX_ == 0) scaleX_ = 1;
    float current = width();
    if (current != 0) scaleX_ *= w / current;
}

void DisplayObject::setHeight(float h) {
    if (scaleY_ == 0) scaleY_ = 1;
    float current = height();
    if (current != 0) scaleY_ *= h / current;
}

DisplayObject* DisplayObject::root() {
    DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

const DisplayObject* DisplayObject::root() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

Stage* DisplayObject::stage() { return dynamic_cast<Stage*>(root()); }
const Stage* DisplayObject::stage() const { return dynamic_cast<const Stage*>(root()); }

// The parent does the disposal as part of the removal; a node without one is disposed directly.
void DisplayObject::removeFromParent(bool dispose) {
    if (parent_) parent_->removeChild(this, dispose);
    else if (dispose) this->dispose();
}

Matrix DisplayObject::transformationMatrix() const {
    Matrix m;
    float sy = skewY_ + rotation_, sx = skewX_ + rotation_;
    // Unturned nodes skip the trigonometry and keep b and c at exactly 0.
    if (sx == 0 && sy == 0) {
        m.a = scaleX_;
        m.d = scaleY_;
    } else {
        m.a = std::cos(sy) * scaleX_;
        m.b = std::sin(sy) * scaleX_;
        m.c = -std::sin(sx) * scaleY_;
        m.d = std::cos(sx) * scaleY_;
    }
    // Chosen so that the pivot lands on (x, y): with x 100, pivot 10 and scale 2, tx is 80, and 10
    // * 2 + 80 = 100.
    m.tx = x_ - pivotX_ * m.a - pivotY_ * m.c;
    m.ty = y_ - pivotX_ * m.b - pivotY_ * m.d;
    return m;
}

namespace {
// From an object's space into the space its root is placed in.
Matrix toGlobal(const DisplayObject* o) {
    Matrix m;
    // concat applies the left matrix first, so the node's own transform comes before its parents'.
    for (; o; o = o->parent()) m = m.concat(o->transformationMatrix());
    return m;
}
}  // namespace

Matrix DisplayObject::getTransformationMatrix(const DisplayObject* target) const {
    if (target == this) return {};
    if (target && target == parent_) return transformationMatrix();
    // Walk up to the target when it is an ancestor; else go through the global space.
    Matrix m;
    for (const DisplayObject* o = this; o; o = o->parent()) {
        if (o == target) return m;
        m = m.concat(o->transformationMatrix());
    }
    // With a null target the walk has passed the root, so the root's own transform is included.
    if (!target) return m;
    // For a target elsewhere in the tree, m now leads to the global space, and the target's
    // inverse leads down from there.
    return m.concat(toGlobal(target).inverted());
}

Rect DisplayObject::boundsIn(const Matrix& toTarget) const { return toTarget.transformRect(localBounds()); }

Point DisplayObject::localToGlobal(Point local) const { return getTransformationMatrix(nullptr).transformPoint(local); }

Point DisplayObject::globalToLocal(Point global) const {
    return getTransformationMatrix(nullptr).inverted().transformPoint(global);
}

// The caller has already mapped the point into this object's space.
DisplayObject* DisplayObject::hitTest(Point local) {
    if (!visible_ || !touchable_) return nullptr;
    return localBounds().contains(local.x, local.y) ? this : nullptr;
}

DisplayObject* DisplayObject::hitTestBounds(Point local) {
    return localBounds().contains(local.x, local.y) ? this : nullptr;
}

// "scale" reads the horizontal scale alone. An unknown name returns false and leaves v untouched.
bool DisplayObject::getProperty(std::string_view n, double& v) const {
    if (n == "x") v = x_;
    else if (n == "y") v = y_;
    else if (n == "scaleX" || n == "scale") v = scaleX_;
    else if (n == "scaleY") v = scaleY_;
    else if (n == "rotation") v = rotation_;
    else if (n == "alpha") v = alpha_;
    else if (n == "pivotX") v = pivotX_;
    else if (n == "pivotY") v = pivotY_;
    else if (n == "skewX") v = skewX_;
    else if (n == "skewY") v = skewY_;
    else if (n == "width") v = width();
    else if (n == "height") v = height();
    else return false;
    return true;
}

bool DisplayObject::setProperty(std::string_view n, double v) {
    float f = float(v);
    if (n == "x") x_ = f;
    else if (n == "y") y_ = f;
    else if (n == "scaleX") scaleX_ = f;
    else if (n == "scaleY") scaleY_ = f;
    else if (n == "scale") scaleX_ = scaleY_ = f;
    else if (n == "rotation") setRotation(v);
    else if (n == "alpha") setAlpha(f);
    else if (n == "pivotX") pivotX_ = f;
    else if (n == "pivotY") pivotY_ = f;
    else if (n == "skewX") skewX_ = f;
    else if (n == "skewY") skewY_ = f;
    else if (n == "width") setWidth(f);
    else if (n == "height") setHeight(f);
    else return false;
    return true;
}

EventDispatcher* DisplayObject::bubbleParent() const { return parent_; }

void DisplayObject::broadcastStageNotice(DisplayObject& top, const char* type) {
    // Collected first: listeners may rearrange the tree while the notices go out.
    std::vector<std::shared_ptr<DisplayObject>> nodes;
    // An explicit stack in place of recursion. Children are pushed last to first, so they pop in
    // order, each parent before its children.
    std::vector<DisplayObject*> stack{&top};
    while (!stack.empty()) {
        DisplayObject* o = stack.back();
        stack.pop_back();
        if (o->hasEventListener(type)) {
            // The shared pointer keeps the node alive until its notice is sent, even if a listener
            // removes it.
            if (auto s = o->sharedSelf()) nodes.push_back(std::move(s));
        }
        if (auto* c = o->asContainer())
            for (auto it = c->children().rbegin(); it != c->children().rend(); ++it) stack.push_back(it->get());
    }
    for (auto& n : nodes) {
        Event e(type);
        n->dispatchEvent(e);
    }
}

}  // namespace platform
