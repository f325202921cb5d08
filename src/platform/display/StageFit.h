#pragma once
// How the logical stage is fitted to a screen: scaled by max(w / stageW, h / stageH)
// and centred, so the whole screen is covered, the aspect ratio kept and the overflow
// cropped equally on both sides. A 1024 by 552 screen is the one exception: the stage
// is squeezed onto it whole.
#include "platform/geom/Rect.h"

namespace platform {

struct StageFit {
    static constexpr float STAGE_WIDTH = 1366;
    static constexpr float STAGE_HEIGHT = 768;

    float stageWidth = STAGE_WIDTH;
    float stageHeight = STAGE_HEIGHT;
    Rect viewport;    // in screen pixels; may start left of or above the screen
    float dx = 0;     // stage units cropped off each side (0 when the top and bottom are cropped)
    float dy = 0;     // 20 on the 1024 by 552 screen, else 0

    static StageFit compute(float screenWidth, float screenHeight, float stageWidth = STAGE_WIDTH,
                            float stageHeight = STAGE_HEIGHT);

    // Screen pixels per stage unit (across; the 1024 by 552 squeeze differs down).
    float contentScaleFactor() const { return stageWidth > 0 ? viewport.width / stageWidth : 1; }
    float scaleY() const { return stageHeight > 0 ? viewport.height / stageHeight : 1; }
    Point screenToStage(Point screen) const;
    Point stageToScreen(Point stage) const;
};

}  // namespace platform
