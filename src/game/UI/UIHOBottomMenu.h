#pragma once
// The hidden-object list of the HUD: one entry per kind to find (six at most, three a
// row), a counter of everything still to find, and a strike sweep over a kind's entry at
// each find. Its redraw also decides which hidden objects are in play.
#include <memory>
#include <string>

#include "Core/ObjectList.h"
#include "UI/IUIHOBottomMenu.h"
#include "UI/UIHoItem.h"
#include "platform/display/DisplayObjectContainer.h"

class HOScene;
class ISceneMovie;
class TextFieldQB;

class UIHOBottomMenu : public platform::DisplayObjectContainer, public IUIHOBottomMenu {
public:
    static inline const std::string ENTRY_SYMBOL = "mc_ho_item_name";

    // The list container; its children go.
    void setMovie(const std::shared_ptr<platform::DisplayObjectContainer>& movie);
    const std::shared_ptr<platform::DisplayObjectContainer>& movie() const { return movie_; }
    void setTfCount(const std::shared_ptr<TextFieldQB>& field) { tfCount_ = field; }
    const std::shared_ptr<TextFieldQB>& tfCount() const { return tfCount_; }

    const std::shared_ptr<ISceneMovie>& sceneMovie() const { return sceneMovie_; }
    void setSceneMovie(const std::shared_ptr<ISceneMovie>& view) override { sceneMovie_ = view; }

    // Rebuilds the list from the view's hidden-object scene (and keeps the view).
    void draw(const std::shared_ptr<ISceneMovie>& view);
    void draw() override { draw(sceneMovie_); }
    void itemFound(const std::string& itemId) override;
    void setItemActiveInactive(const std::string& itemId) override;
    void show();
    void hide();

    const ObjectList<std::shared_ptr<UIHoItem>>& uiItems() const { return uiItems_; }
    std::shared_ptr<UIHoItem> entryOfKind(const std::string& kind) const;

private:
    std::shared_ptr<HOScene> hoScene() const;
    // The entry of the scene's item `itemId`, and the item's kind; none when either is missing.
    std::shared_ptr<UIHoItem> entryOfItem(const HOScene& scene, const std::string& itemId, std::string& kind) const;

    std::shared_ptr<platform::DisplayObjectContainer> movie_;
    std::shared_ptr<TextFieldQB> tfCount_;
    std::shared_ptr<ISceneMovie> sceneMovie_;
    ObjectList<std::shared_ptr<UIHoItem>> uiItems_;
};
