#pragma once
// What the controller asks of the main menu.
class IUIPlayers;

class IUIMain {
public:
    virtual ~IUIMain() = default;

    // Null until the menu's library has loaded.
    virtual IUIPlayers* uiPlayers() = 0;
    virtual void showNewPlayerWindow() = 0;
    virtual void showDifficultyScreen() = 0;
    // Also purges the interface clock.
    virtual void hide() = 0;
};
