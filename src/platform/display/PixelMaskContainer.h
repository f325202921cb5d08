#pragma once
// A container drawn through a per-pixel mask: only where the mask object has coverage
// does the content show (or, inverted, only where it has none). The mask is not a
// child; it is placed in the container's own space.
#include "platform/display/DisplayObjectContainer.h"

namespace platform {

class PixelMaskContainer : public DisplayObjectContainer {
public:
    PixelMaskContainer() = default;
    explicit PixelMaskContainer(std::shared_ptr<DisplayObject> mask, bool inverted = false)
        : mask_(std::move(mask)), inverted_(inverted) {}

    const std::shared_ptr<DisplayObject>& mask() const { return mask_; }
    void setMask(std::shared_ptr<DisplayObject> m) { mask_ = std::move(m); }
    bool inverted() const { return inverted_; }
    void setInverted(bool v) { inverted_ = v; }

    // Disposes the mask as well.
    void dispose() override;
    // Touches reach the content only where the mask's bounds cover (or, inverted, do not).
    DisplayObject* hitTest(Point local) override;

private:
    std::shared_ptr<DisplayObject> mask_;
    bool inverted_ = false;
};

}  // namespace platform
