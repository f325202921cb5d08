#pragma once
// Connects the shell's frame loop to a stage: raw input events become touches and key
// notices, and every frame advances the touch clock, the real-time timers and the stage
// (enter-frame notices and the main clock). A game delegate derives from it (calling
// the base methods) or forwards onInput/onFrame/onLifecycle here.
#include <functional>
#include <memory>
#include <vector>

#include "platform/anim/Timer.h"
#include "platform/app/Application.h"
#include "platform/app/InputEvent.h"
#include "platform/display/Stage.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/input/TouchProcessor.h"

namespace platform {

class StageDriver : public AppDelegate {
public:
    explicit StageDriver(std::shared_ptr<Stage> stage);

    // Maps the shell's pointer input through the stage fit and keeps the stage's fit
    // in step with the window. The application must outlive the driver.
    void attach(Application& app);

    const std::shared_ptr<Stage>& stage() const { return stage_; }
    TouchProcessor& touchProcessor() { return touches_; }

    // A stopped driver (the application lost the focus) drops pointer input and
    // advances neither the stage nor its clock; real-time timers keep running.
    void start() { running_ = true; }
    void stop() { running_ = false; }
    bool isRunning() const { return running_; }

    void onInput(const InputEvent& event) override;
    void onFrame(double seconds) override;
    // Losing the focus ends the touches that are down.
    void onLifecycle(LifecycleEvent event) override;

    // On desktop Escape plays the Back key's role (on by default).
    void setEscapeIsBack(bool v) { escapeIsBack_ = v; }
    // Runs after a Back key-down that no listener prevented.
    void setBackDefault(std::function<void()> fn) { backDefault_ = std::move(fn); }
    // Sends a key notice to the application runtime and then to the stage; false when a
    // listener prevented the default.
    bool dispatchKey(const char* type, const std::string& keyName);

    // Polled every frame while alive.
    void addRealTimer(const std::shared_ptr<RealTimer>& timer) { realTimers_.push_back(timer); }

private:
    std::shared_ptr<Stage> stage_;
    TouchProcessor touches_;
    // Moves of one frame, delivered together before the next other input or the frame.
    std::vector<TouchProcessor::Move> pendingMoves_;
    void flushMoves();
    Application* app_ = nullptr;
    bool running_ = true;
    bool escapeIsBack_ = true;
    std::function<void()> backDefault_;
    std::vector<std::weak_ptr<RealTimer>> realTimers_;
};

}  // namespace platform
