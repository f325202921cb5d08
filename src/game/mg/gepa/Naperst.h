#pragma once
// One thimble: its movie (coin put on 0-29, lifted empty from 30, lifted over the coin
// from 60) and whether the coin lies under it.
#include <memory>

#include "platform/events/EventDispatcher.h"

namespace platform::anim {
class Movie;
}

class Naperst : public platform::EventDispatcher {
public:
    // Sent when the coin has been put: the movie stopped on frame 29.
    static inline const std::string EVT_COIN = "COIN";
    static constexpr int FRAME_COIN_PUT = 29;
    static constexpr int FRAME_LIFT_EMPTY = 30;
    static constexpr int FRAME_LIFT_COIN = 60;

    explicit Naperst(std::shared_ptr<platform::anim::Movie> movie);
    ~Naperst() override;

    void reset();
    void resetAnimation();
    void putCoin();
    void showCoin();
    void dispose();

    float x() const;
    float y() const;
    void setX(float v);
    void setY(float v);

    std::shared_ptr<platform::anim::Movie> movie;
    bool isCoin = false;

private:
    void onLabel(platform::Event& event);

    platform::ListenerId labelListener_ = 0;
};
