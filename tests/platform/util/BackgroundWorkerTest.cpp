// A finished job has let go of what it captured before it counts as done, so that the
// main thread, once waitIdle returns, never shares an object with a destructor still
// running on the worker.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/util/MainThread.h"

namespace {

struct Handshake {
    std::mutex mutex;
    std::condition_variable changed;
    bool idleReturned = false;
    bool destroyed = false;
    bool destroyedAfterIdle = false;
};

// Held by the job only. Its destructor waits a while for the test to say that waitIdle
// has returned: a worker that destroys the job only after reporting idle lets it see so.
struct Capture {
    std::shared_ptr<Handshake> h;
    ~Capture() {
        std::unique_lock lock(h->mutex);
        h->destroyedAfterIdle =
            h->changed.wait_for(lock, std::chrono::milliseconds(300), [&] { return h->idleReturned; });
        h->destroyed = true;
        h->changed.notify_all();
    }
};

}  // namespace

TEST(BackgroundWorker, AJobsCapturesAreGoneBeforeItCountsAsDone) {
    auto h = std::make_shared<Handshake>();
    std::atomic<bool> ran{false};
    {
        auto capture = std::make_shared<Capture>();
        capture->h = h;
        platform::BackgroundWorker::shared().run([capture, &ran] { ran = true; });
    }
    platform::BackgroundWorker::shared().waitIdle();
    {
        std::unique_lock lock(h->mutex);
        EXPECT_TRUE(ran.load());
        EXPECT_TRUE(h->destroyed) << "waitIdle returned while the job still held its captures";
        h->idleReturned = true;
        h->changed.notify_all();
        h->changed.wait(lock, [&] { return h->destroyed; });
    }
    EXPECT_FALSE(h->destroyedAfterIdle);
}
