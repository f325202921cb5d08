#pragma once
// What the controller asks of the main menu.
#include <memory>

namespace platform {
class DisplayObject;
}
class IUIPlayers;
class IUIWindow;

class IUIMain {
public:
    virtual ~IUIMain() = default;

    // Null until the menu's library has loaded.
    virtual IUIPlayers* uiPlayers() = 0;
    virtual IUIWindow* uiNewPlayer() = 0;
    // The credits panel; null until the menu's library has loaded.
    virtual std::shared_ptr<platform::DisplayObject> mcCredits() = 0;
    // Loads the menu's library and builds the menu once it has arrived.
    virtual void show() = 0;
    virtual bool visible() const = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void showNewPlayerWindow() = 0;
    virtual void showDifficultyScreen() = 0;
    virtual bool isDifficultyVisible() const = 0;
    virtual void hideDifficulty() = 0;
    // Also purges the interface clock.
    virtual void hide() = 0;
};
