#include "platform/anim/Movie.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/anim/AnimationClock.h"
#include "platform/anim/Library.h"
#include "platform/util/Log.h"

namespace platform::anim {
namespace {

// Whole frames of a time: the small epsilon keeps (8 + 5) / 30 * 30 at 13, not 12.999.
// Held far inside int, so that a huge tick cannot overflow the conversion.
long wholeFrames(double seconds, double rate) {
    return long(std::clamp(std::floor(seconds * rate + 1e-7), -1e15, 1e15));
}

// A keyframe's own position, scale, skew and alpha.
void takeValues(DisplayObject& d, const KeyframeData& k) {
    d.setPosition(k.x, k.y);
    d.setScaleX(k.scaleX);
    d.setScaleY(k.scaleY);
    d.setSkewX(k.skewX);
    d.setSkewY(k.skewY);
    d.setAlpha(k.alpha);
}

// Movies being built on this thread, to stop a movie that shows itself, and the display
// objects made so far for the outermost one.
thread_local std::vector<const MovieData*> t_building;
thread_local std::size_t t_built = 0;

// Loading refuses a library whose symbols build too much; this holds for whatever a load
// did not see (a cycle counted short, content made in code).
void countBuilt(std::size_t displays, const Library& library) {
    t_built += displays;
    const bool tooMany = t_built > MAX_SYMBOL_DISPLAY_OBJECTS;
    if (!tooMany && t_building.size() <= MAX_MOVIE_NESTING) return;
    std::string why = "animation library \"" + library.name() + "\": symbol \"" + t_building.front()->id + "\" " +
                      (tooMany ? "builds more than " + std::to_string(MAX_SYMBOL_DISPLAY_OBJECTS) + " display objects"
                               : "nests movies more than " + std::to_string(MAX_MOVIE_NESTING) + " deep") +
                      "; it is not built";
    Log::write(why);
    throw std::length_error(why);
}

}  // namespace

const std::string Movie::FIRST_FRAME_LABEL = "\xff" "firstFrame";
const std::string Movie::LAST_FRAME_LABEL = "\xff" "lastFrame";

Movie::Movie(std::shared_ptr<const LibraryContent> content, const MovieData& data, const Library& library)
    : content_(std::move(content)), data_(&data) {
    setName(data.id);
    frameRate_ = content_->data.frameRate > 0 ? content_->data.frameRate : 30;
    flipbook_ = !data.layers.empty() && data.layers.front().flipbook;
    int count = 0;
    if (flipbook_) {
        count = data.layers.front().end();
    } else {
        for (const LayerData& l : data.layers) count = std::max(count, l.end());
    }
    frameCount_ = std::max(1, count);
    animated_ = flipbook_ || frameCount_ > 1;
    duration_ = frameCount_ / frameRate_;

    labels_[0].push_back(FIRST_FRAME_LABEL);
    labels_[frameCount_ - 1].push_back(LAST_FRAME_LABEL);
    for (const LayerData& l : data.layers)
        for (const KeyframeData& k : l.keyframes)
            if (k.label && k.index >= 0 && k.index < frameCount_) labels_[k.index].push_back(*k.label);

    t_building.push_back(&data);
    if (t_building.size() == 1) t_built = 0;
    try {
        countBuilt(1, library);
        buildLayers(library);
    } catch (...) {
        t_building.pop_back();
        throw;
    }
    t_building.pop_back();

    addEventListener(Event::REMOVED_FROM_STAGE, [this](Event&) { onRemovedFromStage(); });
}

Movie::~Movie() = default;

void Movie::buildLayers(const Library& library) {
    for (const LayerData& ld : data_->layers) {
        Layer layer;
        layer.data = &ld;
        layer.end = ld.end();
        bool anyRef = std::any_of(ld.keyframes.begin(), ld.keyframes.end(), [](const KeyframeData& k) { return bool(k.ref); });
        // Only the first layer's flipbook mark counts.
        bool flipbookLayer = flipbook_ && &ld == &data_->layers.front();
        if (!anyRef && !flipbookLayer) {
            layer.single = true;
            countBuilt(1, library);
            layer.displays.push_back(std::make_shared<Sprite>());
            layer.movies.push_back(nullptr);
        } else {
            for (std::size_t i = 0; i < ld.keyframes.size(); ++i) {
                const KeyframeData& k = ld.keyframes[i];
                if (i > 0 && k.ref && ld.keyframes[i - 1].ref && *k.ref == *ld.keyframes[i - 1].ref) {
                    layer.displays.push_back(layer.displays.back());
                    layer.movies.push_back(layer.movies.back());
                    continue;
                }
                std::shared_ptr<DisplayObject> display;
                if (k.ref) {
                    auto image = content_->images.find(*k.ref);
                    const MovieData* nested = library.findMovie(*k.ref);
                    if (image != content_->images.end()) {
                        countBuilt(2, library);
                        display = library.createImageContainer(*k.ref, image->second);
                    } else if (nested && std::find(t_building.begin(), t_building.end(), nested) == t_building.end()) {
                        display = std::make_shared<Movie>(content_, *nested, library);
                    } else {
                        Log::write("Movie \"" + data_->id + "\", layer \"" + ld.name + "\": " +
                                   (nested ? "symbol \"" + *k.ref + "\" shows itself" : "no symbol \"" + *k.ref + "\"") +
                                   "; an empty container stands in");
                    }
                }
                if (!display) {
                    countBuilt(1, library);
                    display = std::make_shared<Sprite>();
                }
                layer.displays.push_back(display);
                layer.movies.push_back(dynamic_cast<Movie*>(display.get()));
            }
        }
        for (std::size_t i = 0; i < layer.displays.size(); ++i) {
            if (i > 0 && layer.displays[i] == layer.displays[i - 1]) continue;
            layer.displays[i]->setVisible(false);
            addChild(layer.displays[i]);
        }
        layer.current = layer.displays.front();
        layer.currentMovie = layer.movies.front();
        layer.current->setName(ld.name);
        layers_.push_back(std::move(layer));
    }
    // Show frame 0 as each layer's first keyframe says.
    for (Layer& layer : layers_) {
        const KeyframeData& k = layer.data->keyframes.front();
        DisplayObject& d = *layer.current;
        takeValues(d, k);
        d.setPivotX(k.pivotX);
        d.setPivotY(k.pivotY);
        d.setVisible(k.visible && (layer.single || layer.end > 0));
    }
}

void Movie::dispose() {
    removeFromClock();
    // Only the displays it still holds: one moved elsewhere (into a pixel mask, or out of
    // a movie flattened into a container) belongs to its new parent.
    for (Layer& layer : layers_) {
        for (std::size_t i = 0; i < layer.displays.size(); ++i)
            if ((i == 0 || layer.displays[i] != layer.displays[i - 1]) && layer.displays[i]->parent() == this)
                layer.displays[i]->dispose();
        layer.current.reset();
        layer.currentMovie = nullptr;
        layer.displays.clear();
        layer.movies.clear();
    }
    layers_.clear();
    DisplayObjectContainer::dispose();
}

const std::vector<std::string>& Movie::labelsAt(int frame) const {
    checkFrame(frame);
    static const std::vector<std::string> none;
    auto it = labels_.find(frame);
    return it == labels_.end() ? none : it->second;
}

std::optional<int> Movie::frameOfLabel(std::string_view label) const {
    for (const auto& [frame, labels] : labels_)
        for (const std::string& l : labels)
            if (l == label) return frame;
    return std::nullopt;
}

int Movie::frameFor(std::string_view label) const {
    auto f = frameOfLabel(label);
    if (!f) throw std::invalid_argument("movie \"" + data_->id + "\" has no label \"" + std::string(label) + "\"");
    return *f;
}

void Movie::checkFrame(int frame) const {
    if (frame < 0 || frame >= frameCount_)
        throw std::out_of_range("movie \"" + data_->id + "\": frame " + std::to_string(frame) + " is outside 0 to " +
                                std::to_string(frameCount_ - 1));
}

void Movie::play() { playing_ = !(stopFrame_ && *stopFrame_ == currentFrame_); }
void Movie::stop() { playing_ = false; }

void Movie::setStopFrame(int frame) {
    checkFrame(frame);
    stopFrame_ = frame;
}
void Movie::setStopFrame(std::string_view label) { stopFrame_ = frameFor(label); }

void Movie::goTo(int frame) { showFrame(frame, false, false); }
void Movie::goTo(std::string_view label) { goTo(frameFor(label)); }
void Movie::goToAndStop(int frame) {
    checkFrame(frame);
    stop();
    goTo(frame);
}
void Movie::goToAndStop(std::string_view label) { goToAndStop(frameFor(label)); }
void Movie::goToAndPlay(int frame) {
    checkFrame(frame);
    // The play rule holds for a jump too: landing on the stop frame stands.
    playing_ = !(stopFrame_ && *stopFrame_ == frame);
    goTo(frame);
}
void Movie::goToAndPlay(std::string_view label) { goToAndPlay(frameFor(label)); }

void Movie::nextFrame() {
    stop();
    goTo(currentFrame_ + 1 < frameCount_ ? currentFrame_ + 1 : 0);
}

void Movie::prevFrame() {
    stop();
    goTo(currentFrame_ > 0 ? currentFrame_ - 1 : frameCount_ - 1);
}

void Movie::setFrameRate(double framesPerSecond) {
    if (!(framesPerSecond > 0) || !std::isfinite(framesPerSecond)) throw std::invalid_argument("movie \"" + data_->id + "\": frame rate must be above 0");
    frameRate_ = framesPerSecond;
    duration_ = frameCount_ / frameRate_;
    goTo(0);
}

void Movie::advanceTime(double dt) {
    if (!(dt >= 0) || !std::isfinite(dt))
        throw std::invalid_argument("movie \"" + data_->id + "\": clock tick below 0 or not a number");
    if (ignoreNextTick_) {
        ignoreNextTick_ = false;
        return;
    }
    if (!playing_) return;
    // Handlers reached from here may dispose this movie or make it jump.
    auto self = sharedSelf();
    if (frameCount_ > 1) {
        playTime_ += dt;
        double unwrapped = playTime_;
        // "Reaches the duration" counts a sum that falls a rounding error short of it.
        if (playTime_ >= duration_ || wholeFrames(playTime_, frameRate_) >= frameCount_) {
            playTime_ = std::fmod(playTime_, duration_);
            if (wholeFrames(playTime_, frameRate_) >= frameCount_) playTime_ = 0;
        }
        int next = int(std::clamp(wholeFrames(playTime_, frameRate_), 0L, long(frameCount_ - 1)));
        if (stopFrame_) {
            int stopAt = *stopFrame_;
            long remaining = currentFrame_ <= stopAt ? stopAt - currentFrame_ : frameCount_ - currentFrame_ + stopAt;
            long elapsed = wholeFrames(unwrapped, frameRate_) - currentFrame_;
            if (elapsed >= remaining) {
                playing_ = false;
                next = stopAt;
                // A tick that overshot the stop frame must not carry on from beyond it at the next play.
                playTime_ = stopAt / frameRate_;
            }
        }
        showFrame(next, true, dt >= duration_);
    }
    // By index, each nested movie kept alive while it runs.
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        Movie* nested = layers_[i].currentMovie;
        if (!nested) continue;
        auto keep = nested->sharedSelf();
        nested->advanceTime(dt);
    }
}

void Movie::showFrame(int frame, bool advance, bool fullDuration) {
    checkFrame(frame);
    if (showing_) {
        pendingJump_ = frame;
        return;
    }
    showing_ = true;
    // A handler that throws must not leave the movie deferring every later jump.
    struct Reset {
        Movie& m;
        ~Reset() {
            if (m.showing_) {
                m.showing_ = false;
                m.pendingJump_.reset();
            }
        }
    } reset{*this};
    const int previous = currentFrame_;
    const bool wrap = (advance && fullDuration) || frame < previous;
    if (frame != previous) {
        currentFrame_ = frame;
        // By index: a handler of a nested movie's notices may dispose this movie.
        for (std::size_t i = 0; i < layers_.size(); ++i) drawLayer(layers_[i], frame, wrap);
    }
    if (!advance) playTime_ = frame / frameRate_;

    // Nothing of this showing may outlive a handler that drops the last owner.
    auto self = sharedSelf();
    if (!advance)
        sendLabelsOfFrames(frame, 1);
    else
        sendLabelsOfFrames(previous + 1, long(frame) - previous + (wrap ? frameCount_ : 0));
    if (frame == frameCount_ - 1) dispatchEventWith(LAST_FRAME);
    showing_ = false;
    if (pendingJump_) {
        int jump = *pendingJump_;
        pendingJump_.reset();
        showFrame(jump, false, false);
    }
}

void Movie::sendLabelsOfFrames(int first, long count) {
    long at = first % frameCount_;
    while (count > 0 && !pendingJump_) {
        // One stretch up to the last frame at a time; only frames that have labels cost anything.
        long stretch = std::min(count, long(frameCount_) - at);
        for (auto it = labels_.lower_bound(int(at)); it != labels_.end() && it->first < at + stretch; ++it) {
            if (pendingJump_) return;
            sendLabels(it->second);
        }
        count -= stretch;
        at = 0;
    }
}

void Movie::sendLabels(const std::vector<std::string>& labels) {
    for (const std::string& label : labels) {
        if (pendingJump_) return;
        if (hasEventListener(LABEL_PASSED)) dispatchEventWith(LABEL_PASSED, false, label);
    }
}

void Movie::drawLayer(Layer& layer, int frame, bool restart) {
    if (layer.single) return;
    const auto& kfs = layer.data->keyframes;
    const int last = int(kfs.size()) - 1;
    if (frame >= layer.end) {
        layer.current->setVisible(false);
        layer.keyframe = last;
        return;
    }
    int k = restart ? 0 : layer.keyframe;
    if (kfs[std::size_t(k)].index > frame) k = 0;
    while (k < last && kfs[std::size_t(k) + 1].index <= frame) ++k;
    layer.keyframe = k;
    const KeyframeData& kf = kfs[std::size_t(k)];

    const auto display = layer.displays[std::size_t(k)];  // a copy: it stays alive through the notices below
    Movie* newMovie = nullptr;
    if (display != layer.current) {
        layer.current->setName("");
        layer.current->setVisible(false);
        display->setName(layer.data->name);
        layer.current = display;
        layer.currentMovie = layer.movies[std::size_t(k)];
        newMovie = layer.currentMovie;
    }
    DisplayObject& d = *display;
    if (k == last || frame == kf.index || !kf.tweened) {
        takeValues(d, kf);
    } else {
        const KeyframeData& nx = kfs[std::size_t(k) + 1];
        float t = kf.duration > 0 ? float(frame - kf.index) / float(kf.duration) : 0.0f;
        if (kf.ease != 0) {
            float e = std::fabs(kf.ease);
            float u = kf.ease < 0 ? 1 - (1 - t) * (1 - t) : t * t;
            t = e * u + (1 - e) * t;
        }
        d.setPosition(kf.x + t * (nx.x - kf.x), kf.y + t * (nx.y - kf.y));
        d.setScaleX(kf.scaleX + t * (nx.scaleX - kf.scaleX));
        d.setScaleY(kf.scaleY + t * (nx.scaleY - kf.scaleY));
        d.setSkewX(kf.skewX + t * (nx.skewX - kf.skewX));
        d.setSkewY(kf.skewY + t * (nx.skewY - kf.skewY));
        d.setAlpha(kf.alpha + t * (nx.alpha - kf.alpha));
    }
    d.setPivotX(kf.pivotX);
    d.setPivotY(kf.pivotY);
    d.setVisible(kf.visible);
    // Last, since its notices may reach handlers that change or dispose this movie.
    if (newMovie) {
        newMovie->ignoreNextTick_ = true;
        newMovie->goTo(0);
    }
}

void Movie::addToClock(const std::shared_ptr<AnimationClock>& clock) {
    removeFromClock();
    auto self = std::dynamic_pointer_cast<Movie>(sharedSelf());
    if (!clock || !self) return;
    clock->add(self);
    clock_ = clock;
}

void Movie::removeFromClock() {
    if (auto clock = clock_.lock()) clock->remove(this);
    clock_.reset();
}

void Movie::onRemovedFromStage() { removeFromClock(); }

Rect Movie::boundsIn(const Matrix& toTarget) const {
    // A layer's display counts while it is the layer's current one and shows a symbol;
    // whatever else the movie holds (put in by the game) counts as in any container. A
    // layer display taken out of the movie (an emptied holder) no longer counts.
    auto counts = [this](const DisplayObject* child) {
        for (const Layer& layer : layers_)
            for (const auto& d : layer.displays)
                if (d.get() == child)
                    return !layer.single && layer.current.get() == child &&
                           layer.data->keyframes[std::size_t(layer.keyframe)].ref.has_value();
        return true;
    };
    bool any = false;
    Rect out;
    for (const auto& child : children()) {
        if (!counts(child.get())) continue;
        Rect r = child->boundsIn(child->transformationMatrix().concat(toTarget));
        if (!any) {
            out = r;
            any = true;
        } else {
            float l = std::min(out.left(), r.left()), t = std::min(out.top(), r.top());
            float rr = std::max(out.right(), r.right()), b = std::max(out.bottom(), r.bottom());
            out = Rect{l, t, rr - l, b - t};
        }
    }
    if (!any) {
        Point o = toTarget.transformPoint(0, 0);
        return Rect{o.x, o.y, 0, 0};
    }
    return out;
}

const std::any* Movie::value(const std::string& name) const {
    auto it = values_.find(name);
    return it == values_.end() ? nullptr : &it->second;
}

std::shared_ptr<DisplayObject> Movie::layerDisplay(int layer) const {
    if (layer < 0 || layer >= int(layers_.size())) return nullptr;
    return layers_[std::size_t(layer)].current;
}

}  // namespace platform::anim
