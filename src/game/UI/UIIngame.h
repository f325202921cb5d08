#pragma once
// The in-game HUD over scenes and mini-games: options, go-back, diary and show-all
// buttons, the location name, the hidden-object panel, the hint control, the inventory
// drawer, the mini-game instructions and three short-lived popups. Its buttons only fire
// action types; the controller drives its state and visibility.
#include <functional>
#include <memory>
#include <string>

#include "Core/DiaryTask.h"
#include "Core/StringList.h"
#include "UI/IUIIngame.h"
#include "UI/UIHOBottomMenu.h"
#include "UI/UIHintControl.h"
#include "UI/UIInventory.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/geom/Rect.h"

namespace platform::anim {
class Movie;
}
class TextFieldQB;

class UIIngame : public IUIIngame {
public:
    static inline const std::string UI_INGAME_STATE_QUEST = "UI_INGAME_STATE_QUEST";
    static inline const std::string UI_INGAME_STATE_HO = "UI_INGAME_STATE_HO";
    static inline const std::string UI_INGAME_STATE_MINIGAME = "UI_INGAME_STATE_MINIGAME";
    static constexpr double POPUP_TIME = 3;

    UIIngame();
    // What the controller makes its HUD with: built on the parsed art.
    static std::function<std::shared_ptr<IUIIngame>(const std::shared_ptr<platform::DisplayObjectContainer>&)> factory();
    ~UIIngame() override;
    UIIngame(const UIIngame&) = delete;
    UIIngame& operator=(const UIIngame&) = delete;

    // The converted "mc_ingame_ui", already on the stage.
    void initialize(const std::shared_ptr<platform::DisplayObjectContainer>& movie);
    std::shared_ptr<platform::DisplayObject> getChildFromMainMovie(const std::string& name) const;

    IUIInventory* uiInventory() override { return inventory_.get(); }
    IUIHOBottomMenu* uiHOMenu() override { return hoMenu_.get(); }
    IUIHintControl* uiHintControl() override { return hint_.get(); }
    UIInventory& inventory() { return *inventory_; }
    UIHOBottomMenu& hoMenu() { return *hoMenu_; }
    UIHintControl& hintControl() { return *hint_; }

    void setState(const std::string& state) override;
    std::string state() const override { return state_; }
    void show() override;
    void hide() override;
    bool visible() const override;
    void showHideGoBack(bool show) override;
    void animateDiaryButton() override;
    void setHintTimeout(double ms) override;
    // Every task the controller hands over is a new one.
    void setDiaryTask(const DiaryTask& task) override { setDiaryTask(std::make_shared<DiaryTask>(task)); }
    // The same task object again shows nothing.
    void setDiaryTask(const std::shared_ptr<DiaryTask>& task, bool showEffect = true);
    void setLocationName(const std::string& text) override;
    void setInstructionsText(const std::string& text) override;
    void showCollectible(const std::string& localeId = "") override;
    // `parent` is not used: the popup lives on the stage.
    void showAchievement(const std::string& id, const std::shared_ptr<platform::DisplayObjectContainer>& parent) override;
    void handleTouch(platform::TouchEvent& event) override;

    const std::shared_ptr<platform::DisplayObjectContainer>& movie() const { return movie_; }
    const std::shared_ptr<platform::DisplayObjectContainer>& instructionsPanel() const { return instructions_; }
    const std::shared_ptr<platform::DisplayObjectContainer>& receivedItemInfo() const { return received_; }
    const StringList& achievementsQueue() const { return achievementsQueue_; }

private:
    struct Button {
        std::shared_ptr<platform::DisplayObject> object;
        std::string action;
    };
    void handleInstructionsTouch(platform::TouchEvent& event);
    void showNextAchievement();
    bool shownOnScreen(const platform::DisplayObject& o) const;
    void setText(const std::shared_ptr<platform::DisplayObject>& holder, const std::string& name, const std::string& text);

    std::shared_ptr<UIInventory> inventory_;
    std::shared_ptr<UIHOBottomMenu> hoMenu_;
    std::shared_ptr<UIHintControl> hint_;
    std::string state_;

    std::shared_ptr<platform::DisplayObjectContainer> movie_, left_, right_;
    std::shared_ptr<platform::DisplayObjectContainer> instructions_, received_;
    std::shared_ptr<platform::DisplayObject> btnMenu_, btnBack_, btnDiary_, btnShow_, btnShop_;
    std::shared_ptr<platform::anim::Movie> blink_;
    std::shared_ptr<platform::DisplayObject> location_, informer_, collectible_, hoPanel_, hintClip_;
    std::shared_ptr<platform::DisplayObject> achievement_;
    float mcCollectibleStartY = 0;
    platform::Point achiPos;
    StringList achievementsQueue_;
    std::shared_ptr<DiaryTask> diaryTask_;
    float tfY = -1;
    platform::Point touchBeganPoint{-10000, -10000}, touchEndPoint{-10000, -10000};
    bool pressed_ = false;
    platform::Point instrBegan_{-10000, -10000};
    bool instrPressed_ = false;
    std::weak_ptr<platform::DisplayObject> stage_;
    platform::ListenerId rootTouch_ = 0, stageTouch_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
