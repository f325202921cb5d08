#pragma once
// One cell of the achievements window: icon, title and the description of its state.
// A plain record holding its art, not a display object itself.
#include <memory>

#include "Core/Achievement.h"

namespace platform {
class DisplayObject;
class DisplayObjectContainer;
class TextField;
}  // namespace platform

class UIAchievementItem {
public:
    // Builds the cell's art from "mc_achi_item".
    UIAchievementItem();

    // Ties the cell to its achievement; the icon (and with it the title) only when the
    // interface library has a symbol of the achievement's id.
    void setAchievement(std::shared_ptr<Achievement> achievement);
    void setEarned();
    void setPreearned();

    std::shared_ptr<platform::DisplayObjectContainer> movie;
    std::shared_ptr<platform::TextField> tfName;
    std::shared_ptr<platform::TextField> tfDescription;
    std::shared_ptr<platform::DisplayObjectContainer> mcContainer;
    std::shared_ptr<Achievement> achievement;
    std::shared_ptr<platform::DisplayObject> icon;
};
