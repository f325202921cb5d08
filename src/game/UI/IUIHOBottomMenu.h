#pragma once
// What the controller asks of the HUD's hidden-object list.
#include <memory>
#include <string>

class ISceneMovie;

class IUIHOBottomMenu {
public:
    virtual ~IUIHOBottomMenu() = default;

    virtual void itemFound(const std::string& itemId) = 0;
    // Redraws that object's entry.
    virtual void setItemActiveInactive(const std::string& itemId) = 0;
    // The hidden-object scene it lists, then its drawing.
    virtual void setSceneMovie(const std::shared_ptr<ISceneMovie>& view) = 0;
    virtual void draw() = 0;
};
