#pragma once
// A display object with children, drawn in order (the last on top).
#include <functional>
#include <optional>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform {

class DisplayObjectContainer : public DisplayObject {
public:
    using Ptr = std::shared_ptr<DisplayObject>;

    DisplayObjectContainer() = default;
    ~DisplayObjectContainer() override;

    // Disposes the children, detaches them and releases this container's own resources.
    void dispose() override;

    // Adds on top; a child already here moves on top; a child of another parent leaves it.
    Ptr addChild(Ptr child);
    // An index past the end (or negative) means on top.
    Ptr addChildAt(Ptr child, int index);
    Ptr removeChild(const DisplayObject* child, bool dispose = false);
    Ptr removeChildAt(int index, bool dispose = false);
    // Removes the children from `begin` to `end` inclusive (-1: the last).
    void removeChildren(int begin = 0, int end = -1, bool dispose = false);
    // Negative indices count from the end; nullptr when out of range.
    Ptr getChildAt(int index) const;
    int getChildIndex(const DisplayObject* child) const;  // -1 when not a child
    void setChildIndex(const DisplayObject* child, int index);
    void swapChildren(const DisplayObject* a, const DisplayObject* b);
    void swapChildrenAt(int a, int b);
    // Stable sort by `less`.
    void sortChildren(const std::function<bool(const DisplayObject&, const DisplayObject&)>& less);
    int numChildren() const { return int(children_.size()); }
    // The first direct child with the name.
    Ptr getChildByName(std::string_view name) const;
    // True for the container itself and any descendant.
    bool contains(const DisplayObject* object) const;
    const std::vector<Ptr>& children() const { return children_; }

    // Drawing and hits are limited to this rectangle of the container's space.
    const std::optional<Rect>& clipRect() const { return clipRect_; }
    void setClipRect(std::optional<Rect> r) { clipRect_ = r; }
    // Touches on any part report the container itself as their target.
    bool touchGroup() const { return touchGroup_; }
    void setTouchGroup(bool v) { touchGroup_ = v; }

    Rect boundsIn(const Matrix& toTarget) const override;
    DisplayObjectContainer* asContainer() override { return this; }
    const DisplayObjectContainer* asContainer() const override { return this; }
    DisplayObject* hitTest(Point local) override;
    DisplayObject* hitTestBounds(Point local) override;

private:
    void detach(std::size_t index, bool dispose);
    std::vector<Ptr> children_;
    std::optional<Rect> clipRect_;
    bool touchGroup_ = false;
};

// The plain container, the usual building block.
using Sprite = DisplayObjectContainer;

}  // namespace platform
