#pragma once
// The achievements window ("mc_achievements_ui"): every achievement of the catalogue in
// a masked grid that scrolls by dragging the content or the thumb; OK closes it.
#include <memory>
#include <vector>

#include "UI/IUIWindow.h"
#include "UI/UIAchievementItem.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/geom/Rect.h"

class UIAchievementsWindow : public platform::DisplayObjectContainer, public IUIWindow {
public:
    static constexpr float CELL_SPACING = 0;

    // Builds the window once into the place; it starts invisible.
    void initialize(const std::shared_ptr<platform::DisplayObjectContainer>& place);
    // Refreshes the cells' states; the scroll position is the one of the last close.
    void show() override;
    // Fires "hide_achievements".
    void hide() override;
    bool visible() const override { return platform::DisplayObjectContainer::visible(); }
    void updateStates();

    const platform::Rect& frame() const { return frame_; }
    float itemsHeight() const { return itemsHeight_; }
    // The scroll offset: the y of the cells' holder, from -(itemsHeight - frame height) to 0.
    float scrollOffset() const;
    const std::vector<UIAchievementItem>& items() const { return items_; }
    const std::shared_ptr<platform::DisplayObject>& scroller() const { return scroller_; }
    const std::shared_ptr<platform::DisplayObject>& btnOk() const { return btnOk_; }
    const std::shared_ptr<platform::DisplayObject>& mask() const { return msk_; }
    // The thumb's track: from the content holder's y to that plus frame height minus thumb height.
    float trackTop() const;
    float trackBottom() const;

private:
    void layout();
    // The ratio of thumb travel to content travel; 0 when the content fits.
    float ratio() const;
    float range() const { return itemsHeight_ - frame_.height; }
    void scrollUp(float d);
    void scrollDown(float d);
    void clampThumb();
    void onTouch(platform::Event& e);

    std::weak_ptr<platform::DisplayObjectContainer> workingPlace_;
    std::shared_ptr<platform::DisplayObjectContainer> container_;
    std::shared_ptr<platform::DisplayObject> msk_, btnOk_, scroller_;
    std::shared_ptr<platform::DisplayObjectContainer> itemsPlace_;
    std::vector<UIAchievementItem> items_;
    platform::Rect frame_{0, 0, 0, 0};
    float itemsHeight_ = 0;
    float thumbHeight_ = 0;
    bool containerTouched_ = false, scrollerTouched_ = false;
    platform::Point touchBeganPoint_{0, 0};
    float lastY_ = 0;
    bool built_ = false;
};
