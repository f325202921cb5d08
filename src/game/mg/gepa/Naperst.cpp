#include "mg/gepa/Naperst.h"

#include <any>
#include <string>

#include "platform/anim/Movie.h"

using platform::anim::Movie;

Naperst::Naperst(std::shared_ptr<Movie> m) : movie(std::move(m)) {
    labelListener_ = movie->addEventListener(Movie::LABEL_PASSED, [this](platform::Event& e) { onLabel(e); });
    movie->goToAndStop(0);
    // A touch on any of its pictures is a touch on the thimble.
    movie->setTouchGroup(true);
}

Naperst::~Naperst() = default;

void Naperst::reset() {
    isCoin = false;
    resetAnimation();
}

void Naperst::resetAnimation() {
    if (movie) movie->goToAndStop(0);
}

void Naperst::putCoin() {
    isCoin = true;
    if (movie) movie->goToAndPlay(0);
}

void Naperst::showCoin() {
    if (movie) movie->goToAndPlay(isCoin ? FRAME_LIFT_COIN : FRAME_LIFT_EMPTY);
    isCoin = false;
}

void Naperst::onLabel(platform::Event& event) {
    const auto* label = std::any_cast<std::string>(&event.data());
    if (!movie || (label && *label == Movie::FIRST_FRAME_LABEL)) return;
    // Each segment ends at the next label.
    movie->stop();
    // A tick that lands past the coin frame sends nothing; the turn's fallback starts it.
    if (isCoin && movie->currentFrame() == FRAME_COIN_PUT) {
        platform::Event coin(EVT_COIN);
        dispatchEvent(coin);
    }
}

void Naperst::dispose() {
    if (movie && labelListener_) movie->removeEventListener(Movie::LABEL_PASSED, labelListener_);
    labelListener_ = 0;
    movie.reset();
}

float Naperst::x() const { return movie ? movie->x() : 0; }
float Naperst::y() const { return movie ? movie->y() : 0; }
void Naperst::setX(float v) {
    if (movie) movie->setX(v);
}
void Naperst::setY(float v) {
    if (movie) movie->setY(v);
}
