/*
 * Declares the drawer as a controller over display objects it holds by pointer: the panel's movie,
 * the container of slots and the two popups. Every entry of uiItems_ is a UIInventoryItem that
 * carries the icons of its item. Touches come in through handleTouch(), and private helpers lift
 * an entry or combine the held one with a target. Default construction leaves the display pointers
 * null, and initialize() is what receives the panel.
 */
#pragma once
// The inventory drawer at the bottom of the HUD: one slot icon per item, rolled out to
// show the slots and in to put them away; it lifts, selects and drags the held item
// (EngineVars::inventoryItemInHand), combines two items and flies received items in.
#include <memory>
#include <string>

#include "Core/ObjectList.h"
#include "UI/IUIInventory.h"
#include "UI/UIInventoryCombine.h"
#include "UI/UIInventoryInfoPanel.h"
#include "UI/UIInventoryItem.h"
#include "platform/anim/AnimationClock.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/particles/ParticleSystem.h"

namespace platform {
class Stage;
}

class UIInventory : public IUIInventory {
public:
    static inline const std::string ITEM_ON_SCENE_INTERACTION = "item_on_scene_interaction";
    static constexpr double ROLL_TIME = 0.2;
    // Outlasts ROLL_TIME by 0.1 (0.3 against 0.2); check the pair together when changing either.
    static constexpr double ROLL_GUARD = 0.3;
    static constexpr double RECEIVED_PARK_Y = 1000;

    UIInventory() = default;
    ~UIInventory() override;
    // A copy would share the movie, the popups, the listener id and the alive_ flag with the first
    // drawer, so copying is ruled out.
    UIInventory(const UIInventory&) = delete;
    UIInventory& operator=(const UIInventory&) = delete;

    // `inventory` has no effect.
    void initialize(const std::shared_ptr<platform::DisplayObjectContainer>& panel, const void* inventory = nullptr);
    void clear() override;
    void addItem(const SceneItemPtr& item, bool needRollOut) override;
    void redraw() override;
    void removeItem(const std::string& itemId) override;
    void processPutItem(platform::Point from, const SceneItemPtr& item) override;
    void putItemBack(bool animate = false) override;
    void rollOut();
    void rollIn(bool inner = false);
    void show() override;
    void hide() override;
    bool visible() const override;
    void setVisible(bool v);
    bool draggingItem() const override;
    void handleTouch(platform::TouchEvent& event) override;

    std::shared_ptr<platform::DisplayObjectContainer> receivedItemInfo;

    // The roll tweens' own clock, driven by the stage's frames.
    const std::shared_ptr<platform::AnimationClock>& rollClock() const { return rollClock_; }
    // This getter and its neighbours return references to the drawer's own pointers; copy the
    // pointer to keep an object past a later change.
    const std::shared_ptr<platform::DisplayObjectContainer>& movie() const { return movie_; }
    const std::shared_ptr<platform::DisplayObjectContainer>& itemsPlace() const { return itemsPlace_; }
    // The live list, not a snapshot: a loop over it must not add or remove items on the way.
    const ObjectList<std::shared_ptr<UIInventoryItem>>& uiItems() const { return uiItems_; }
    float startY() const { return startY_; }
    float visibleHeight() const { return visibleHeight_; }
    // Three independent flags describe the roll, so code that changes one has to keep the other
    // two consistent.
    bool rolledOut() const { return rolledOut_; }
    bool rollingOut() const { return rollingOut_; }
    bool rollingIn() const { return rollingIn_; }
    const std::shared_ptr<UIInventoryInfoPanel>& uiPopupInfo() const { return uiPopupInfo_; }
    const std::shared_ptr<UIInventoryCombine>& uiPopupCombine() const { return uiPopupCombine_; }
    // The first entry whose slot icon holds the stage point; hidden icons count.
    std::shared_ptr<UIInventoryItem> getItemInPoint(platform::Point stagePoint) const;
    bool isOnDrawer(platform::Point stagePoint) const;

private:
    platform::Stage* stage() const;
    std::shared_ptr<platform::DisplayObject> makeIcon(const std::string& symbol, bool placeholder) const;
    void lift(const std::shared_ptr<UIInventoryItem>& entry);
    void combine(const std::shared_ptr<UIInventoryItem>& held, const std::shared_ptr<UIInventoryItem>& target);
    // The target comes first here, while combine() takes the held entry first; both parameters
    // have the same type, so a swap still compiles.
    void showCombinePopupOver(const std::shared_ptr<UIInventoryItem>& target, const std::shared_ptr<UIInventoryItem>& held);
    void redrawSlotIcons();
    void tweenPanel(float y);

    std::shared_ptr<platform::DisplayObjectContainer> movie_;
    std::shared_ptr<platform::DisplayObjectContainer> itemsPlace_;
    ObjectList<std::shared_ptr<UIInventoryItem>> uiItems_;
    float startY_ = 0;
    float visibleHeight_ = 20;
    bool rolledOut_ = false, rollingOut_ = false, rollingIn_ = false;
    // Both points start far from ordinary stage coordinates, since 0,0 could be a real touch.
    platform::Point touchBeganPoint{-10000, -10000};
    platform::Point touchEndPoint{-10000, -10000};
    std::shared_ptr<platform::ParticleSystem> applyParticle;
    std::shared_ptr<UIInventoryInfoPanel> uiPopupInfo_;
    std::shared_ptr<UIInventoryCombine> uiPopupCombine_;
    std::shared_ptr<platform::AnimationClock> rollClock_ = std::make_shared<platform::AnimationClock>();
    // Held weakly, so the drawer does not keep the stage alive; the pointer must be locked for use
    // and may come back null.
    std::weak_ptr<platform::DisplayObject> stage_;
    platform::ListenerId touchListener_ = 0;
    // Shared and not a plain bool: a callback that holds its own copy can still read it after the
    // drawer is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
