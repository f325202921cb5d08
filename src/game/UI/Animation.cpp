#include "UI/Animation.h"

#include <any>
#include <cmath>

#include "Core/EngineVars.h"
#include "qx/QXMath.h"

using platform::anim::Movie;

Animation::Animation(std::shared_ptr<Movie> movie, double frameRate, int repeatCount, double delayMin,
                     double delayMax)
    : _movie(std::move(movie)), _delayMin(delayMin < 0 ? 0 : delayMin), _delayMax(delayMax < 0 ? 0 : delayMax),
      _repeatCount(repeatCount) {
    // A rate too large for a number (the script's "1e999") keeps the movie's own too.
    if (_movie && frameRate > 0 && std::isfinite(frameRate)) _movie->setFrameRate(frameRate);
}

Animation::~Animation() {
    disconnect();
    if (pendingPlay_) pendingPlay_->cancel();
}

void Animation::setMovie(std::shared_ptr<Movie> movie) {
    disconnect();
    _movie = std::move(movie);
}

void Animation::connect() {
    if (!_movie || listener_) return;
    // The runtime reports the built-in last-frame label also for a run that one long
    // step carried past the end and back to the start: that counts as the end too.
    std::weak_ptr<Animation> self = weak_from_this();
    listener_ = _movie->addEventListener(Movie::LABEL_PASSED, [self](platform::Event& e) {
        const auto* label = std::any_cast<std::string>(&e.data());
        if (!label || *label != Movie::LAST_FRAME_LABEL) return;
        if (auto a = self.lock()) a->onRunEnd();
    });
}

void Animation::disconnect() {
    if (_movie && listener_) _movie->removeEventListener(Movie::LABEL_PASSED, listener_);
    listener_ = 0;
}

void Animation::play() {
    if (!_movie) return;
    if (pendingPlay_) pendingPlay_->cancel();
    pendingPlay_.reset();
    connect();
    _movie->goToAndPlay(0);
}

void Animation::stop() {
    disconnect();
    if (pendingPlay_) pendingPlay_->cancel();
    pendingPlay_.reset();
    if (_movie) _movie->stop();
}

int Animation::frameFor(unsigned frame) const {
    return _movie && frame < unsigned(_movie->numFrames()) ? int(frame) : 0;
}

void Animation::goToAndPlay(unsigned frame) {
    if (_movie) _movie->goToAndPlay(frameFor(frame));
}

void Animation::goToAndStop(unsigned frame) {
    if (_movie) _movie->goToAndStop(frameFor(frame));
}

void Animation::destroy() {
    stop();
    _movie.reset();
}

void Animation::onRunEnd() {
    auto keep = shared_from_this();
    disconnect();
    if (!_movie) return;
    // A wrapped run stands on its last frame like one that ended there.
    const int last = _movie->numFrames() - 1;
    if (_movie->currentFrame() != last) _movie->goToAndStop(last);
    _movie->stop();
    if (_repeatCount <= 0) {
        const auto& clock = EngineVars::sceneJuggler;
        if (!clock) return;
        std::weak_ptr<Animation> self = weak_from_this();
        pendingPlay_ = clock->delayedCall(
            [self] {
                if (auto a = self.lock()) a->play();
            },
            qx::QXMath::randomNum(_delayMin, _delayMax));
        return;
    }
    _movie->setVisible(false);
    dispatchEventWith(EVENT_ANIMATION_COMPLETE);
}
