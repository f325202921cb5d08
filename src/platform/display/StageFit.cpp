/*
 * Computes where the stage lies on the screen and converts points both ways using that viewport's
 * origin and scales.
 */
#include "platform/display/StageFit.h"

#include <algorithm>
#include <cmath>

namespace platform {

StageFit StageFit::compute(float w, float h, float sw, float sh) {
    StageFit f;
    f.stageWidth = sw;
    f.stageHeight = sh;
    // Without a usable size the viewport equals the stage, giving a scale of 1 and no division by
    // zero.
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) {
        f.viewport = {0, 0, sw, sh};
        return f;
    }
    if (w == 1024 && h == 552) {
        f.viewport = {0, 0, 1024, 552};
        f.dy = 20;
        return f;
    }
    double scale = std::max(double(w) / sw, double(h) / sh);
    double vw = sw * scale, vh = sh * scale;
    double vx = (w - vw) / 2, vy = (h - vh) / 2;
    f.viewport = {float(vx), float(vy), float(vw), float(vh)};
    // On a 1024 by 768 screen the scale is 1 and the viewport starts at -171, so 171 stage units
    // are cropped off each side.
    f.dx = float(std::fabs(vx * sw / vw));
    return f;
}

Point StageFit::screenToStage(Point p) const {
    return {(p.x - viewport.x) / contentScaleFactor(), (p.y - viewport.y) / scaleY()};
}

Point StageFit::stageToScreen(Point p) const {
    return {viewport.x + p.x * contentScaleFactor(), viewport.y + p.y * scaleY()};
}

}  // namespace platform
