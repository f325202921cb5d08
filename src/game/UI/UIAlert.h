#pragma once
// The modal question or notice: a window built from an interface symbol with a message
// and the buttons "i_btn_ok" and, in most symbols, "i_btn_cancel".
#include <functional>
#include <memory>
#include <string>

#include "UI/IUIAlert.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/geom/Rect.h"

class TextFieldQB;
namespace platform {
class DelayedCall;
}

class UIAlert : public platform::DisplayObjectContainer, public IUIAlert {
public:
    static constexpr double CLOSE_SECONDS = 0.2;

    // Built from the interface library; invisible until shown.
    explicit UIAlert(const std::string& symbol);

    void show(const std::shared_ptr<platform::DisplayObjectContainer>& parent, const std::string& text,
              double textScale = 1, std::function<void()> onOK = {}, std::function<void()> onCancel = {}) override;
    // Closes with the shared window-hide effect; visible until it ends.
    void hide();
    bool isVisible() const override { return visible(); }
    void isVisible(bool shown) { setVisible(shown); }

    const std::shared_ptr<platform::DisplayObjectContainer>& movie() const { return movie_; }
    std::shared_ptr<TextFieldQB> message() const { return tfMessage_; }
    const std::shared_ptr<platform::DisplayObject>& btnOk() const { return btnOk_; }
    const std::shared_ptr<platform::DisplayObject>& btnCancel() const { return btnCancel_; }

private:
    void onTouch(platform::Event& e);

    std::shared_ptr<platform::DisplayObjectContainer> movie_;
    std::shared_ptr<TextFieldQB> tfMessage_;
    std::shared_ptr<platform::DisplayObject> btnOk_, btnCancel_;
    std::function<void()> onOK_, onCancel_;
    std::shared_ptr<platform::DelayedCall> closing_;
    platform::Point touchBeganPoint_{0, 0};
};
