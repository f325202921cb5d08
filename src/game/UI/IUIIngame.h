#pragma once
// What the controller asks of the in-game HUD and its parts.
#include <memory>
#include <string>

#include "Core/DiaryTask.h"

namespace platform {
class DisplayObjectContainer;
}
class IUIInventory;
class IUIHOBottomMenu;
class IUIHintControl;

class IUIIngame {
public:
    virtual ~IUIIngame() = default;

    virtual IUIInventory* uiInventory() = 0;
    virtual IUIHOBottomMenu* uiHOMenu() = 0;
    virtual IUIHintControl* uiHintControl() = 0;

    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void showHideGoBack(bool show) = 0;
    // "" for the collectible window.
    virtual void showCollectible(const std::string& id) = 0;
    virtual void showAchievement(const std::string& id,
                                 const std::shared_ptr<platform::DisplayObjectContainer>& place) = 0;
    virtual void setHintTimeout(double ms) = 0;
    virtual void setDiaryTask(const DiaryTask& task) = 0;
    virtual void animateDiaryButton() = 0;
};
