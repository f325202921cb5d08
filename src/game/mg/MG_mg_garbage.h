#pragma once
// The "mg_garbage" board: a ball steered cell by cell from the top-left to the
// bottom-right corner of a 12 by 12 board while rotors swing their arms twice by 45
// degrees after every move; an arm tip in the ball's cell knocks it back to the start.
#include <memory>
#include <optional>
#include <vector>

#include "mg/MGAbstractSkipCat.h"
#include "platform/geom/Rect.h"

namespace platform {
class ParticleSystem;
struct ParticleSettings;
namespace anim {
class Movie;
}
}  // namespace platform

class MG_mg_garbage : public MGAbstractSkipCat {
public:
    using Cell = std::pair<int, int>;

    MG_mg_garbage();
    ~MG_mg_garbage() override;

    void setDifficulty(bool difficultyNormal) override;
    void destructor() override;

    // The cell of a board point, numbered from 1; none on a negative number.
    static std::optional<Cell> cellOf(double x, double y);
    // The arrow's turn, in eighths of a full turn, for a direction in degrees.
    static int aimIndex(double degrees);
    // The ball's tail as the game configures it.
    static platform::ParticleSettings tailSettings();

    // Read-only views for whoever plays the game from outside (the scripted runs).
    bool acceptsTouches() const { return isClickable && !_isPaused && !_isSkipped && board != nullptr; }
    std::optional<Cell> currentBallCell() const { return ball ? ballCell() : std::nullopt; }
    const std::vector<std::shared_ptr<platform::DisplayObject>>& rotorPieces() const { return rotors; }
    platform::Point boardOrigin() const { return boardShift; }

protected:
    void getStage();
    void reset();
    void resetDone();
    void onTouch(platform::Event& event);
    void updateArrowRotation(double dx, double dy);
    std::optional<Cell> getCellUnderMouse() const;
    bool isTurnAllowed(const std::optional<Cell>& target) const;
    void moveTo(const Cell& target);
    void turnRotors();
    // `fromSolution`: the check that ends the skip's solution.
    void checkAllRight(bool fromSolution = false);
    bool isCellCollidingWithRotor(const Cell& cell) const;
    std::optional<Cell> ballCell() const;
    void gameLost();
    void gameWin();
    void finishMg();
    void showSolution();
    void turnRotorsBack(double seconds, bool randomExtra);

    double boardCellSize = 50;
    platform::Point boardCellsCount{12, 12};
    platform::Point playerStart{0, 0};
    platform::Point playerEnd{12, 12};
    platform::Point boardShift{0, 0};
    std::vector<std::shared_ptr<platform::DisplayObject>> rotors;
    std::vector<double> rotorsStartPositions;
    bool firstTurn = false;
    std::shared_ptr<platform::DisplayObject> ball;
    std::shared_ptr<platform::anim::Movie> arrow;
    std::shared_ptr<platform::DisplayObject> arrowTip;
    std::shared_ptr<platform::DisplayObjectContainer> board;
    std::shared_ptr<platform::ParticleSystem> tail;

private:
    platform::ListenerId touchListener_ = 0;
    bool won_ = false;
};
