#pragma once
// The options window ("mc_options_window"): close, shop, main menu and achievements
// buttons; hidden at first.
#include <memory>

#include "UI/IUIWindow.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/geom/Rect.h"

class UIOptions : public platform::DisplayObjectContainer, public IUIWindow {
public:
    UIOptions();

    void show() override;
    // Fires "process_options_hide".
    void hide() override;
    bool visible() const override { return platform::DisplayObjectContainer::visible(); }

private:
    void onTouch(platform::Event& e);

    std::shared_ptr<platform::DisplayObject> btnMainMenu_, btnAchievements_, btnShop_, btnClose_;
    platform::Point began_{0, 0};
};
