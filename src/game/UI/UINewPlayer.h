#pragma once
// The new-player window ("mc_new_player_creation"): proposes a free name from the
// layout's text and, on OK, creates and activates a profile under it. Closing fires
// "save_players".
#include <functional>
#include <memory>
#include <string>

#include "UI/IUIWindow.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/geom/Rect.h"

class TextFieldQB;

class UINewPlayer : public platform::DisplayObjectContainer, public IUIWindow {
public:
    static constexpr int MAX_NAME_TRIES = 20;

    UINewPlayer();

    // Rebuilds the window from the interface library.
    void initialize();
    void show() override;
    void hide() override;
    bool visible() const override { return platform::DisplayObjectContainer::visible(); }
    // Creates, appends and activates the profile; false (with the wrong-name message) when refused.
    bool confirm(const std::string& typed);
    // The first of "prefix N", "prefix N+1", ... that no profile has (ignoring case).
    static std::string proposeName(const std::string& defaultName);
    std::string nameText() const;

    std::function<void()> okFunction;

private:
    void onTouch(platform::Event& e);

    std::shared_ptr<platform::DisplayObject> btnOk_, btnCancel_;
    std::shared_ptr<TextFieldQB> tfText_;
    std::string defaultName_;
    platform::Point began_{0, 0};
    bool hiding_ = false;
};
