/*
 * Puts a mask test in front of the container's usual hit test, and disposes the mask before the
 * children.
 */
#include "platform/display/PixelMaskContainer.h"

namespace platform {

void PixelMaskContainer::dispose() {
    if (mask_) mask_->dispose();
    DisplayObjectContainer::dispose();
}

DisplayObject* PixelMaskContainer::hitTest(Point local) {
    if (mask_) {
        // The point is taken into the mask's own space. A mask that cannot be inverted covers
        // nothing, so it blocks every touch, or none when inverted.
        Matrix m = mask_->transformationMatrix();
        bool covered = m.isInvertible() && mask_->hitTestBounds(m.inverted().transformPoint(local)) != nullptr;
        if (covered == inverted_) return nullptr;
    }
    return DisplayObjectContainer::hitTest(local);
}

}  // namespace platform
