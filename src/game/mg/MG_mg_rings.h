#pragma once
// The "mg_rings" lock: rings spun to scrambled angles; each tap turns one ring by a fixed
// step, and the lock opens when every ring stands upright again.
#include <memory>
#include <numbers>
#include <vector>

#include "mg/MGAbstractSkipCat.h"

namespace platform::anim {
class Movie;
}

class MG_mg_rings : public MGAbstractSkipCat {
public:
    static constexpr double rotaAngleEasy = std::numbers::pi / 2;
    static constexpr double rotaAngleHard = std::numbers::pi / 4;

    MG_mg_rings();
    ~MG_mg_rings() override;

    void setDifficulty(bool difficultyNormal) override;
    void destructor() override;

    // Read-only views for a player driving the game from outside (the headless runs).
    const std::vector<std::shared_ptr<platform::DisplayObject>>& rings() const { return ringsArr; }
    bool acceptsTouches() const { return isClickable; }

protected:
    void getStage();
    void shuffle();
    void onTouch(platform::Event& event);
    // The top-most ring within the hit radius of the release point; none when missed.
    std::shared_ptr<platform::DisplayObject> getRingUnderMouse() const;
    void arrowShowAt(const std::shared_ptr<platform::DisplayObject>& ring);
    void rotationEnd();
    void checkAllRight();
    void endGame();
    void showSolution();

    // The rings, the one drawn on top first.
    std::vector<std::shared_ptr<platform::DisplayObject>> ringsArr;
    double rotaAngle = rotaAngleEasy;
    double radius2 = 10000;
    std::shared_ptr<platform::DisplayObjectContainer> ringGroup;
    std::shared_ptr<platform::anim::Movie> arrow;
    std::shared_ptr<platform::anim::Movie> doneAnimation;

private:
    void slideAway();

    platform::ListenerId touchListener_ = 0;
    platform::ListenerId doneListener_ = 0;
    bool ended_ = false;
};
