#pragma once
// The profile window ("mc_player_select"): one row per profile in "items_cont", the
// active one selected. A tap on a row makes its profile the active one, delete removes
// the active profile without asking, and closing fires "save_players".
#include <functional>
#include <memory>

#include "Core/ObjectList.h"
#include "UI/IUIPlayers.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/geom/Rect.h"

class UIPlayerItem;

class UIPlayers : public platform::DisplayObjectContainer, public IUIPlayers {
public:
    static constexpr double TOUCH_LOCK_SECONDS = 1.0;
    static constexpr double DELETE_DELAY_SECONDS = 0.5;
    static constexpr double DELETE_STAGE_LOCK_SECONDS = 1.0;

    // Hidden until shown: the menu closes the window it makes at every build, and a window
    // that was never shown has nothing to play a closing effect on.
    UIPlayers();
    void initialize();
    void show();
    void hide() override;
    bool visible() const override { return platform::DisplayObjectContainer::visible(); }
    void draw() override;

    std::function<void()> okFunction;

    const ObjectList<std::shared_ptr<UIPlayerItem>>& uiItems() const { return uiItems_; }
    const std::shared_ptr<UIPlayerItem>& selectedPlayer() const { return selectedPlayer_; }
    const std::shared_ptr<platform::DisplayObject>& btnNew() const { return btnNew_; }
    const std::shared_ptr<platform::DisplayObject>& btnOk() const { return btnOk_; }
    const std::shared_ptr<platform::DisplayObject>& btnDelete() const { return btnDelete_; }

private:
    void onTouch(platform::Event& e);
    void deleteSelected();
    void finishDeletion(const std::shared_ptr<UIPlayerItem>& row);

    std::shared_ptr<platform::DisplayObjectContainer> mcContainer_;
    std::shared_ptr<platform::DisplayObject> btnOk_, btnDelete_, btnNew_;
    ObjectList<std::shared_ptr<UIPlayerItem>> uiItems_;
    std::shared_ptr<UIPlayerItem> selectedPlayer_;
    platform::Point touchBeganPoint_{0, 0};
    platform::ListenerId touch_ = 0;
};
