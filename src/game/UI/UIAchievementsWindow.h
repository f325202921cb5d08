#pragma once
// The achievements window ("mc_achievements_ui"); its OK button closes it.
#include <memory>

#include "UI/IUIWindow.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/geom/Rect.h"

class UIAchievementsWindow : public platform::DisplayObjectContainer, public IUIWindow {
public:
    // Builds the window into the place, invisible.
    void initialize(const std::shared_ptr<platform::DisplayObjectContainer>& place);
    void show() override;
    // Fires "hide_achievements".
    void hide() override;
    bool visible() const override { return platform::DisplayObjectContainer::visible(); }

private:
    void onTouch(platform::Event& e);

    std::shared_ptr<platform::DisplayObject> btnOk_;
    platform::Point began_{0, 0};
    bool built_ = false;
};
