#pragma once
// Plays one cutscene: a video of the external folder inside an interface frame with a
// skip button and a subtitle line that a tick once a second picks from a subtitle set.
// When the stream stops (played out, skipped, or a file that cannot be played) it sends
// ON_VIDEO_END once, never from inside playVideo, and takes itself off the display.
#include <memory>
#include <string>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/geom/Rect.h"

namespace platform {
class Timer;
class VideoPicture;
class VideoStream;
}  // namespace platform
class SubTitleSet;
class SubtitleItem;
class TextFieldQB;

class VideoPlayer : public platform::DisplayObjectContainer {
public:
    static inline const std::string ON_VIDEO_END = "ON_VIDEO_END";
    static constexpr double TICK_MS = 1000;

    ~VideoPlayer() override;

    void playVideo(const std::string& fileName, std::shared_ptr<SubTitleSet> titles, const std::string& frameSymbol);
    void pause();
    void resume();

    // The subtitle tick with its count of firings (driven by the timer; tests call it).
    void tick(int count);
    const std::shared_ptr<platform::VideoStream>& stream() const { return stream_; }
    std::string subtitleText() const;
    bool ended() const { return ended_; }

private:
    void onTouch(platform::Event& e);
    void end();

    std::shared_ptr<platform::DisplayObject> btnSkip_;
    std::shared_ptr<TextFieldQB> tfTitles_;
    std::shared_ptr<platform::DisplayObjectContainer> container_;
    std::shared_ptr<SubTitleSet> titles_;
    std::shared_ptr<SubtitleItem> currentTitle_;
    std::shared_ptr<platform::Timer> timer_;
    std::shared_ptr<platform::VideoStream> stream_;
    std::shared_ptr<platform::VideoPicture> picture_;
    platform::Point skipBegan_{0, 0};
    bool ended_ = false;
};
