#pragma once
// The renderer's showcase for a person to look at (`quenfell --demo-scene`): the
// stage filled with batched atlas sprites, tints, blend modes, clips, a pixel mask,
// the three filters and a render-texture snapshot, moving with the clock.
#include <memory>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/input/StageDriver.h"
#include "platform/render/Renderer.h"

namespace platform {

class DemoScene : public StageDriver {
public:
    explicit DemoScene(Application& app);

    void onStart() override;
    void onFrame(double seconds) override;
    void onRender() override;

private:
    void build();

    Application& app_;
    Renderer renderer_;
    double time_ = 0;
    std::vector<std::shared_ptr<DisplayObject>> spinners_;
    std::shared_ptr<DisplayObject> maskShape_, scroller_, pulse_, turnedClip_;
    std::shared_ptr<class RenderTexture> snapshot_;
};

}  // namespace platform
