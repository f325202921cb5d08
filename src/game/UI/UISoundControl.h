#pragma once
// One volume slider of the options window, bound to a slider group of its layout: an
// off button, a bar pivoted at its centre and a roller dragged along the bar. The value
// (0 at the bar's left end, 1 at its right end) changes only when the roller is let go
// or the off button is tapped; then ON_CHANGE is sent.
#include <memory>
#include <string>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/events/EventDispatcher.h"
#include "platform/geom/Rect.h"

namespace platform {
class TouchEvent;
namespace anim {
class Movie;
}
}  // namespace platform

class UISoundControl : public platform::EventDispatcher {
public:
    static inline const std::string ON_CHANGE = "ON_CHANGE";
    static inline const std::string OFF_BUTTON = "i_off_btn_vol_ctr";
    static inline const std::string ROLLER = "i_mc_snd_ctrl_roller";
    static inline const std::string BAR = "i_vol_ctr_bar_sound";

    ~UISoundControl() override;

    // Looks the parts up in the group and listens to the roller and the off button.
    void intitialize(const std::shared_ptr<platform::DisplayObjectContainer>& group);
    // Puts the roller at that place of the bar; no clamping, no change of `value`, no notice.
    void setPosition(double value);

    double value = 0;

    bool held() const { return held_; }
    const std::shared_ptr<platform::DisplayObject>& roller() const { return roller_; }
    const std::shared_ptr<platform::DisplayObject>& bar() const { return bar_; }
    const std::shared_ptr<platform::DisplayObject>& offButton() const { return offButton_; }
    // The bar's left end and length, in the group's units.
    double left() const;
    double length() const;

private:
    void onRollerTouch(platform::TouchEvent& e);
    void onOffTouch(platform::TouchEvent& e);
    void stopRoller();
    void change();

    std::shared_ptr<platform::DisplayObject> offButton_, roller_, bar_;
    platform::anim::Movie* rollerMovie_ = nullptr;
    platform::ListenerId rollerListener_ = 0, offListener_ = 0;
    bool held_ = false;
    platform::Point offBegan_{0, 0};
    platform::Point offEnded_{0, 0};
};
