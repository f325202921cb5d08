#pragma once
// What the controller asks of the in-game HUD and its parts.
#include <memory>
#include <string>

#include "Core/DiaryTask.h"

namespace platform {
class DisplayObjectContainer;
class TouchEvent;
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
    virtual bool visible() const = 0;
    // "UI_INGAME_STATE_QUEST", "UI_INGAME_STATE_HO", "UI_INGAME_STATE_MINIGAME"; "" before the first.
    virtual std::string state() const = 0;
    // The touches the tutorial overlay lets through.
    virtual void handleTouch(platform::TouchEvent& event) = 0;
    virtual void showHideGoBack(bool show) = 0;
    // "UI_INGAME_STATE_QUEST" or "UI_INGAME_STATE_HO".
    virtual void setState(const std::string& state) = 0;
    virtual void setLocationName(const std::string& name) = 0;
    // "" for the collectible window.
    virtual void showCollectible(const std::string& id) = 0;
    virtual void showAchievement(const std::string& id,
                                 const std::shared_ptr<platform::DisplayObjectContainer>& place) = 0;
    virtual void setHintTimeout(double ms) = 0;
    virtual void setDiaryTask(const DiaryTask& task) = 0;
    virtual void animateDiaryButton() = 0;
    // The instruction line of a mini-game, already translated.
    virtual void setInstructionsText(const std::string& text) = 0;
};
