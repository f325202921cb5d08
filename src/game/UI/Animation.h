#pragma once
// Drives one movie of the scene art that plays by itself: in a loop with a random
// pause on the last frame between runs, or once, ending hidden with a notice.
#include <memory>
#include <string>

#include "platform/anim/DelayedCall.h"
#include "platform/anim/Movie.h"
#include "platform/events/EventDispatcher.h"

class Animation : public platform::EventDispatcher, public std::enable_shared_from_this<Animation> {
public:
    static inline const std::string EVENT_ANIMATION_COMPLETE = "EVENT_ANIMATION_COMPLETE";

    // A frame rate above 0 replaces the movie's own (and puts it on frame 0); a repeat
    // count above 0 plays once; negative pause bounds (seconds) count as 0.
    Animation(std::shared_ptr<platform::anim::Movie> movie, double frameRate = 30, int repeatCount = -1,
              double delayMin = 0, double delayMax = 0);
    ~Animation() override;

    void play();
    // Also cancels a pause that would start the next run.
    void stop();
    // A frame past the last one means 0.
    void goToAndPlay(unsigned frame);
    void goToAndStop(unsigned frame);
    int currentFrame() const { return _movie ? _movie->currentFrame() : 0; }
    void destroy();

    const std::shared_ptr<platform::anim::Movie>& movie() const { return _movie; }
    void setMovie(std::shared_ptr<platform::anim::Movie> movie);

    double delayMin() const { return _delayMin; }
    double delayMax() const { return _delayMax; }
    int repeatCount() const { return _repeatCount; }
    // Whether a pause before the next run is pending.
    bool isPausing() const { return pendingPlay_ && !pendingPlay_->isCancelled() && !pendingPlay_->isComplete(); }

private:
    void connect();
    void disconnect();
    void onRunEnd();
    int frameFor(unsigned frame) const;

    std::shared_ptr<platform::anim::Movie> _movie;
    double _delayMin = 0;
    double _delayMax = 0;
    int _repeatCount = -1;
    platform::ListenerId listener_ = 0;
    std::shared_ptr<platform::DelayedCall> pendingPlay_;
};
