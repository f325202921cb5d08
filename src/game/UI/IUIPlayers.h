#pragma once
// What the controller asks of the main menu's profile list.
class IUIPlayers {
public:
    virtual ~IUIPlayers() = default;

    virtual void draw() = 0;
    virtual void hide() = 0;
    virtual bool visible() const = 0;
};
