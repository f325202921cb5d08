#pragma once
// Plays one cutscene: a video of the external folder inside an interface frame with a
// skip button and a subtitle line that a tick once a second picks from a subtitle set.
// When the stream stops (played out, skipped, a file that cannot be played or, on iOS, a
// missing file) it sends ON_VIDEO_END once, never from inside playVideo, and takes itself
// off the display.
#include <memory>
#include <optional>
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
    // The picture of the stream; null before playVideo and after the end.
    const std::shared_ptr<platform::VideoPicture>& picture() const { return picture_; }
    // Tests play the iOS road (the file checked before playing) anywhere.
    static inline std::optional<bool> iosForTests;

private:
    void onTouch(platform::Event& e);
    void end();
    static bool checksFileFirst();
    static bool videoFileExists(const std::string& fileName);

    std::shared_ptr<platform::DisplayObject> btnSkip_;
    std::shared_ptr<TextFieldQB> tfTitles_;
    std::shared_ptr<platform::DisplayObjectContainer> container_;
    std::shared_ptr<SubTitleSet> titles_;
    std::shared_ptr<SubtitleItem> currentTitle_;
    std::shared_ptr<platform::Timer> timer_;
    std::shared_ptr<platform::VideoStream> stream_;
    std::shared_ptr<platform::VideoPicture> picture_;
    bool playing_ = false;
    bool ended_ = false;
};
