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

class UIAlert : public platform::DisplayObjectContainer, public IUIAlert {
public:
    // Built from the interface library; invisible until shown.
    explicit UIAlert(const std::string& symbol);

    void show(const std::shared_ptr<platform::DisplayObjectContainer>& parent, const std::string& text, double delay,
              double textScale = 1, std::function<void()> onOK = {}, std::function<void()> onCancel = {}) override;
    void hide();
    bool isVisible() const override { return visible(); }

    const std::shared_ptr<platform::DisplayObjectContainer>& movie() const { return movie_; }
    std::shared_ptr<TextFieldQB> message() const { return tfMessage_; }

private:
    void onTouch(platform::Event& e);

    std::shared_ptr<platform::DisplayObjectContainer> movie_;
    std::shared_ptr<TextFieldQB> tfMessage_;
    std::shared_ptr<platform::DisplayObject> btnOk_, btnCancel_;
    std::function<void()> onOK_, onCancel_;
    platform::Point touchBeganPoint_{0, 0};
};
