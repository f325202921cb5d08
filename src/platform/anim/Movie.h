#pragma once
// A movie symbol's display: a container that carries a timeline of layers and
// keyframes. Its layers build and move their own displays, so a display taken
// elsewhere (a pixel mask, say) keeps moving. A clock advances it.
#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/Animatable.h"
#include "platform/anim/LibraryContent.h"
#include "platform/display/DisplayObjectContainer.h"

namespace platform {
class AnimationClock;
}

namespace platform::anim {

class Library;

class Movie : public DisplayObjectContainer, public Animatable {
public:
    // Notice types. LABEL_PASSED carries the label text (std::string) as its data;
    // LAST_FRAME is sent by the movie itself (its target).
    static constexpr const char* LABEL_PASSED = "labelPassed";
    static constexpr const char* LAST_FRAME = "lastFrame";
    // The two built-in labels of frame 0 and of the last frame. They hold a byte that
    // never occurs in valid UTF-8, so no label of a library can equal them.
    static const std::string FIRST_FRAME_LABEL;
    static const std::string LAST_FRAME_LABEL;

    // Use Library::createMovie; public for make_shared.
    Movie(std::shared_ptr<const LibraryContent> content, const MovieData& data, const Library& library);
    ~Movie() override;
    void dispose() override;

    int currentFrame() const { return currentFrame_; }
    int numFrames() const { return frameCount_; }
    bool isFlipbook() const { return flipbook_; }
    // On for a flipbook or a movie of more than one frame.
    bool isAnimated() const { return animated_; }
    bool isPlaying() const { return playing_; }
    double frameRate() const { return frameRate_; }
    double duration() const { return duration_; }
    double playTime() const { return playTime_; }
    std::optional<int> stopFrame() const { return stopFrame_; }
    const std::string& symbolName() const { return data_->id; }
    // Labels of a frame in their order (the built-in ones included).
    const std::vector<std::string>& labelsAt(int frame) const;
    // The first frame whose labels hold `label`; nullopt when none.
    std::optional<int> frameOfLabel(std::string_view label) const;

    void play();
    void stop();
    // Errors (std::out_of_range, std::invalid_argument): a frame outside the movie, an unknown label.
    void setStopFrame(int frame);
    void setStopFrame(std::string_view label);
    void clearStopFrame() { stopFrame_.reset(); }
    void goTo(int frame);
    void goTo(std::string_view label);
    void goToAndStop(int frame);
    void goToAndStop(std::string_view label);
    void goToAndPlay(int frame);
    void goToAndPlay(std::string_view label);
    // Forward and stop (the last frame goes to 0); back and stop (0 goes to the last).
    void nextFrame();
    void prevFrame();
    // The duration follows the new rate and the movie jumps to frame 0, keeping its play state.
    void setFrameRate(double framesPerSecond);

    // A clock tick; dt below 0 (or not a finite number) is an error (std::invalid_argument).
    void advanceTime(double seconds) override;
    // Adds the movie to `clock` and remembers it, so that leaving the stage takes it off again.
    void addToClock(const std::shared_ptr<AnimationClock>& clock);
    void removeFromClock();

    // Union of the current displays of the layers whose keyframe shows a symbol, and of
    // the children the movie holds besides its layers' displays.
    Rect boundsIn(const Matrix& toTarget) const override;

    // Named values the game attaches to the movie.
    void setValue(const std::string& name, std::any value) { values_[name] = std::move(value); }
    const std::any* value(const std::string& name) const;
    bool hasValue(const std::string& name) const { return values_.count(name) > 0; }
    void removeValue(const std::string& name) { values_.erase(name); }

    // The display a layer shows now (for tools and tests).
    int numLayers() const { return int(layers_.size()); }
    std::shared_ptr<DisplayObject> layerDisplay(int layer) const;

private:
    struct Layer {
        const LayerData* data = nullptr;
        std::vector<std::shared_ptr<DisplayObject>> displays;  // one per keyframe, shared for repeated refs
        std::vector<Movie*> movies;                             // the same entries as movies, or null
        bool single = false;                                    // one empty container that never changes
        int keyframe = 0;
        std::shared_ptr<DisplayObject> current;
        Movie* currentMovie = nullptr;
        int end = 0;
    };
    void buildLayers(const Library& library);
    void showFrame(int frame, bool advance, bool fullDuration);
    void drawLayer(Layer& layer, int frame, bool restart);
    void sendLabels(const std::vector<std::string>& labels);
    // The labels of `count` frames from `first` on, going past the last frame back to 0.
    void sendLabelsOfFrames(int first, long count);
    int frameFor(std::string_view label) const;
    void checkFrame(int frame) const;
    void onRemovedFromStage();

    std::shared_ptr<const LibraryContent> content_;
    const MovieData* data_;
    std::vector<Layer> layers_;
    std::map<int, std::vector<std::string>> labels_;  // frames without labels have no entry
    int frameCount_ = 1;
    bool flipbook_ = false;
    bool animated_ = false;
    double frameRate_ = 30;
    double duration_ = 0;
    double playTime_ = 0;
    int currentFrame_ = 0;
    bool playing_ = true;
    std::optional<int> stopFrame_;
    bool ignoreNextTick_ = false;
    bool showing_ = false;
    std::optional<int> pendingJump_;
    std::weak_ptr<AnimationClock> clock_;
    std::map<std::string, std::any> values_;
};

}  // namespace platform::anim
