#pragma once
// A character's speech bubble, in one of four shapes chosen by the character's anchor.
// Touches always pass through it.
#include <memory>
#include <string>

#include "UI/IUIDialogueBubble.h"
#include "platform/display/DisplayObjectContainer.h"

class TextFieldQB;

class UIDialogueBubble : public platform::DisplayObjectContainer, public IUIDialogueBubble {
public:
    static inline const std::string ANCHOR_DOWN_LEFT = "1";
    static inline const std::string ANCHOR_DOWN_RIGHT = "3";
    static inline const std::string ANCHOR_UP_LEFT = "7";
    static inline const std::string ANCHOR_UP_RIGHT = "9";
    // A shown bubble stays at least this long.
    static constexpr double MIN_SHOW_MS = 3000;

    UIDialogueBubble();

    std::shared_ptr<platform::DisplayObject> displayObject() override { return shared_from_this(); }
    void setClip(const std::string& anchor) override;
    void setText(const std::string& text) override;
    void showClip() override;
    void hideClip() override;
    // Whether the bubble tree takes touches; the bubble itself never does.
    void enableDisableMouse(bool enable);

    // The bubble symbol an anchor code builds.
    static std::string symbolFor(const std::string& anchor);
    const std::string& anchor() const { return anchor_; }
    const std::shared_ptr<platform::DisplayObjectContainer>& clip() const { return clip_; }
    const std::shared_ptr<TextFieldQB>& tf() const { return tf_; }
    double startTime() const { return startTime_; }

private:
    std::string anchor_ = ANCHOR_UP_LEFT;
    std::shared_ptr<platform::DisplayObjectContainer> clip_;
    std::shared_ptr<TextFieldQB> tf_;
    double startTime_ = -1000;
};
