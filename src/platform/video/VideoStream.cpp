#include "platform/video/VideoStream.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/assets/AssetStore.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioStream.h"
#include "platform/util/Log.h"
#include "platform/util/MainThread.h"
#include "platform/util/RealTime.h"
#include "platform/video/VideoDecoder.h"

namespace platform {
namespace {
using Clock = std::chrono::steady_clock;
constexpr std::size_t kPicturesAhead = 3;
// While the sound runs dry, pictures may run further ahead so that decoding reaches more sound.
constexpr std::size_t kPicturesAheadStarved = 120;
}  // namespace

struct VideoStream::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    bool quit = false;
    bool paused = false;
    std::optional<double> seekTo;
    std::atomic<bool> picturePending{false};
    VideoStream* owner = nullptr;  // main thread only; null once closed
    std::unique_ptr<VideoDecoder> decoder;
    std::unique_ptr<AudioStream> audio;  // null: paced by the wall clock
    std::thread worker;
    // Frame-time streams: the worker decodes ahead into `ready`, the main thread takes.
    std::condition_variable filled;
    std::deque<VideoDecoder::Picture> ready;
    bool readyEnd = false;  // nothing more comes until the next seek
    // The file's opening: its decoder (null when it failed) waits here for the main thread,
    // which takes it, decides on the sound and lets the worker run.
    bool openDone = false, adopted = false;
    std::unique_ptr<VideoDecoder> opened;
    std::string openError;

    void run(std::weak_ptr<Shared> self);
    void runForFrames();
    void open(const std::string& file);
};

// Reads and probes the file; its decoder (or its error) waits for the main thread.
void VideoStream::Shared::open(const std::string& file) {
    auto d = std::make_unique<VideoDecoder>();
    std::string error;
    const bool ok = d->open(file, error);
    std::lock_guard lock(mutex);
    opened = ok ? std::move(d) : nullptr;
    openError = error;
    openDone = true;
    filled.notify_all();
}

void VideoStream::Shared::runForFrames() {
    VideoDecoder& d = *decoder;
    double skipBefore = 0;
    std::unique_lock lock(mutex);
    while (!quit) {
        if (seekTo) {
            double t = *seekTo;
            lock.unlock();
            bool ok = t >= 0 && (d.duration() <= 0 || t < d.duration()) && d.seek(t);
            lock.lock();
            seekTo.reset();
            ready.clear();
            readyEnd = !ok;
            skipBefore = ok ? t : 0;
            filled.notify_all();
            continue;
        }
        if (!readyEnd && ready.size() < kPicturesAhead) {
            lock.unlock();
            VideoDecoder::Picture picture;
            std::vector<std::int16_t> samples;
            double soundTime = 0;
            auto item = d.next(picture, samples, soundTime);
            lock.lock();
            if (seekTo) continue;  // decoded before the seek: stale
            if (item == VideoDecoder::Item::End) readyEnd = true;
            if (item == VideoDecoder::Item::Picture &&
                picture.time + 0.5 / std::max(1.0, d.frameRate()) >= skipBefore)
                ready.push_back(std::move(picture));
            if (item != VideoDecoder::Item::Sound) filled.notify_all();
            continue;
        }
        wake.wait(lock);
    }
}

void VideoStream::Shared::run(std::weak_ptr<Shared> self) {
    VideoDecoder& d = *decoder;
    AudioStream* sound = audio.get();
    const double rate = AudioDevice::SAMPLE_RATE;
    bool wall = !sound;
    double wallBase = 0, soundBase = 0, pausedAt = 0, skipBefore = 0;
    Clock::time_point anchor = Clock::now();
    Clock::time_point drainDeadline{};
    bool draining = false;
    auto now = [&] {
        if (!wall) return soundBase + sound->playedSeconds();
        return wallBase + std::chrono::duration<double>(Clock::now() - anchor).count();
    };
    auto toWall = [&] {
        wallBase = now();
        anchor = Clock::now();
        wall = true;
    };
    std::deque<VideoDecoder::Picture> pictures;
    std::vector<std::int16_t> pending;
    std::size_t pendingAt = 0;  // frames of `pending` already written
    bool eof = false, wasPaused = false;

    std::unique_lock lock(mutex);
    while (!quit) {
        if (seekTo) {
            double t = *seekTo;
            seekTo.reset();
            lock.unlock();
            bool ok = t >= 0 && (d.duration() <= 0 || t < d.duration()) && d.seek(t);
            pictures.clear();
            pending.clear();
            pendingAt = 0;
            if (sound) {
                sound->clear();
                sound->resetClock();
            }
            eof = !ok;
            skipBefore = ok ? t : 0;
            soundBase = wallBase = ok ? t : 0;
            pausedAt = wallBase;  // a seek while paused resumes from where it went
            anchor = Clock::now();
            wall = !sound;
            draining = false;
            lock.lock();
            continue;
        }
        if (paused) {
            if (!wasPaused) {
                pausedAt = now();
                wasPaused = true;
                if (sound) sound->setPaused(true);
            }
            wake.wait(lock);
            continue;
        }
        if (wasPaused) {
            wasPaused = false;
            if (sound) sound->setPaused(false);
            wallBase = pausedAt;
            anchor = Clock::now();
        }
        lock.unlock();

        bool worked = false;
        if (sound && pendingAt * 2 < pending.size()) {
            std::size_t frames = pending.size() / 2 - pendingAt;
            std::size_t n = sound->write(pending.data() + pendingAt * 2, frames);
            pendingAt += n;
            worked = n > 0;
        }
        bool soundDone = !sound || pendingAt * 2 >= pending.size();
        bool starved = sound && !wall && sound->bufferedFrames() < std::size_t(0.25 * rate);
        if (!eof && soundDone &&
            (pictures.size() < kPicturesAhead || (starved && pictures.size() < kPicturesAheadStarved))) {
            VideoDecoder::Picture picture;
            std::vector<std::int16_t> samples;
            double soundTime = 0;
            switch (d.next(picture, samples, soundTime)) {
            case VideoDecoder::Item::Picture:
                if (picture.time + 0.5 / std::max(1.0, d.frameRate()) >= skipBefore)
                    pictures.push_back(std::move(picture));
                break;
            case VideoDecoder::Item::Sound:
                if (sound && soundTime + double(samples.size() / 2) / rate >= skipBefore) {
                    pending = std::move(samples);
                    pendingAt = 0;
                }
                break;
            case VideoDecoder::Item::End: eof = true; break;
            }
            worked = true;
        }
        // At the end the sound runs dry and the wall clock carries on from where it stopped;
        // a mixer that stopped pulling must not hold the end back for ever either.
        if (!wall && eof && soundDone && pictures.empty()) {
            if (!draining) {
                draining = true;
                drainDeadline = Clock::now() + std::chrono::milliseconds(
                                                   int(1000 + 1000.0 * double(sound->bufferedFrames()) / rate));
            }
            if (sound->bufferedFrames() == 0 || Clock::now() > drainDeadline) toWall();
        }
        if (!wall && soundDone && !eof && sound->bufferedFrames() == 0 && pictures.size() >= kPicturesAheadStarved)
            toWall();  // a file whose sound stopped early

        double t = now();
        double wait = 0.004;
        if (!pictures.empty() && !picturePending) {
            double due = pictures.front().time;
            if (due <= t + 0.002) {
                picturePending = true;
                auto rgba = std::make_shared<std::vector<std::uint8_t>>(std::move(pictures.front().rgba));
                pictures.pop_front();
                MainThread::post([self, rgba, due] {
                    auto s = self.lock();
                    if (!s) return;
                    s->picturePending = false;
                    if (s->owner) s->owner->show(std::move(*rgba), due);
                });
                worked = true;
            } else {
                wait = std::min(wait, due - t);
            }
        }
        if (eof && pictures.empty() && wall && !picturePending) {
            MainThread::post([self] {
                if (auto s = self.lock(); s && s->owner) s->owner->stopped();
            });
            lock.lock();
            break;
        }
        lock.lock();
        if (!worked && !quit && !seekTo && !paused)
            wake.wait_for(lock, std::chrono::duration<double>(std::max(0.0005, wait)));
    }
    // Waits for close() so that nothing posted outlives what it points at.
    wake.wait(lock, [&] { return quit; });
}

VideoStream::VideoStream() : shared_(std::make_shared<Shared>()) { shared_->owner = this; }

VideoStream::~VideoStream() { close(); }

void VideoStream::play(const std::string& path, Opening opening) {
    if (started_) return;
    started_ = true;
    path_ = path;
    followsFrames_ = RealTime::fixedStep();
    shared_->paused = paused_;
    // The external root may be given as a "file://" URL.
    const std::string file = AssetStore::pathOfUrl(path);
    if (opening == Opening::Now) {
        shared_->open(file);
        adoptOpenFile();
        return;
    }
    // Opening reads and probes the file for several milliseconds: the worker does it while
    // the caller's frame is built, and decodes the first picture straight after.
    Shared* s = shared_.get();
    std::weak_ptr<Shared> weak = shared_;
    const bool frames = followsFrames_;
    shared_->worker = std::thread([s, weak, file, frames] {
        s->open(file);
        MainThread::post([weak] {
            if (auto sh = weak.lock(); sh && sh->owner) sh->owner->adoptOpenFile();
        });
        {
            std::unique_lock lock(s->mutex);
            s->wake.wait(lock, [&] { return s->quit || s->adopted; });
            if (s->quit || !s->decoder) return;
        }
        if (frames)
            s->runForFrames();
        else
            s->run(weak);
    });
}

void VideoStream::adoptOpenFile() {
    std::unique_ptr<VideoDecoder> decoder;
    std::string error;
    {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->openDone || openTaken_) return;
        openTaken_ = true;
        decoder = std::move(shared_->opened);
        error = shared_->openError;
        // A worker that opened nothing may end.
        if (!decoder) {
            shared_->adopted = true;
            shared_->wake.notify_all();
        }
    }
    if (!decoder) {
        Log::write("Video: cannot play \"" + path_ + "\": " + error);
        // The end comes as for a stream that played out, on the next frame.
        std::weak_ptr<Shared> weak = shared_;
        MainThread::post([weak] {
            if (auto s = weak.lock(); s && s->owner) s->owner->stopped();
        });
        return;
    }
    width_ = decoder->width();
    height_ = decoder->height();
    duration_ = decoder->duration();
    // No pixels until the first picture: the picture shows nothing (as a transparent one
    // would) and the first upload is the first picture's, not a frame of zeros.
    texture_ = Texture::fromPixels(width_, height_, {});
    frameRate_ = decoder->frameRate();
    std::unique_ptr<AudioStream> audio;
    if (decoder->hasSound() && !followsFrames_) {
        audio = std::make_unique<AudioStream>();
        audio->setVolume(volume_);
        if (!audio->start()) audio.reset();
    }
    open_ = true;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->audio = std::move(audio);
        shared_->decoder = std::move(decoder);
        shared_->adopted = true;
        shared_->wake.notify_all();
    }
    std::weak_ptr<Shared> weak = shared_;
    if (!shared_->worker.joinable()) {
        Shared* s = shared_.get();
        if (followsFrames_)
            shared_->worker = std::thread([s] { s->runForFrames(); });
        else
            shared_->worker = std::thread([s, weak] { s->run(weak); });
    }
    MainThread::post([weak] {
        if (auto sh = weak.lock(); sh && sh->owner && sh->owner->onStatus && !sh->owner->stopped_)
            sh->owner->onStatus(Status::Started);
    });
}

void VideoStream::pause() {
    if (paused_) return;
    paused_ = true;
    std::lock_guard lock(shared_->mutex);
    shared_->paused = true;
    shared_->wake.notify_all();
}

void VideoStream::resume() {
    if (!paused_) return;
    paused_ = false;
    std::lock_guard lock(shared_->mutex);
    shared_->paused = false;
    shared_->wake.notify_all();
}

void VideoStream::seek(double seconds) {
    if (!shared_->worker.joinable() || stopped_) return;
    std::lock_guard lock(shared_->mutex);
    shared_->seekTo = seconds;
    shared_->wake.notify_all();
    if (followsFrames_) frameClock_ = std::max(0.0, seconds);
}

void VideoStream::advanceFrame(double seconds) {
    if (!followsFrames_ || stopped_ || stopPosted_ || paused_ || !shared_->worker.joinable()) return;
    if (!open_) {
        // Opened on the worker: every run shows the first picture on the same frame, so the
        // frame waits for the opening as it waits for that picture.
        {
            std::unique_lock lock(shared_->mutex);
            shared_->filled.wait_for(lock, std::chrono::seconds(5), [&] { return shared_->openDone; });
        }
        adoptOpenFile();
        if (!open_) return;
    }
    frameClock_ += std::max(0.0, seconds);
    std::optional<VideoDecoder::Picture> due;
    bool end = false;
    {
        std::unique_lock lock(shared_->mutex);
        Shared& s = *shared_;
        // Takes every picture due by now (the last of them shows) and, on the very first
        // frame, the first picture whenever the file starts its pictures. The decoder is
        // ahead of the frames but for the first pictures and after a seek; waiting for it
        // here is what makes every run show the same picture on the same frame.
        auto takeDue = [&] {
            if (s.seekTo) return;
            while (!s.ready.empty() && s.ready.front().time <= frameClock_ + 1e-6) {
                due = std::move(s.ready.front());
                s.ready.pop_front();
            }
            if (lastPictureAt_ < 0 && !due && !s.ready.empty()) {
                due = std::move(s.ready.front());
                s.ready.pop_front();
            }
        };
        auto caughtUp = [&] { return !s.seekTo && (s.readyEnd || !s.ready.empty()); };
        for (takeDue(); !caughtUp(); takeDue()) {
            s.wake.notify_all();
            if (s.filled.wait_for(lock, std::chrono::seconds(5)) == std::cv_status::timeout && !caughtUp()) {
                Log::write("Video: the decoder fell behind the frames; the stream stops");
                s.ready.clear();
                s.readyEnd = true;
                break;
            }
        }
        s.wake.notify_all();
        if (s.readyEnd && s.ready.empty()) {
            // The last picture stays on show for its own length before the end.
            double last = due ? due->time : lastPictureAt_;
            double endsAt = last < 0 ? 0 : last + (frameRate_ > 0 ? 1.0 / frameRate_ : 0);
            end = frameClock_ >= endsAt - 1e-6;
        }
    }
    if (due) {
        lastPictureAt_ = due->time;
        show(std::move(due->rgba), due->time);
    }
    if (end) {
        stopPosted_ = true;
        std::weak_ptr<Shared> weak = shared_;
        MainThread::post([weak] {
            if (auto s = weak.lock(); s && s->owner) s->owner->stopped();
        });
    }
}

void VideoStream::setVolume(double volume) {
    volume_ = std::clamp(volume, 0.0, 1.0);
    if (shared_->audio) shared_->audio->setVolume(volume_);
}

void VideoStream::close() {
    shared_->owner = nullptr;
    if (shared_->worker.joinable()) {
        {
            std::lock_guard lock(shared_->mutex);
            shared_->quit = true;
            shared_->wake.notify_all();
        }
        shared_->worker.join();
    }
    // Posted work of the old worker finds no owner; a new Shared would serve a new file.
    shared_->audio.reset();
    shared_->decoder.reset();
}

void VideoStream::show(std::vector<std::uint8_t> rgba, double time) {
    if (stopped_ || !texture_) return;
    texture_->replacePixels(std::move(rgba));
    time_ = time;
    ++picturesShown_;
}

void VideoStream::stopped() {
    if (stopped_) return;
    stopped_ = true;
    if (onStatus) onStatus(Status::Stopped);
}

}  // namespace platform
