/*
 * Derives two boxes from the texture, its full size for layout and its region's size for drawing;
 * both are empty without a texture.
 */
#include "platform/display/Image.h"

namespace platform {

Rect Image::localBounds() const {
    if (!texture_) return {};
    return {0, 0, texture_->width(), texture_->height()};
}

Rect Image::drawRect() const {
    if (!texture_) return {};
    Rect region = texture_->regionInRoot();
    // A frame x of -5 draws the region 5 units right of the image's origin.
    if (const auto& f = texture_->frame()) return {-f->x, -f->y, region.width, region.height};
    return {0, 0, region.width, region.height};
}

}  // namespace platform
