#pragma once
// Turns pointer input (mouse and fingers, in stage units) into touches with phases
// on a stage, and delivers them as touch notices.
//
// Taps: a press counts one more tap than the previous release when it comes within
// multiTapTime seconds of that release and within multiTapDistance stage units of
// where it happened; otherwise its tapCount is 1. Time is what advanceTime() gave.
//
// A touch that begins while the stage is untouchable is never delivered, not even
// after the stage becomes touchable again.
#include <memory>
#include <optional>
#include <vector>

#include "platform/input/TouchEvent.h"

namespace platform {

class Stage;

class TouchProcessor {
public:
    explicit TouchProcessor(Stage& stage) : stage_(stage) {}

    void advanceTime(double seconds) { now_ += seconds; }
    double time() const { return now_; }

    void pointerDown(int finger, float x, float y);
    void pointerMove(int finger, float x, float y);
    // Several fingers moved at once: one notice in which each of them is MOVED, so that
    // two fingers spreading read as one pinch step rather than two drags.
    struct Move {
        int finger;
        float x, y;
    };
    void pointerMoves(const std::vector<Move>& moves);
    void pointerUp(int finger, float x, float y);
    // The mouse over the stage with no button down (finger 0 only).
    void hover(int finger, float x, float y);
    // Ends every touch that is down (the window lost the focus).
    void cancelTouches();

    double multiTapTime = 0.3;
    float multiTapDistance = 25;

    // The touches down now, in the order their fingers went down.
    std::vector<Touch> activeTouches() const;

private:
    struct Active {
        int finger;
        Touch touch;
        bool ignored;
    };
    struct RecentTap {
        float x, y;
        double time;
        int count;
    };
    Active* find(int finger);
    std::shared_ptr<DisplayObject> targetAt(float x, float y);
    void deliver(const Touch* hover);

    Stage& stage_;
    std::vector<Active> active_;
    std::optional<Touch> hover_;
    std::vector<RecentTap> recentTaps_;
    int nextId_ = 0;
    double now_ = 0;
};

}  // namespace platform
