#pragma once
// What the controller asks of the main menu's profile list.
class IUIPlayers {
public:
    virtual ~IUIPlayers() = default;

    virtual void draw() = 0;
};
