/*
 * Runs the lock from touches: the bars start on random frames, each finished touch on a bar turns
 * it by one frame, and the resulting frame numbers are compared with the code taken from the art.
 * A match ends the listening and sends the event. Setup throws if the movie, a bar or the code is
 * missing.
 */
#include "Interactive/InteractiveGlassSafe.h"

#include <stdexcept>

#include "platform/input/TouchEvent.h"
#include "qx/QXMath.h"

using platform::anim::Movie;

void InteractiveGlassSafe::initialize(const qx::Value& obj, bool) {
    movie_ = std::dynamic_pointer_cast<Movie>(obj.as<platform::DisplayObject>());
    if (!movie_) throw std::runtime_error("SAFE: the art is no movie");
    for (int i = 0; i < 3; ++i) {
        bars_[i] = std::dynamic_pointer_cast<Movie>(movie_->getChildByName("i_codebar_" + std::to_string(i)));
        if (!bars_[i]) throw std::runtime_error("SAFE: no code bar i_codebar_" + std::to_string(i));
    }
    // The last frame is never a start frame: the upper bound is never drawn.
    const int n = bars_[0]->numFrames();
    maxStartFrame_ = n - 2;
    for (auto& bar : bars_) {
        // Makes the bar itself the touch target instead of the art inside it, which onTouch()
        // relies on when it compares pointers.
        bar->setTouchGroup(true);
        int frame = qx::QXMath::randomInt(0, n - 1);
        // The draw is based on bar 0, so a shorter bar is held to its own last frame: a draw of 7
        // on a bar of 5 frames gives 4.
        bar->goToAndStop(std::min(frame, bar->numFrames() - 1));
    }
    auto first = movie_->getChildAt(0);
    const std::string name = first ? first->name() : "";
    if (name.find("i_code_") == std::string::npos) {
        // Inert: it keeps nothing of the art.
        movie_.reset();
        bars_ = {};
        throw std::runtime_error("SAFE CODE NOT SET!");
    }
    // The prefix has 7 characters, so "i_code_472" leaves "472".
    code_ = name.substr(7);
    listener_ = movie_->addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });
}

// Bars on frames 4, 7 and 2 read "472".
std::string InteractiveGlassSafe::currentCode() const {
    std::string code;
    for (const auto& bar : bars_)
        if (bar) code += std::to_string(bar->currentFrame());
    return code;
}

void InteractiveGlassSafe::onTouch(platform::Event& raw) {
    auto* e = raw.as<platform::TouchEvent>();
    if (!e || !movie_ || isDestroyed) return;
    if (const auto* began = e->getTouch(movie_.get(), platform::TouchPhase::BEGAN)) {
        // Kept until the touch ends, as the swipe direction needs both points and they usually
        // arrive in separate events.
        auto p = began->getLocation(movie_.get());
        touchBeganPt = {p.x, p.y};
    }
    const auto* ended = e->getTouch(movie_.get(), platform::TouchPhase::ENDED);
    if (!ended || !ended->target) return;
    auto p = ended->getLocation(movie_.get());
    touchEndPt = {p.x, p.y};
    if (ended->target->name().find("i_codebar_") == std::string::npos) return;
    std::shared_ptr<Movie> bar;
    for (const auto& b : bars_)
        if (b.get() == ended->target.get()) bar = b;
    if (!bar) return;
    // Up turns back, down (or a tap in place) turns on; both wrap.
    if (touchBeganPt.y > touchEndPt.y)
        bar->prevFrame();
    else
        bar->nextFrame();
    // Checked only after a turn, so a matching start position does not open the safe by itself.
    // Listening stops before the event goes out, so no further touch can turn a bar or send it
    // twice.
    if (currentCode() == code_) {
        stopListening();
        sendExternalEvent(EVENT_CORRECT);
    }
}

void InteractiveGlassSafe::stopListening() {
    if (movie_ && listener_) movie_->removeEventListener(platform::TouchEvent::TOUCH, listener_);
    listener_ = 0;
}

InteractiveGlassSafe::~InteractiveGlassSafe() {
    if (!isDestroyed) InteractiveGlassSafe::destructor();
}

void InteractiveGlassSafe::destructor() {
    // Needs movie_, so it has to run before the pointer is released.
    stopListening();
    movie_.reset();
    bars_ = {};
    InteractiveAbstractClass::destructor();
}
