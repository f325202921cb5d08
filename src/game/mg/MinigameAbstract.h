#pragma once
// Base of every mini-game: a display container with its own animation clock under a
// clock the host supplies, a touch tracker, requests to the host and the win and skip
// notices that end the game.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClock.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/events/EventDispatcher.h"
#include "platform/geom/Rect.h"

namespace platform {
class TouchEvent;
namespace anim {
class Library;
}
}  // namespace platform

class MinigameAbstract : public platform::Sprite {
public:
    static inline const std::string EVT_MINIGAME_WIN = "EVENT_MINIGAME_WIN";
    static inline const std::string EVT_MINIGAME_SKIP = "EVENT_MINIGAME_SKIP";
    // Declared for completeness; nothing sends it and the host does not listen to it.
    static inline const std::string EVT_MINIGAME_EXIT = "EVENT_MINIGAME_EXIT";
    static inline const std::string ON_ACTION = "ON_ACTION";

    MinigameAbstract();
    ~MinigameAbstract() override;

    // The skip request; the host passes no event. Here the game ends with the skip at once.
    virtual void handleClickSkip(platform::Event* event = nullptr);
    // Starts the game for the difficulty (true = normal).
    virtual void setDifficulty(bool difficultyNormal);
    void setPause() { _isPaused = true; }
    void setResume() { _isPaused = false; }

    // The game's own clock, made on first read and hung on jugglerParent(). After the
    // tear-down it is a fresh clock that nothing advances, so late calls never run.
    std::shared_ptr<platform::AnimationClock> juggler();
    void setJuggler(std::shared_ptr<platform::AnimationClock> clock);
    // The host's clock; the framework's main clock until the host sets one.
    std::shared_ptr<platform::AnimationClock> jugglerParent() const;
    void setJugglerParent(std::shared_ptr<platform::AnimationClock> clock);

    float mouseX() const { return touchMovePt.x; }
    float mouseY() const { return touchMovePt.y; }
    // The last accepted press and release lie strictly closer than the tap threshold.
    bool isTapSingle() const;

    // The tear-down; runs once, later calls do nothing.
    virtual void destructor();
    // Disposes the display tree the first time only.
    void dispose() override;

    bool _isSkipped = false;
    bool isDestroyed = false;
    std::shared_ptr<platform::anim::Library> library;

protected:
    void getButtons();
    void handleRemoved(platform::Event& event);
    // The end of a game: the skip notice after a skip, else the win.
    void handleClickDone(platform::Event* event = nullptr);
    void sendExternalAction(const std::string& actionType, std::vector<std::string> parameters = {});
    void playSound(const std::string& fileName);
    // A delayed call on the own clock that does nothing once the game is torn down.
    std::shared_ptr<platform::DelayedCall> delayedCall(std::function<void()> fn, double seconds);

    bool _difficultyNormal = false;
    bool _isPaused = false;
    bool isClickable = false;
    platform::Point touchBeganPt{0, 0};
    platform::Point touchEndPt{0, 0};
    platform::Point touchMovePt{0, 0};

private:
    void onTouchAbstract(platform::Event& event);

    std::shared_ptr<platform::AnimationClock> juggler_;
    std::shared_ptr<platform::AnimationClock> jugglerParent_;
    platform::ListenerId touchListener_ = 0;
    platform::ListenerId removedListener_ = 0;
};
