#pragma once
// The HUD's hint button (the skip button in a mini-game): ready, activating while its
// activation movie plays once, then counting down a recharge on its clock movie. The
// recharge runs on real time, so it goes on behind windows and a hidden HUD.
#include <memory>
#include <string>

#include "UI/IUIHintControl.h"
#include "platform/anim/Timer.h"
#include "platform/events/EventDispatcher.h"
#include "platform/geom/Rect.h"

namespace platform {
class DisplayObject;
class DisplayObjectContainer;
class Stage;
namespace anim {
class Movie;
}
}  // namespace platform

class UIHintControl : public IUIHintControl {
public:
    static inline const std::string USE_HINT = "use_hint";

    UIHintControl() = default;
    ~UIHintControl() override;
    UIHintControl(const UIHintControl&) = delete;
    UIHintControl& operator=(const UIHintControl&) = delete;

    // The time source of both timers (milliseconds); by default the program's real time,
    // which follows the frame steps under a fixed-step run.
    void setTimeSource(platform::RealTimer::TimeSource now);

    // With a clip: builds the control on it, ready. Without: a new recharge time, taken at
    // once unless a recharge is counting (then from the next one).
    void initialize(const std::shared_ptr<platform::DisplayObjectContainer>& clip, double ms);
    void setVisible(bool visible) override;
    void setAvailable();
    void setCounting() override;
    void setUnavailableText(const std::string& text);
    void handleTouch(platform::TouchEvent& event) override;

    // Polls both timers: what the frame loop does through the runtime's list.
    void pollTimers();

    const std::shared_ptr<platform::DisplayObjectContainer>& clip() const { return clip_; }
    unsigned timeoutMax() const { return _timeoutMax; }
    unsigned timeoutTicks() const { return _timeoutTicks; }
    unsigned tickDelay() const { return _timeoutMax / _timeoutTicks; }
    int ticks() const { return ticks_; }
    bool isCounting() const;
    bool isActivating() const { return activating_; }
    bool isReady() const { return !activating_ && !isCounting(); }
    const std::shared_ptr<platform::anim::Movie>& clockMovie() const { return mcCount_; }
    const std::shared_ptr<platform::anim::Movie>& activateMovie() const { return mcActivate_; }
    const std::shared_ptr<platform::DisplayObjectContainer>& unavailablePopup() const { return popup_; }

private:
    void makeTickTimer();
    void handleTick();
    void endRecharge();
    void startCounting();
    bool shownOnScreen() const;
    bool allFound() const;
    void raiseUnavailable();

    std::shared_ptr<platform::DisplayObjectContainer> clip_;
    std::shared_ptr<platform::DisplayObject> tapZone_;
    std::shared_ptr<platform::anim::Movie> mcCount_;
    std::shared_ptr<platform::anim::Movie> mcActivate_;
    std::shared_ptr<platform::DisplayObjectContainer> popup_;
    unsigned _timeoutMax = 0;
    unsigned _timeoutTicks = 1;
    int ticks_ = 1;
    std::shared_ptr<platform::RealTimer> _timer;
    std::shared_ptr<platform::RealTimer> _timerTicksChecker;
    platform::RealTimer::TimeSource now_;
    bool activating_ = false;
    platform::ListenerId lastFrameListener_ = 0;
    platform::ListenerId touchListener_ = 0;
    std::weak_ptr<platform::DisplayObject> stage_;
    platform::Point touchBegin{-10000, -10000};
    platform::Point touchEnd{-10000, -10000};
};
