#pragma once
// Display objects that draw themselves (text fields, particle systems, ...) implement
// this beside DisplayObject; the renderer calls it for them, in the mask pass too.
#include "platform/geom/Matrix.h"
#include "platform/render/GpuTypes.h"
#include "platform/render/Painter.h"

namespace platform {

class CustomDrawable {
public:
    virtual ~CustomDrawable() = default;
    // `toTarget` maps the object's space into the units of the painter's target;
    // `alpha` is the product down the tree.
    virtual void draw(gpu::Painter& painter, const Matrix& toTarget, float alpha, gpu::Blend blend) const = 0;
};

}  // namespace platform
