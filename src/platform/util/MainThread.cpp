#include "platform/util/MainThread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {
namespace {

struct Posted {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::function<void()>> tasks;
};

// Never destroyed: other threads (the audio thread's end notices) may post while the
// program's statics wind down at exit.
Posted& posted() {
    static Posted* p = new Posted;
    return *p;
}

}  // namespace

void MainThread::post(std::function<void()> task) {
    Posted& p = posted();
    {
        std::lock_guard lock(p.mutex);
        p.tasks.push_back(std::move(task));
    }
    p.arrived.notify_all();
}

int MainThread::drain() {
    Posted& p = posted();
    std::vector<std::function<void()>> now;
    {
        std::lock_guard lock(p.mutex);
        now.swap(p.tasks);
    }
    for (auto& task : now) task();
    return int(now.size());
}

bool MainThread::pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    Posted& p = posted();
    while (!done()) {
        if (drain() > 0) continue;
        std::unique_lock lock(p.mutex);
        if (p.tasks.empty()) {
            if (p.arrived.wait_until(lock, deadline) == std::cv_status::timeout && p.tasks.empty()) return done();
        }
    }
    return true;
}

struct BackgroundWorker::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> jobs;
    int pending = 0;  // queued or running
    bool stopping = false;
    std::thread thread;
};

BackgroundWorker::BackgroundWorker() : state_(new State) {
    posted();  // built first so it outlives the worker at exit
    state_->thread = std::thread([s = state_] {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(s->mutex);
                s->wake.wait(lock, [&] { return s->stopping || !s->jobs.empty(); });
                if (s->jobs.empty()) return;
                job = std::move(s->jobs.front());
                s->jobs.pop_front();
            }
            job();
            // What the job holds goes before it counts as done: once waitIdle returns, no
            // destructor of a job's captures may still be running on this thread.
            job = nullptr;
            {
                std::lock_guard lock(s->mutex);
                if (--s->pending == 0) s->idle.notify_all();
            }
        }
    });
}

BackgroundWorker::~BackgroundWorker() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    if (state_->thread.joinable()) state_->thread.join();
    delete state_;
}

BackgroundWorker& BackgroundWorker::shared() {
    static BackgroundWorker worker;
    return worker;
}

void BackgroundWorker::run(std::function<void()> job) {
    {
        std::lock_guard lock(state_->mutex);
        state_->jobs.push_back(std::move(job));
        ++state_->pending;
    }
    state_->wake.notify_one();
}

void BackgroundWorker::waitIdle() {
    std::unique_lock lock(state_->mutex);
    state_->idle.wait(lock, [&] { return state_->pending == 0; });
}

}  // namespace platform
