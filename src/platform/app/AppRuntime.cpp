/*
 * Passes launch, activation and exit notices from the shell to subscribers as events, and polls
 * real-time timers. The launch arguments are remembered, so the order of invoke and subscription
 * does not matter.
 */
#include "platform/app/AppRuntime.h"

namespace platform {

AppRuntime& AppRuntime::instance() {
    static AppRuntime* runtime = new AppRuntime();  // lives for the whole run
    return *runtime;
}

ListenerId AppRuntime::addInvokeListener(InvokeListener listener) {
    // Must come before the move below, which empties listener. It stays subscribed for later
    // launches as well.
    if (invoked_) listener(arguments_);
    return addEventListener(INVOKE, [fn = std::move(listener)](Event& e) {
        if (const auto* args = std::any_cast<std::vector<std::string>>(&e.data())) fn(*args);
    });
}

void AppRuntime::invoke(std::vector<std::string> arguments) {
    invoked_ = true;
    arguments_ = std::move(arguments);
    dispatchEventWith(INVOKE, false, arguments_);
}

void AppRuntime::notify(LifecycleEvent event) {
    switch (event) {
        case LifecycleEvent::Activate: dispatchEventWith(ACTIVATE); break;
        case LifecycleEvent::Deactivate: dispatchEventWith(DEACTIVATE); break;
        case LifecycleEvent::Exiting: dispatchEventWith(EXITING); break;
    }
}

void AppRuntime::resetForTests() {
    removeAllEventListeners();
    invoked_ = false;
    arguments_.clear();
    realTimers_.clear();
}

void AppRuntime::pollRealTimers() {
    std::vector<std::shared_ptr<RealTimer>> live;
    // Strong references keep the timers alive through the polling; expired entries drop out.
    for (auto& w : realTimers_)
        if (auto t = w.lock()) live.push_back(std::move(t));
    realTimers_.clear();
    for (auto& t : live) realTimers_.push_back(t);
    // Walks the local list, so a callback may add timers; those wait for the next poll.
    for (auto& t : live) t->poll();
}

}  // namespace platform
