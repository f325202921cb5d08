#pragma once
// Display objects that draw themselves (text fields, particle systems, ...) implement
// this beside DisplayObject; the renderer calls it for them, in the mask pass too.
// The painter is only named here, so that headers of drawables stay clear of the GL
// headers; their sources include platform/render/Painter.h.
#include "platform/geom/Matrix.h"
#include "platform/render/GpuTypes.h"

namespace platform {

namespace gpu {
class Painter;
}

class CustomDrawable {
public:
    virtual ~CustomDrawable() = default;
    // `toTarget` maps the object's space into the units of the painter's target;
    // `alpha` is the product down the tree.
    virtual void draw(gpu::Painter& painter, const Matrix& toTarget, float alpha, gpu::Blend blend) const = 0;
};

}  // namespace platform
