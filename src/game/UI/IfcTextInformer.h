#pragma once
// The message panel at the top of the screen: slides down with a text and up again when
// hidden or after 7500 ms. Its tweens and timers run on the framework's main clock, which
// no purge of the interface clock reaches.
#include <memory>
#include <string>

#include "UI/IIfcTextInformer.h"
#include "platform/display/DisplayObjectContainer.h"

namespace platform {
class AnimationClock;
class TextField;
class Timer;
}  // namespace platform

class IfcTextInformer : public platform::DisplayObjectContainer, public IIfcTextInformer {
public:
    static constexpr double HIDE_DELTA_Y = 100;
    static constexpr double DELAY_MS = 7500;
    static constexpr double DECORATIONS_OFF_MS = 500;
    static constexpr double GUARD_MS = 2;
    static constexpr double SLIDE_SECONDS = 0.5;
    static constexpr double FADE_IN_SECONDS = 0.3;
    static inline const std::string DECORATION_PREFIX = "i_mc_skinnable_";

    // Takes the parsed "text_informer" layout (once); the panel rests out of view.
    void initialize(const std::shared_ptr<platform::DisplayObjectContainer>& layout);
    void showText(const std::string& text) override;
    void hide() override;
    std::shared_ptr<platform::DisplayObjectContainer> container() override { return container_; }

    bool onScreen() const { return onScreen_; }
    bool canHide() const { return canHide_; }
    const std::shared_ptr<platform::TextField>& txt() const { return txt_; }

private:
    void showDecorations(bool show);
    std::shared_ptr<platform::Timer> makeTimer(double ms, int repeat, void (IfcTextInformer::*handler)());
    void onDelayTimer() { hide(); }
    void onTimerHide() { showDecorations(false); }
    void onGuard();

    std::shared_ptr<platform::AnimationClock> clock_;
    std::shared_ptr<platform::DisplayObjectContainer> container_;
    std::shared_ptr<platform::TextField> txt_;
    std::shared_ptr<platform::Timer> delayTimer_, timerHide_, guard_;
    bool onScreen_ = false;
    bool canHide_ = true;
};
