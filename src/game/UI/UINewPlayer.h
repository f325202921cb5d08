#pragma once
// The new-player window ("mc_new_player_creation"): proposes a free name from the
// layout's text, takes a name through a text input and, on OK or Enter, creates and
// activates a profile under it. Closing fires "save_players".
#include <functional>
#include <memory>
#include <string>

#include "UI/IUIWindow.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/geom/Rect.h"

namespace platform {
class TextInput;
}
class TextFieldQB;

class UINewPlayer : public platform::DisplayObjectContainer, public IUIWindow {
public:
    static constexpr int MAX_NAME_TRIES = 20;
    static constexpr int MAX_NAME_CHARS = 10;
    static constexpr double INPUT_SWAP_SECONDS = 0.5;
    static constexpr double CLOSE_SECONDS = 1.0;
    static constexpr float INPUT_FONT_SIZE = 36;

    UINewPlayer();

    // Rebuilds the window from the interface library, with a fresh text input.
    void initialize();
    void show() override;
    void hide() override;
    // Until a second after hide the window still counts as open.
    bool visible() const override { return platform::DisplayObjectContainer::visible() || closing_; }
    // Creates, appends and activates the profile; false (with the wrong-name message) when refused.
    bool confirm(const std::string& typed);
    // The first of "prefix N", "prefix N+1", ... that no profile has (ignoring case);
    // the default name itself when all are taken.
    static std::string proposeName(const std::string& defaultName);
    // The letter rule of a trimmed name in the given language.
    static bool nameAllowed(const std::string& name, const std::string& language);

    std::function<void()> okFunction;

    const std::shared_ptr<platform::TextInput>& textInput() const { return textInput_; }
    const std::shared_ptr<TextFieldQB>& tfText() const { return tfText_; }
    const std::shared_ptr<platform::DisplayObject>& btnOK() const { return btnOK_; }
    const std::shared_ptr<platform::DisplayObject>& btnCancel() const { return btnCancel_; }
    const std::string& defaultName() const { return defaultName_; }

private:
    void onTouch(platform::Event& e);
    void onEnter();
    void swapInputIn();
    void showWrongName();

    std::shared_ptr<platform::DisplayObject> btnOK_, btnCancel_;
    std::shared_ptr<platform::DisplayObjectContainer> sptText_;
    std::shared_ptr<TextFieldQB> tfText_;
    std::string defaultName_;
    std::shared_ptr<platform::TextInput> textInput_;
    platform::Rect textRect_;  // the field's text bounds in the holder's space
    platform::Point touchBeganPoint_{0, 0};
    bool closing_ = false;
    unsigned opening_ = 0;  // a show or hide voids the steps still pending from the one before
};
