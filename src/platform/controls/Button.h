#pragma once
// A button from pictures: an up texture, an optional down texture and an optional
// text label on top. Pressed it shows the down texture, or shrinks about its centre
// when it has none; a touch that begins and ends on it sends a triggered notice.
#include <memory>
#include <string>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Image.h"
#include "platform/render/Texture.h"
#include "platform/text/TextField.h"

namespace platform {

class Button : public DisplayObjectContainer {
public:
    static constexpr float DEFAULT_ALPHA_WHEN_DISABLED = 0.5f;

    Button(std::shared_ptr<Texture> upState, std::string text = "", std::shared_ptr<Texture> downState = nullptr);

    // Makes the label field when a first non-empty text arrives.
    void setText(const std::string& text);
    std::string text() const { return textField_ ? textField_->text() : ""; }
    // The label field; null while the button has no label.
    TextField* textField() const { return textField_.get(); }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    float scaleWhenDown() const { return scaleWhenDown_; }
    void setScaleWhenDown(float s) { scaleWhenDown_ = s; }
    float alphaWhenDisabled() const { return alphaWhenDisabled_; }
    void setAlphaWhenDisabled(float a);
    bool isDown() const { return down_; }

    const std::shared_ptr<Texture>& upState() const { return upState_; }
    const std::shared_ptr<Texture>& downState() const { return downState_; }
    Image* image() const { return image_.get(); }

protected:
    std::shared_ptr<TextField> textField_;

private:
    void onTouch(class TouchEvent& e);
    void setDown(bool down);
    bool isOver(const class Touch& touch) const;

    std::shared_ptr<Texture> upState_, downState_;
    std::shared_ptr<Sprite> contents_;
    std::shared_ptr<Image> image_;
    bool enabled_ = true;
    bool down_ = false;
    float scaleWhenDown_ = 0.9f;
    float alphaWhenDisabled_ = DEFAULT_ALPHA_WHEN_DISABLED;
};

}  // namespace platform
