#pragma once
// Plays one local video file: a worker thread decodes it and paces the pictures by the
// sound's clock (or by the wall clock when the file or the machine has no sound); each
// picture that falls due is copied into the stream's texture on the main thread, between
// frames. The stream reports Stopped once: played out, seeked past its end, or a file
// that cannot be played (logged), never from inside the call that caused it.
//
// In a fixed-step run the stream follows the game's frame time instead: it moves only by
// advanceFrame() (its picture calls it every frame), each picture falling due is shown
// within that call, and the sound is not played, so scripted headless runs repeat exactly.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/render/Texture.h"

namespace platform {

class VideoStream {
public:
    enum class Status { Started, Stopped };

    VideoStream();
    ~VideoStream();
    VideoStream(const VideoStream&) = delete;
    VideoStream& operator=(const VideoStream&) = delete;

    // Opens the file (a path or a "file://" URL) and starts playback; a second call is ignored.
    // Opened Now, the size, the duration and the texture are there when play() returns; opened
    // on the worker, the caller's frame goes on meanwhile and they come between later frames
    // (at the latest with the first picture), as does the Started report.
    enum class Opening { Now, OnWorker };
    void play(const std::string& path, Opening opening = Opening::Now);
    // Whether the file is open (its size, duration and texture known).
    bool isOpen() const { return open_; }
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // Seconds from the start; at or past the end the stream stops.
    void seek(double seconds);
    // Stops the worker without a Stopped report.
    void close();

    // Whether the stream follows the frame time (decided by play()).
    bool followsFrames() const { return followsFrames_; }
    // Frame-time streams: `seconds` of play time pass (nothing while paused or stopped);
    // the picture due is on show when it returns. Other streams ignore it.
    void advanceFrame(double seconds);

    // 0 to 1.
    void setVolume(double volume);
    double volume() const { return volume_; }
    // Seconds: the time of the picture on show.
    double time() const { return time_; }
    double duration() const { return duration_; }
    int videoWidth() const { return width_; }
    int videoHeight() const { return height_; }
    // The picture (video size); null until a file is open.
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    int picturesShown() const { return picturesShown_; }
    bool isStopped() const { return stopped_; }

    std::function<void(Status)> onStatus;

private:
    struct Shared;
    void show(std::vector<std::uint8_t> rgba, double time);
    void stopped();
    // The main thread's side of an open file: size, texture, sound; then the worker may run.
    void adoptOpenFile();

    std::shared_ptr<Shared> shared_;
    std::string path_;
    std::shared_ptr<Texture> texture_;
    double volume_ = 1;
    double time_ = 0;
    double duration_ = 0;
    int width_ = 0;
    int height_ = 0;
    int picturesShown_ = 0;
    bool started_ = false;
    bool open_ = false;
    bool openTaken_ = false;  // the opening's outcome was taken over (main thread)
    bool paused_ = false;
    bool stopped_ = false;
    bool followsFrames_ = false;
    bool stopPosted_ = false;
    double frameClock_ = 0;    // frame-time streams: seconds played
    double lastPictureAt_ = -1;
    double frameRate_ = 0;
};

}  // namespace platform
