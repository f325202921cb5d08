/*
 * Runs a lock of rings that opens when all of them stand at rotation 0. After a short delay
 * getStage picks the rings of the difficulty and shuffle spins them; from then on each tap turns
 * one ring by rotaAngle, and checkAllRight either hands control back or calls endGame. isClickable
 * is off during a turn and back on only after that check. The end plays the closing animation,
 * slides the pieces aside and reports the game as done.
 */
#include "mg/MG_mg_rings.h"

#include <algorithm>

#include "platform/anim/Movie.h"
#include "platform/anim/Transitions.h"
#include "platform/input/TouchEvent.h"
#include "qx/QXGeom.h"
#include "qx/QXMath.h"
#include "qx/debug/Trace.h"

using platform::Transitions;
using platform::anim::Movie;

namespace {
const std::string SND_BEGIN = "snd_sclpt_MGworkshop_begin.mp3";
const std::string SND_CLICK = "snd_sclpt_MGworkshop_click.mp3";
const std::string SND_DONE = "snd_sclpt_MGworkshop_done.mp3";
constexpr double TURN_TIME = 0.3;
constexpr double SLIDE = 100;
}  // namespace

MG_mg_rings::MG_mg_rings() { showSolutionFunc = [this] { showSolution(); }; }

MG_mg_rings::~MG_mg_rings() = default;

void MG_mg_rings::setDifficulty(bool difficultyNormal) {
    MGAbstractSkipCat::setDifficulty(difficultyNormal);
    delayedCall([this] { getStage(); }, 0.1);
}

void MG_mg_rings::getStage() {
    doneAnimation = std::dynamic_pointer_cast<Movie>(getChildByName("i_done_animation"));
    if (doneAnimation) {
        // Held on frame 0 until endGame plays it up to its last frame.
        doneAnimation->setStopFrame(doneAnimation->numFrames() - 1);
        doneAnimation->goToAndStop(0);
    }
    auto easy = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(getChildByName("i_easy"));
    auto hard = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(getChildByName("i_hard"));
    if (_difficultyNormal) {
        // Only one group stays in the display. The hard one also brings its own turning step,
        // which shuffle and onTouch both use.
        ringGroup = hard;
        if (easy) removeChild(easy.get(), true);
        rotaAngle = rotaAngleHard;
    } else {
        ringGroup = easy;
        if (hard) removeChild(hard.get(), true);
    }
    if (ringGroup) ringsArr.assign(ringGroup->children().begin(), ringGroup->children().end());
    // The last child now comes first, so getRingUnderMouse prefers it where the circles of two
    // rings overlap.
    std::reverse(ringsArr.begin(), ringsArr.end());
    arrow = std::dynamic_pointer_cast<Movie>(getChildByName("mc_arrow_animated"));
    if (arrow) {
        arrow->setVisible(true);
        if (arrow->numFrames() > 1) arrow->goToAndPlay(1);
    }
    if (ringsArr.empty()) {
        // Nothing to turn: the player can only skip.
        qx::debug::_trace("mg_rings: the library has no rings for this difficulty");
        return;
    }
    shuffle();
    touchListener_ = addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });
}

void MG_mg_rings::shuffle() {
    playSound(SND_BEGIN);
    for (std::size_t i = 1; i < ringsArr.size(); ++i) {
        // k from 0 to 4, alike.
        const int k = std::min(4, qx::QXMath::randomInt(0, 5));
        // Each ring stops at a whole number of steps, so taps of the same step can bring it
        // upright.
        juggler()
            ->tween(ringsArr[i], 0.8 + qx::QXMath::randomNum(0, 1), Transitions::easeOutBounce)
            ->animate("rotation", k * rotaAngle);
    }
    // Ring 0 lands last and a quarter turn off upright, so the lock never starts open.
    auto last = juggler()->tween(ringsArr[0], 1.9, Transitions::easeOutBounce);
    // 450 degrees is one full turn plus 90. The 1.9 seconds outlast the other rings, which take
    // 0.8 plus up to 1, so the check runs when all are still.
    last->animate("rotation", 450 * std::numbers::pi / 180);
    last->onComplete = [this] { checkAllRight(); };
}

void MG_mg_rings::onTouch(platform::Event& event) {
    if (!isClickable || _isPaused || _isSkipped) return;
    auto* touch = event.as<platform::TouchEvent>();
    // The tracker has stored the press and the release for this very event.
    if (!touch || !touch->getTouch(this, platform::TouchPhase::ENDED)) return;
    if (!isTapSingle()) return;
    auto ring = getRingUnderMouse();
    arrowShowAt(ring);
    if (!ring) return;
    playSound(SND_CLICK);
    // Off until rotationEnd. A second tap during the turn would add its step to a half-way angle
    // and leave the ring off the grid of steps.
    isClickable = false;
    auto turn = juggler()->tween(ring, TURN_TIME, Transitions::easeOutBounce);
    turn->animate("rotation", ring->rotation() + rotaAngle);
    turn->onComplete = [this] { rotationEnd(); };
    if (arrow) juggler()->tween(arrow, 0.4)->fadeTo(0);
}

// Distances are compared as squares with radius2, and the first match in the order of ringsArr
// wins.
std::shared_ptr<platform::DisplayObject> MG_mg_rings::getRingUnderMouse() const {
    for (const auto& ring : ringsArr)
        if (qx::QXGeom::distanceSquare(ring->x(), ring->y(), touchEndPt.x, touchEndPt.y) < radius2) return ring;
    return nullptr;
}

void MG_mg_rings::arrowShowAt(const std::shared_ptr<platform::DisplayObject>& ring) {
    if (!arrow) return;
    // The fade-out of an earlier tap may still be running and would go on pulling the alpha to 0.
    // A tap beside the rings hides the arrow.
    juggler()->removeTweens(arrow.get());
    if (!ring) {
        arrow->setVisible(false);
        return;
    }
    arrow->setVisible(true);
    arrow->setAlpha(1);
    arrow->setPosition(ring->x(), ring->y());
}

void MG_mg_rings::rotationEnd() { checkAllRight(); }

void MG_mg_rings::checkAllRight() {
    // The comparison is exact, so a ring even slightly off keeps the lock closed. An empty list
    // would pass, but getStage returns before the shuffle in that case.
    const bool upright = std::all_of(ringsArr.begin(), ringsArr.end(), [](const auto& r) { return r->rotation() == 0; });
    if (upright) endGame();
    else isClickable = true;
}

void MG_mg_rings::endGame() {
    // Both a solved lock and the shown solution lead here; the flag lets the ending run once.
    if (ended_) return;
    ended_ = true;
    isClickable = false;
    playSound(SND_DONE);
    if (arrow) arrow->setVisible(false);
    if (touchListener_) removeEventListener(platform::TouchEvent::TOUCH, touchListener_);
    touchListener_ = 0;
    // With fewer than two frames there is nothing to play, so the slide follows without waiting
    // for LAST_FRAME.
    if (!doneAnimation || doneAnimation->numFrames() < 2) {
        slideAway();
        return;
    }
    doneListener_ = doneAnimation->addEventListener(Movie::LAST_FRAME, [this](platform::Event&) {
        // Removed at the first report, so the slide starts only once.
        if (doneListener_) doneAnimation->removeEventListener(Movie::LAST_FRAME, doneListener_);
        doneListener_ = 0;
        slideAway();
    });
    doneAnimation->goToAndPlay(0);
}

// The animation and the rings move 100 to the left together, and the end of the rings' tween
// reports the game as done. Without a ring group it is reported at once.
void MG_mg_rings::slideAway() {
    if (doneAnimation) {
        doneAnimation->stop();
        juggler()->tween(doneAnimation, 1)->animate("x", doneAnimation->x() - SLIDE);
    }
    if (!ringGroup) {
        handleClickDone(nullptr);
        return;
    }
    auto slide = juggler()->tween(ringGroup, 1);
    slide->animate("x", ringGroup->x() - SLIDE);
    slide->onComplete = [this] { handleClickDone(nullptr); };
}

void MG_mg_rings::showSolution() {
    if (ringsArr.empty()) {
        handleClickDone(nullptr);
        return;
    }
    // A turn or shuffle still running would compete for the rotation, and its callback would check
    // the rings before the solution is in place.
    for (const auto& ring : ringsArr) juggler()->removeTweens(ring.get());
    for (std::size_t i = 1; i < ringsArr.size(); ++i)
        juggler()
            ->tween(ringsArr[i], 0.8 + qx::QXMath::randomNum(0, 1), Transitions::easeOutBounce)
            ->animate("rotation", 0);
    // Ring 0 again takes the longest, so its end stands for all the rings.
    auto last = juggler()->tween(ringsArr[0], 1.9, Transitions::easeOutBounce);
    last->animate("rotation", 0);
    last->onComplete = [this] { endGame(); };
}

// Tweens are removed before the lists and pointers are emptied, since they are looked up by
// object.
void MG_mg_rings::destructor() {
    if (isDestroyed) return;
    for (const auto& ring : ringsArr) juggler()->removeTweens(ring.get());
    ringsArr.clear();
    if (arrow) {
        arrow->stop();
        juggler()->removeTweens(arrow.get());
    }
    isClickable = false;
    if (touchListener_) removeEventListener(platform::TouchEvent::TOUCH, touchListener_);
    touchListener_ = 0;
    if (doneAnimation) {
        doneAnimation->stop();
        if (doneListener_) doneAnimation->removeEventListener(Movie::LAST_FRAME, doneListener_);
    }
    doneListener_ = 0;
    doneAnimation.reset();
    ringGroup.reset();
    arrow.reset();
    MGAbstractSkipCat::destructor();
}
