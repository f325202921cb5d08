#pragma once
// The application runtime's notices to the program: its invocation with the launch
// arguments, activation, deactivation, exiting and the keys. The shell sends them;
// the game subscribes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Timer.h"
#include "platform/app/Application.h"
#include "platform/events/EventDispatcher.h"

namespace platform {

class AppRuntime : public EventDispatcher {
public:
    static constexpr const char* INVOKE = "invoke";
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* EXITING = "exiting";

    static AppRuntime& instance();

    using InvokeListener = std::function<void(const std::vector<std::string>& arguments)>;
    // A listener added after the launch still hears of it, at once: the program
    // subscribes only once it has started.
    ListenerId addInvokeListener(InvokeListener listener);
    void invoke(std::vector<std::string> arguments);
    // Activate, deactivate or exiting.
    void notify(LifecycleEvent event);

    void resetForTests();

    // One-shot and repeating timers on real time that run without frames: the shell polls them.
    void addRealTimer(const std::shared_ptr<RealTimer>& timer) { realTimers_.push_back(timer); }
    void pollRealTimers();

private:
    AppRuntime() = default;
    bool invoked_ = false;
    std::vector<std::string> arguments_;
    std::vector<std::weak_ptr<RealTimer>> realTimers_;
};

}  // namespace platform
