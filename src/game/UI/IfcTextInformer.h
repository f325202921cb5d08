#pragma once
// The message panel at the top of the screen: slides down with a text and up again when
// hidden or after 7500 ms. Its tweens and timers run on the framework's main clock.
#include <memory>
#include <string>

#include "UI/IIfcTextInformer.h"
#include "platform/display/DisplayObjectContainer.h"

namespace platform {
class DelayedCall;
class TextField;
}  // namespace platform

class IfcTextInformer : public platform::DisplayObjectContainer, public IIfcTextInformer {
public:
    static constexpr double HIDE_DELTA_Y = 100;
    static constexpr double DELAY_MS = 7500;

    // Takes the parsed "text_informer" layout; the panel rests out of view.
    void initialize(const std::shared_ptr<platform::DisplayObjectContainer>& layout);
    void showText(const std::string& text) override;
    void hide() override;
    std::shared_ptr<platform::DisplayObjectContainer> container() override { return container_; }
    bool onScreen() const { return onScreen_; }

private:
    void showDecorations(bool show);

    std::shared_ptr<platform::DisplayObjectContainer> container_;
    std::shared_ptr<platform::TextField> txt_;
    std::shared_ptr<platform::DelayedCall> autoHide_, decorationsOff_;
    bool onScreen_ = false;
};
