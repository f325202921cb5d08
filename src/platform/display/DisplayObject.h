#pragma once
// Base of every node of the display tree. Nodes are always owned through
// std::shared_ptr (create them with std::make_shared); a parent holds its children,
// and other holders (a movie's layer table) may keep a node after it moved elsewhere.
// dispose() releases what the node owns; the node stays valid to use afterwards.
#include <memory>
#include <string>
#include <string_view>

#include "platform/events/EventDispatcher.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rect.h"

namespace platform {

class DisplayObjectContainer;
class Filter;
class Stage;

// How an object is drawn onto what lies below it. Auto takes the parent's mode
// (Normal at the top).
enum class BlendMode { Auto, Normal, None, Add, Multiply, Screen, Erase };

class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject() = default;
    ~DisplayObject() override;

    // Releases filters and other owned resources and all listeners. Safe to call twice.
    virtual void dispose();
    bool isDisposed() const { return disposed_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    float x() const { return x_; }
    float y() const { return y_; }
    void setX(float v) { x_ = v; }
    void setY(float v) { y_ = v; }
    void setPosition(float x, float y) { x_ = x; y_ = y; }
    float pivotX() const { return pivotX_; }
    float pivotY() const { return pivotY_; }
    void setPivotX(float v) { pivotX_ = v; }
    void setPivotY(float v) { pivotY_ = v; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setScaleX(float v) { scaleX_ = v; }
    void setScaleY(float v) { scaleY_ = v; }
    void setScale(float v) { scaleX_ = scaleY_ = v; }
    // Skews in radians. A rotation r draws like skew [r, r]; both add up.
    float skewX() const { return skewX_; }
    float skewY() const { return skewY_; }
    void setSkewX(float v) { skewX_ = v; }
    void setSkewY(float v) { skewY_ = v; }
    // Radians, kept within -pi to pi by whole turns of 2*pi, in double precision so that
    // angles stepped by fractions of a turn come back to exactly 0.
    double rotation() const { return rotation_; }
    void setRotation(double radians);
    float alpha() const { return alpha_; }
    void setAlpha(float v) { alpha_ = v < 0 ? 0 : v > 1 ? 1 : v; }
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    bool touchable() const { return touchable_; }
    void setTouchable(bool v) { touchable_ = v; }

    // Width and height of the bounds in the parent's space; the setters scale.
    float width() const;
    float height() const;
    void setWidth(float w);
    void setHeight(float h);

    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode m) { blendMode_ = m; }

    // One filter slot; dispose() disposes it.
    const std::shared_ptr<Filter>& filter() const { return filter_; }
    void setFilter(std::shared_ptr<Filter> f) { filter_ = std::move(f); }

    DisplayObjectContainer* parent() const { return parent_; }
    // The top-most ancestor (the object itself without a parent).
    DisplayObject* root();
    const DisplayObject* root() const;
    // The stage the object is on; none when off stage.
    Stage* stage();
    const Stage* stage() const;
    void removeFromParent(bool dispose = false);

    // The transform from this object's space into its parent's.
    Matrix transformationMatrix() const;
    // The transform from this object's space into `targetSpace` (nullptr: the root's space).
    Matrix getTransformationMatrix(const DisplayObject* targetSpace) const;
    // Bounds in `targetSpace` (nullptr: the root's space). Hidden children count;
    // an empty object gives a zero rectangle at its origin.
    Rect getBounds(const DisplayObject* targetSpace) const { return boundsIn(getTransformationMatrix(targetSpace)); }
    // Bounds under a transform from this object's space: the hook subclasses override
    // (a leaf maps localBounds(), a container joins its children).
    virtual Rect boundsIn(const Matrix& toTarget) const;
    Point localToGlobal(Point local) const;
    Point globalToLocal(Point global) const;

    // The top-most visible and touchable leaf under a point of this object's space
    // (alpha does not matter); nullptr when none.
    virtual DisplayObject* hitTest(Point local);
    // The top-most leaf whose bounds hold the point, whatever its visibility and touchability.
    virtual DisplayObject* hitTestBounds(Point local);

    // Numeric properties by name for tweens: x, y, pivotX, pivotY, scaleX, scaleY,
    // scale, skewX, skewY, rotation, alpha, width, height. Subclasses add their own.
    virtual bool getProperty(std::string_view name, double& value) const;
    virtual bool setProperty(std::string_view name, double value);

    std::shared_ptr<DisplayObject> sharedSelf() { return weak_from_this().lock(); }
    // The object as a container, without the cost of a dynamic_cast; nullptr for leaves.
    virtual DisplayObjectContainer* asContainer() { return nullptr; }
    virtual const DisplayObjectContainer* asContainer() const { return nullptr; }

protected:
    // Bounds of a leaf in its own space; containers override boundsIn instead.
    virtual Rect localBounds() const { return {}; }
    EventDispatcher* bubbleParent() const override;
    std::shared_ptr<const void> keepAlive() const override { return weak_from_this().lock(); }
    // Sends added/removed-to-stage notices through a subtree.
    static void broadcastStageNotice(DisplayObject& top, const char* type);

private:
    friend class DisplayObjectContainer;
    std::string name_;
    float x_ = 0, y_ = 0, pivotX_ = 0, pivotY_ = 0, scaleX_ = 1, scaleY_ = 1;
    float skewX_ = 0, skewY_ = 0, alpha_ = 1;
    double rotation_ = 0;
    bool visible_ = true;
    bool touchable_ = true;
    bool disposed_ = false;
    BlendMode blendMode_ = BlendMode::Auto;
    std::shared_ptr<Filter> filter_;
    DisplayObjectContainer* parent_ = nullptr;
};

}  // namespace platform
