/*
 * Keeps an ordered list of shared children, each with a raw pointer back to its parent, and
 * changes both sides together. Adding and removing pass through one insertion and one detach
 * routine, which also send the stage notices; reordering touches the list alone. Listeners run
 * during these notices and may change the tree, so positions are looked up again afterwards.
 * Bounds and hit tests recurse through the children, mapping rectangles up and points down with
 * each child's matrix.
 */
#include "platform/display/DisplayObjectContainer.h"

#include <algorithm>

#include "platform/display/Stage.h"
#include "platform/util/Log.h"

namespace platform {

// Other holders may keep a child alive, so its raw parent pointer must not outlast this object.
DisplayObjectContainer::~DisplayObjectContainer() {
    for (auto& c : children_)
        if (c->parent_ == this) c->parent_ = nullptr;
}

// Children go first, while this container still has its place in the tree and its listeners.
void DisplayObjectContainer::dispose() {
    removeChildren(0, -1, true);
    DisplayObject::dispose();
}

DisplayObjectContainer::Ptr DisplayObjectContainer::addChild(Ptr child) { return addChildAt(std::move(child), -1); }

// A negative or too large index appends. The child leaves its old parent before it is inserted
// here.
DisplayObjectContainer::Ptr DisplayObjectContainer::addChildAt(Ptr child, int index) {
    if (!child) return child;
    // contains() counts the container itself, so this one test stops both adding to itself and
    // making a cycle.
    if (auto* asContainer = child->asContainer(); asContainer && asContainer->contains(this)) {
        Log::write("A display object cannot be added to itself or to one of its descendants");
        return child;
    }
    // A move within the same parent sends no notices. The index counts after the removal: moving A
    // to 1 in A, B, C gives B, A, C.
    if (child->parent_ == this) {
        auto it = std::find(children_.begin(), children_.end(), child);
        children_.erase(it);
        std::size_t at = index < 0 || std::size_t(index) > children_.size() ? children_.size() : std::size_t(index);
        children_.insert(children_.begin() + at, child);
        return child;
    }
    if (child->parent_) child->parent_->removeChild(child.get());
    // Worked out after the removal, whose listeners may have changed this list.
    std::size_t at = index < 0 || std::size_t(index) > children_.size() ? children_.size() : std::size_t(index);
    children_.insert(children_.begin() + at, child);
    child->parent_ = this;
    // The parent is set by now, so listeners can already reach the stage from the child.
    if (stage()) broadcastStageNotice(*child, Event::ADDED_TO_STAGE);
    return child;
}

// The notice goes out before the link is cut, so listeners still find the stage and the parent.
void DisplayObjectContainer::detach(std::size_t index, bool dispose) {
    Ptr c = children_[index];
    if (stage()) broadcastStageNotice(*c, Event::REMOVED_FROM_STAGE);
    // A listener may have moved the child already.
    if (c->parent_ == this) {
        // Listeners may have shifted the list, so the old index no longer counts.
        auto it = std::find(children_.begin(), children_.end(), c);
        if (it != children_.end()) children_.erase(it);
        c->parent_ = nullptr;
    }
    if (dispose) c->dispose();
}

DisplayObjectContainer::Ptr DisplayObjectContainer::removeChild(const DisplayObject* child, bool dispose) {
    int i = getChildIndex(child);
    if (i < 0) return nullptr;
    Ptr c = children_[std::size_t(i)];
    detach(std::size_t(i), dispose);
    return c;
}

// Negative indexes count from the end: -1 is the last child.
DisplayObjectContainer::Ptr DisplayObjectContainer::removeChildAt(int index, bool dispose) {
    if (index < 0) index += numChildren();
    if (index < 0 || index >= numChildren()) return nullptr;
    Ptr c = children_[std::size_t(index)];
    detach(std::size_t(index), dispose);
    return c;
}

// Both ends are included, and a negative end means the last child.
void DisplayObjectContainer::removeChildren(int begin, int end, bool dispose) {
    if (end < 0 || end >= numChildren()) end = numChildren() - 1;
    if (begin < 0) begin = 0;
    // Removes at begin each time, as later children move down: 1 to 3 means three removals at
    // index 1. The second test stops early if listeners have emptied that place.
    for (int i = begin; i <= end && begin < numChildren(); ++i) removeChildAt(begin, dispose);
}

DisplayObjectContainer::Ptr DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0) index += numChildren();
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[std::size_t(index)];
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return int(i);
    return -1;
}

// The index counts after the child is taken out. A negative one means the front here, unlike in
// addChildAt, where it appends.
void DisplayObjectContainer::setChildIndex(const DisplayObject* child, int index) {
    int old = getChildIndex(child);
    if (old < 0) return;
    Ptr c = children_[std::size_t(old)];
    children_.erase(children_.begin() + old);
    std::size_t at = index < 0 ? 0 : std::min(std::size_t(index), children_.size());
    children_.insert(children_.begin() + at, c);
}

void DisplayObjectContainer::swapChildren(const DisplayObject* a, const DisplayObject* b) {
    // A child that is not found gives -1, which makes the swap do nothing.
    swapChildrenAt(getChildIndex(a), getChildIndex(b));
}

void DisplayObjectContainer::swapChildrenAt(int a, int b) {
    if (a < 0 || b < 0 || a >= numChildren() || b >= numChildren()) return;
    std::swap(children_[std::size_t(a)], children_[std::size_t(b)]);
}

void DisplayObjectContainer::sortChildren(const std::function<bool(const DisplayObject&, const DisplayObject&)>& less) {
    // Stable, so children that compare equal keep their drawing order.
    std::stable_sort(children_.begin(), children_.end(), [&](const Ptr& a, const Ptr& b) { return less(*a, *b); });
}

DisplayObjectContainer::Ptr DisplayObjectContainer::getChildByName(std::string_view name) const {
    for (auto& c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

// Climbs from the object instead of searching the subtree, so the cost is the depth. The container
// contains itself; null gives false.
bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    for (const DisplayObject* o = object; o; o = o->parent())
        if (o == this) return true;
    return false;
}

Rect DisplayObjectContainer::boundsIn(const Matrix& m) const {
    Rect r;
    if (children_.empty()) {
        Point p = m.transformPoint(0, 0);
        r = {p.x, p.y, 0, 0};
    } else {
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        // The first child sets the limits; starting from zeros would wrongly pull the origin into
        // the bounds.
        bool first = true;
        for (auto& c : children_) {
            // Passes the full matrix down, so leaves are boxed once in the target space. Boxing
            // boxes again at each level would inflate turned content.
            Rect b = c->boundsIn(c->transformationMatrix().concat(m));
            if (first) {
                minX = b.x, minY = b.y, maxX = b.right(), maxY = b.bottom();
                first = false;
            } else {
                minX = std::min(minX, b.x);
                minY = std::min(minY, b.y);
                maxX = std::max(maxX, b.right());
                maxY = std::max(maxY, b.bottom());
            }
        }
        r = {minX, minY, maxX - minX, maxY - minY};
    }
    if (clipRect_) {
        Rect clip = m.transformRect(*clipRect_);
        float l = std::max(r.x, clip.x), t = std::max(r.y, clip.y);
        float rr = std::min(r.right(), clip.right()), b = std::min(r.bottom(), clip.bottom());
        // Without overlap the result is empty: content from 0 to 100 and a clip from 150 to 200
        // give width 0 at x = 150.
        r = rr < l || b < t ? Rect{l, t, 0, 0} : Rect{l, t, rr - l, b - t};
    }
    return r;
}

// Goes from the last child to the first, since later ones lie on top. Space between the children
// hits nothing, and with touchGroup_ set the container answers for whichever child was hit.
DisplayObject* DisplayObjectContainer::hitTest(Point local) {
    if (!visible() || !touchable()) return nullptr;
    if (clipRect_ && !clipRect_->contains(local.x, local.y)) return nullptr;
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        DisplayObject& c = **it;
        if (!c.visible() || !c.touchable()) continue;
        Matrix m = c.transformationMatrix();
        if (!m.isInvertible()) continue;  // a zero scale covers nothing
        Point p = m.inverted().transformPoint(local);
        if (DisplayObject* hit = c.hitTest(p)) return touchGroup_ ? this : hit;
    }
    return nullptr;
}

// Also passes over the clip rectangle and touchGroup_, so it can find a leaf that hitTest would
// not return.
DisplayObject* DisplayObjectContainer::hitTestBounds(Point local) {
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        DisplayObject& c = **it;
        Matrix m = c.transformationMatrix();
        if (!m.isInvertible()) continue;  // a zero scale covers nothing
        Point p = m.inverted().transformPoint(local);
        if (DisplayObject* hit = c.hitTestBounds(p)) return hit;
    }
    return nullptr;
}

}  // namespace platform
