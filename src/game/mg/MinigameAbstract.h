#pragma once
// Base of every mini-game. The world model only keeps the running game and finds
// its record by identity; the host contract comes with the mini-game framework.
class MinigameAbstract {
public:
    MinigameAbstract() = default;
    MinigameAbstract(const MinigameAbstract&) = delete;
    MinigameAbstract& operator=(const MinigameAbstract&) = delete;
    virtual ~MinigameAbstract() = default;
};
