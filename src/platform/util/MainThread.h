#pragma once
// Work handed back to the main thread: background jobs post their results here and
// the frame loop delivers them between frames, so no result ever arrives from inside
// the call that asked for it.
#include <chrono>
#include <functional>

namespace platform {

class MainThread {
public:
    // Thread-safe.
    static void post(std::function<void()> task);
    // Runs what is posted now (tasks posted meanwhile wait for the next call); returns how many ran.
    static int drain();
    // Drains repeatedly until `done()` holds or the timeout passes; false on timeout. For tests and tools.
    static bool pumpUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds timeout = std::chrono::milliseconds(30000));

private:
    MainThread() = delete;
};

// One background thread that runs jobs in order. Its results go through MainThread::post.
class BackgroundWorker {
public:
    static BackgroundWorker& shared();
    void run(std::function<void()> job);
    // Blocks until every job handed in so far has run and let go of what it held (their
    // results are posted, not yet delivered).
    void waitIdle();
    ~BackgroundWorker();

private:
    BackgroundWorker();
    struct State;
    State* state_;
};

}  // namespace platform
