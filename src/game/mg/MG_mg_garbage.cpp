/*
 * Runs a puzzle in which a ball steps over a grid of 50-unit cells while rotors turn after each
 * step. getStage() prepares the board and reset() rolls the ball in; resetDone() then opens
 * touches. A touch aims the arrow, and its release leads through moveTo() to turnRotors() and
 * checkAllRight(), which run twice per step, with firstTurn marking the first half. A rotor tip on
 * the ball's cell sends the game back to reset(); the end cell after the second half wins.
 * isClickable stays false from the start of a move until the board is at rest again.
 */
#include "mg/MG_mg_garbage.h"

#include <cmath>
#include <numbers>

#include "platform/anim/Library.h"
#include "platform/anim/Movie.h"
#include "platform/anim/Transitions.h"
#include "platform/input/TouchEvent.h"
#include "platform/particles/ParticleSettings.h"
#include "platform/particles/ParticleSystem.h"
#include "qx/QXMath.h"
#include "qx/debug/Trace.h"

using platform::Transitions;
using platform::anim::Movie;

namespace {
const std::string SND_START = "snd_ghs_garbageMG_start.mp3";
const std::string SND_MOVE = "snd_ghs_garbageMG_move.mp3";
const std::string SND_RESTART = "snd_ghs_garbageMG_restart.mp3";
const std::string SND_WIN = "snd_ghs_garbageMG_win.mp3";
constexpr double kPi = std::numbers::pi;
constexpr double DEG = kPi / 180;
const std::string TIP = "spr_arrow_tip";

// Halves go up for negative values too: -2.5 gives -2, where std::round would give -3.
double roundHalfUp(double v) { return std::floor(v + 0.5); }
}  // namespace

MG_mg_garbage::MG_mg_garbage() { showSolutionFunc = [this] { showSolution(); }; }

MG_mg_garbage::~MG_mg_garbage() = default;

// Cells count from 1, and a right or lower edge belongs to the cell before it: 50 gives 1, 51
// gives 2. The strip above -50 up to 0 is cell 0, so the ball's waiting place (-25, 25) is cell
// (0, 1). At -50 or below there is no cell.
std::optional<MG_mg_garbage::Cell> MG_mg_garbage::cellOf(double x, double y) {
    const int c = int(std::ceil(x / 50)), r = int(std::ceil(y / 50));
    if (c < 0 || r < 0) return std::nullopt;
    return Cell{c, r};
}

// Index k covers the angles above 45k - 33.75 up to 45k + 11.25 degrees: 11 gives 0, 12 gives 1,
// and -34 gives -1.
int MG_mg_garbage::aimIndex(double degrees) { return int(std::ceil((degrees - 11.25) / 45)); }

platform::ParticleSettings MG_mg_garbage::tailSettings() {
    platform::ParticleSettings s;
    s.emitterType = platform::ParticleSettings::EmitterType::Gravity;
    s.speed = 110, s.speedVariance = 40;
    // Lives range from 0.2 to 1 second, so the trail outlasts the 0.2-second burst of a move.
    s.lifespan = 0.6f, s.lifespanVariance = 0.4f;
    s.angle = 270, s.angleVariance = 360;
    s.gravityX = 0, s.gravityY = -150;
    s.radialAcceleration = 0, s.radialAccelVariance = 0;
    s.tangentialAcceleration = 0, s.tangentialAccelVariance = 0;
    s.startColor = {0.59f, 0.31f, 0.93f, 0.6f};
    s.startColorVariance = {};
    s.finishColor = {1.00f, 0.31f, 0.96f, 0.0f};
    s.finishColorVariance = {};
    s.maxParticles = 400;
    s.startSize = 43, s.startSizeVariance = 11.4f;
    s.finishSize = 3, s.finishSizeVariance = 2;
    s.duration = -1;
    s.blendFuncSource = 770, s.blendFuncDestination = 1;
    s.sourceVarianceX = s.sourceVarianceY = 0;
    s.maxRadius = 100, s.maxRadiusVariance = 0, s.minRadius = 0;
    s.rotationStart = s.rotationStartVariance = 0;
    s.rotationEnd = s.rotationEndVariance = 0;
    s.rotatePerSecond = s.rotatePerSecondVariance = 0;
    return s;
}

void MG_mg_garbage::setDifficulty(bool difficultyNormal) {
    MGAbstractSkipCat::setDifficulty(difficultyNormal);
    delayedCall([this] { getStage(); }, 0.01);
}

void MG_mg_garbage::getStage() {
    std::shared_ptr<platform::Texture> texture;
    if (library && !library->isDisposed()) texture = library->getImageTexture("mc_ball");
    tail = std::make_shared<platform::ParticleSystem>(tailSettings(), texture);
    tail->setTouchable(false);
    ball = getChildByName("i_mc_ball");
    arrow = std::dynamic_pointer_cast<Movie>(getChildByName("i_arrow"));
    arrowTip = arrow ? arrow->getChildByName(TIP) : nullptr;
    if (arrowTip) arrowTip->setVisible(false);
    auto easy = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(getChildByName("i_rotors_easy"));
    auto hard = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(getChildByName("i_rotors_hard"));
    board = _difficultyNormal ? hard : easy;
    if (auto other = _difficultyNormal ? easy : hard) removeChild(other.get(), true);
    if (!board || !ball || !arrow || !arrowTip) {
        qx::debug::_trace("mg_garbage: the library lacks the board, the ball or the arrow; the game waits for the skip");
        // A null board is the sign by which showSolution() ends the game at once.
        board.reset();
        return;
    }
    // Every child of the board is taken as a rotor, so this must run before the tail, ball and
    // arrow are added to it. Rotors are centred in their cells: an x of 130 lies in column 3 and
    // becomes 125.
    for (const auto& rotor : board->children()) {
        rotors.push_back(rotor);
        const auto cell = cellOf(rotor->x(), rotor->y());
        if (cell) rotor->setPosition(float(50 * cell->first - 25), float(50 * cell->second - 25));
        // The library keeps a rotor's start turn as its skew.
        rotor->setRotation(rotor->skewX());
        rotor->setSkewX(0);
        rotor->setSkewY(0);
        // Read back from the rotor, not from the skew, because turnRotorsBack() compares it with
        // rotation() for exact equality.
        rotorsStartPositions.push_back(rotor->rotation());
        if (auto c = rotor->asContainer())
            for (const auto& child : c->children())
                if (child->name().find(TIP) != std::string::npos) child->setVisible(false);
    }
    boardShift = {board->x(), board->y()};
    ball->removeFromParent();
    arrow->removeFromParent();
    // The tail and ball go below the rotors and the arrow on top. Their positions now count in the
    // board's coordinates, as cellOf() expects.
    board->addChildAt(tail, 0);
    board->addChildAt(ball, 1);
    board->addChild(arrow);
    juggler()->add(tail);
    arrow->addToClock(juggler());
    touchListener_ = addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });
    isClickable = false;
    reset();
}

// Used for the start and after a loss. The rotors need at most 0.8 seconds and the ball 1.3, so
// the rotors are back in place before resetDone() opens touches.
void MG_mg_garbage::reset() {
    playSound(SND_START);
    arrow->setAlpha(0);
    ball->setPosition(-25, 25);
    auto roll = juggler()->tween(ball, 1.3, Transitions::easeInOut);
    roll->moveTo(25, 25);
    roll->onComplete = [this] { resetDone(); };
    turnRotorsBack(0.5, true);
}

void MG_mg_garbage::turnRotorsBack(double seconds, bool randomExtra) {
    for (std::size_t i = 0; i < rotors.size(); ++i) {
        if (rotors[i]->rotation() == rotorsStartPositions[i]) continue;
        juggler()->removeTweens(rotors[i].get());
        const double t = seconds + (randomExtra ? qx::QXMath::randomNum(0, 0.3) : 0);
        juggler()->tween(rotors[i], t, Transitions::easeInOut)->animate("rotation", rotorsStartPositions[i]);
    }
}

void MG_mg_garbage::resetDone() {
    if (_isSkipped) return;
    isClickable = true;
}

void MG_mg_garbage::updateArrowRotation(double dx, double dy) {
    arrow->setPosition(ball->x(), ball->y());
    const double degrees = std::atan2(dy, dx) / DEG;
    arrow->setRotation(45 * aimIndex(degrees) * DEG);
}

void MG_mg_garbage::onTouch(platform::Event& event) {
    if (!isClickable || _isPaused || _isSkipped) return;
    auto* touch = event.as<platform::TouchEvent>();
    if (!touch) return;
    // A drag aims by its direction from where the touch began, while the first touch aims from the
    // ball towards the finger. Both come before the ENDED branch, which reads the resulting arrow.
    if (touch->getTouch(this, platform::TouchPhase::MOVED))
        updateArrowRotation(touchMovePt.x - touchBeganPt.x, touchMovePt.y - touchBeganPt.y);
    if (touch->getTouch(this, platform::TouchPhase::BEGAN)) {
        updateArrowRotation(touchBeganPt.x - boardShift.x - ball->x(), touchBeganPt.y - boardShift.y - ball->y());
        juggler()->removeTweens(arrow.get());
        juggler()->tween(arrow, 0.3, Transitions::easeOut)->fadeTo(0.6);
    }
    if (touch->getTouch(this, platform::TouchPhase::ENDED)) {
        juggler()->removeTweens(arrow.get());
        juggler()->tween(arrow, 0.2, Transitions::easeIn)->fadeTo(0);
        const auto target = getCellUnderMouse();
        if (isTurnAllowed(target)) moveTo(*target);
    }
}

// The cell is the one under the arrow's hidden tip, not under the finger, so the length of a drag
// has no effect.
std::optional<MG_mg_garbage::Cell> MG_mg_garbage::getCellUnderMouse() const {
    const auto at = arrowTip->localToGlobal({0, 0});
    return cellOf(at.x - board->x(), at.y - board->y());
}

std::optional<MG_mg_garbage::Cell> MG_mg_garbage::ballCell() const { return cellOf(ball->x(), ball->y()); }

// From (1, 1) the diagonal (2, 2) is allowed if no tip is there now; (3, 1) is too far and (0, 1)
// off the board.
bool MG_mg_garbage::isTurnAllowed(const std::optional<Cell>& target) const {
    if (!target) return false;
    const auto [c, r] = *target;
    if (c < 1 || r < 1 || c > int(boardCellsCount.x) || r > int(boardCellsCount.y)) return false;
    const auto own = ballCell();
    if (!own) return false;
    if (std::abs(c - own->first) > 1 || std::abs(r - own->second) > 1) return false;
    if (*target == *own) return false;
    return !isCellCollidingWithRotor(*target);
}

void MG_mg_garbage::moveTo(const Cell& target) {
    playSound(SND_MOVE);
    isClickable = false;
    firstTurn = true;
    const double x = 50.0 * target.first - 25, y = 50.0 * target.second - 25;
    auto move = juggler()->tween(ball, 0.2, Transitions::easeInOut);
    move->moveTo(x, y);
    move->onComplete = [this] { turnRotors(); };
    tail->setEmitterPosition(ball->x(), ball->y());
    tail->start(0.2);
    // Moves the emitter with the ball's own time and easing, so the trail starts at the ball
    // throughout the step.
    auto follow = juggler()->tween(nullptr, 0.2, Transitions::easeInOut);
    follow->animate([this] { return double(tail->emitterX()); }, [this](double v) { tail->setEmitterX(float(v)); }, x);
    follow->animate([this] { return double(tail->emitterY()); }, [this](double v) { tail->setEmitterY(float(v)); }, y);
    follow->setKey(tail.get());
}

// Turns each rotor back by one 45-degree step and snaps it to a multiple of 45, so small errors do
// not add up: 90 goes to 45, and 44.9 goes to 0. The easing in and then out joins the two halves
// of a step.
void MG_mg_garbage::turnRotors() {
    const auto transition = firstTurn ? Transitions::easeIn : Transitions::easeOut;
    for (std::size_t i = 0; i < rotors.size(); ++i) {
        const double a = rotors[i]->rotation() / DEG;
        const double target = 45 * roundHalfUp(a / 45 - 1) * DEG;
        // Rotor 0 finishes last: its end runs the check with every rotor at rest.
        auto turn = juggler()->tween(rotors[i], i == 0 ? 0.2001 : 0.2, transition);
        turn->animate("rotation", target);
        if (i == 0) turn->onComplete = [this] { checkAllRight(); };
    }
    // With no rotor there is no tween to call the check, and the step would never end.
    if (rotors.empty()) checkAllRight();
}

bool MG_mg_garbage::isCellCollidingWithRotor(const Cell& cell) const {
    for (const auto& rotor : rotors) {
        const auto* c = rotor->asContainer();
        if (!c) continue;
        for (const auto& child : c->children()) {
            if (child->name().find(TIP) == std::string::npos) continue;
            const auto at = child->localToGlobal({0, 0});
            const auto tipCell = cellOf(at.x - boardShift.x, at.y - boardShift.y);
            if (tipCell && *tipCell == cell) return true;
        }
    }
    return false;
}

void MG_mg_garbage::checkAllRight(bool fromSolution) {
    // After a skip only the solution decides: a move still in flight neither loses nor turns on.
    if (_isSkipped && !fromSolution) return;
    if (won_) return;
    if (fromSolution) {
        gameWin();
        return;
    }
    const auto own = ballCell();
    // Tested before the end cell, so a tip on that cell still loses, and after the first half turn
    // as well as the second.
    if (own && isCellCollidingWithRotor(*own)) {
        gameLost();
        return;
    }
    if (firstTurn) {
        firstTurn = false;
        turnRotors();
        return;
    }
    if (own && own->first == int(playerEnd.x) && own->second == int(playerEnd.y)) {
        gameWin();
        return;
    }
    isClickable = true;
}

void MG_mg_garbage::gameLost() {
    firstTurn = false;
    // The burst must be placed before reset() takes the ball back to its waiting place.
    tail->setEmitterPosition(ball->x(), ball->y());
    tail->start(0.4);
    playSound(SND_RESTART);
    reset();
}

void MG_mg_garbage::gameWin() {
    won_ = true;
    isClickable = false;
    playSound(SND_WIN);
    auto roll = juggler()->tween(ball, 1.5, Transitions::easeInOut);
    roll->moveTo(ball->x() + 100, ball->y());
    roll->onComplete = [this] { finishMg(); };
}

void MG_mg_garbage::finishMg() { handleClickDone(nullptr); }

void MG_mg_garbage::showSolution() {
    if (touchListener_) removeEventListener(platform::TouchEvent::TOUCH, touchListener_);
    touchListener_ = 0;
    if (!board) {
        handleClickDone(nullptr);
        return;
    }
    // Whatever turn was under way, the solution's check is the last word.
    firstTurn = false;
    // Removing the rotors' and the ball's tweens also drops their callbacks, so no old turn, check
    // or resetDone() cuts in. The ball then goes straight to the end cell, and checkAllRight(true)
    // skips the collision test.
    for (const auto& rotor : rotors) juggler()->removeTweens(rotor.get());
    turnRotorsBack(0.5, false);
    juggler()->removeTweens(ball.get());
    auto move = juggler()->tween(ball, 1.5, Transitions::easeInOut);
    move->moveTo(50 * playerEnd.x - 25, 50 * playerEnd.y - 25);
    move->onComplete = [this] { checkAllRight(true); };
    if (mcCatSolution) juggler()->tween(mcCatSolution, 1.5)->fadeTo(0);
}

void MG_mg_garbage::destructor() {
    if (isDestroyed) return;
    if (touchListener_) removeEventListener(platform::TouchEvent::TOUCH, touchListener_);
    touchListener_ = 0;
    if (tail) tail->stop(true);
    arrowTip.reset();
    tail.reset();
    ball.reset();
    arrow.reset();
    board.reset();
    rotors.clear();
    rotorsStartPositions.clear();
    // The base comes last, after the listener is gone and the pieces are released.
    MGAbstractSkipCat::destructor();
}
