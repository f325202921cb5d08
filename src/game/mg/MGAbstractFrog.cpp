/*
 * Runs a shooting game on two listeners: a touch release aims the frog and fires the tongue, and
 * the frame handler then either advances the tongue or turns the rings and the frog. The flags
 * isTongueOut and isTongueOutWithSpider decide which branch a frame takes, and the list of spiders
 * decides the win, which comes when it is empty. The stage is built by a delayed call after
 * setDifficulty, so spiders and rings are empty until then. A win and a skip both finish through
 * endOnce, the win after the rings fade and the skip after the remaining spiders have been flown
 * off one by one.
 */
#include "mg/MGAbstractFrog.h"

#include <cmath>
#include <numbers>

#include "mg/frog/Spider.h"
#include "platform/anim/Movie.h"
#include "platform/anim/Transitions.h"
#include "platform/display/Image.h"
#include "platform/input/TouchEvent.h"
#include "platform/render/Filters.h"
#include "qx/QXGeom.h"
#include "utils/BakedHalo.h"
#include "qx/QXMath.h"
#include "qx/QXUtils.h"
#include "qx/debug/Trace.h"

using platform::Transitions;
using qx::QXMath;

namespace {
const std::string SND_EAT = "bgn_snd_MGbar_eat_spider.mp3";
const std::string SND_WEB = "bgn_snd_MGbar_hit_web.mp3";
const std::string SND_WIN = "gen_snd_minigame_win.mp3";
constexpr double PI = std::numbers::pi;
constexpr double DEG = PI / 180;
constexpr int CASUAL_SPIDERS_OUT = 3;
constexpr double STRAND_LENGTH = 40;

// Brings an angle in radians into the range from -PI to PI, so that rotations added up frame after
// frame do not grow without bound. For example 350 degrees comes back as -10 degrees.
float wrapAngle(double a) {
    a = std::remainder(a, 2 * PI);
    return float(a);
}

// A null parent, or one that holds no children, gives null, so lookups can be chained without
// testing each step.
std::shared_ptr<platform::DisplayObject> childOf(const std::shared_ptr<platform::DisplayObject>& parent,
                                                 const std::string& name) {
    auto* box = dynamic_cast<platform::DisplayObjectContainer*>(parent.get());
    return box ? box->getChildByName(name) : nullptr;
}

std::shared_ptr<platform::DropShadowFilter> shadow(float distance, float blur, float resolution) {
    return std::make_shared<platform::DropShadowFilter>(distance, 0.785f, 0x000000, 1, blur, resolution);
}

// The first image of a display tree, depth first.
platform::Image* firstImage(platform::DisplayObject* o) {
    if (auto* image = dynamic_cast<platform::Image*>(o)) return image;
    if (auto* box = dynamic_cast<platform::DisplayObjectContainer*>(o))
        for (const auto& c : box->children())
            if (auto* found = firstImage(c.get())) return found;
    return nullptr;
}
}  // namespace

// Replaces the base's solution step, which would send the skip notice at once, with this game's
// own.
MGAbstractFrog::MGAbstractFrog(Look look) : tonguestep(look.tonguestep), look_(std::move(look)) {
    showSolutionFunc = [this] { showSolution(); };
}

MGAbstractFrog::~MGAbstractFrog() = default;

void MGAbstractFrog::missing(const std::string& name) const {
    qx::debug::_trace(look_.id + ": the library has no", name);
}

void MGAbstractFrog::setDifficulty(bool difficultyNormal) {
    MGAbstractSkipCat::setDifficulty(difficultyNormal);
    delayedCall([this] { getStage(); }, 0.1);
}

// The win tween of the rings lasts over a second, and a skip taken during it would start a second
// ending.
void MGAbstractFrog::handleClickSkip(platform::Event* event) {
    if (winning_ || ended_) return;
    MGAbstractSkipCat::handleClickSkip(event);
}

void MGAbstractFrog::getStage() {
    // Builds once. After a skip that came before the stage was built it stays unbuilt:
    // showSolution then finds no rings and eatSpideronSkip no spiders, and the game ends directly.
    if (built_ || _isSkipped) return;
    built_ = true;
    frogMc = getChildByName("i_frog");
    frogMcHead = childOf(frogMc, "i_head");
    if (!frogMc) missing("i_frog");
    if (frogMcHead) frogMcHead->setVisible(false);

    for (int n = 1; n <= 10; ++n) {
        auto movie = std::dynamic_pointer_cast<platform::anim::Movie>(getChildByName("mci_spider_" + std::to_string(n)));
        if (!movie) {
            missing("mci_spider_" + std::to_string(n));
            continue;
        }
        auto spider = std::make_shared<frog::Spider>(movie, look_.spiderRadius, look_.spiderRotaR);
        if (look_.webs) spider->net = getChildByName("i_net_" + std::to_string(n));
        // The spider gets its clock and its net before it starts floating or can be removed.
        spider->juggler = juggler();
        spiders.push_back(spider);
        spider->setNominal();
        spider->startFloating();
    }
    // The shuffle makes the removal below random: with ten spiders found, the casual game drops
    // three from the end and keeps seven.
    qx::QXUtils::shuffleVector(spiders);
    if (!_difficultyNormal)
        for (int i = 0; i < CASUAL_SPIDERS_OUT && !spiders.empty(); ++i) {
            spiders.back()->remove();
            spiders.pop_back();
        }

    ringsContainer = takeRingsContainer();
    for (const char* name : {"i_ring_0", "i_ring_1"}) {
        auto ring = childOf(ringsContainer, name);
        if (!ring) {
            missing(name);
            continue;
        }
        ring->setFilter(shadow(8, 1, 0.3f));
        // A ring's picture only turns: its shadow is drawn once, not blurred again each frame.
        if (auto halo = BakedHalo::replaceFilterOf(ring)) ringShadows_.push_back(halo);
        rings.push_back(ring);
    }

    tongueMc = getChildByName("i_tongue");
    tongueTipMc = childOf(tongueMc, "i_tip");
    tongueLineMc = childOf(tongueMc, "i_line");
    if (!tongueMc || !tongueTipMc || !tongueLineMc) missing("i_tongue with its i_tip and i_line");
    if (tongueMc) {
        // The tongue shares the frog's origin, so copying the frog's rotation in startTongue is
        // enough to aim it.
        if (frogMc) tongueMc->setPosition(frogMc->x(), frogMc->y());
        if (auto* image = firstImage(tongueLineMc.get())) image->setSmoothing(platform::TextureSmoothing::Trilinear);
        tongueMc->setFilter(shadow(4, 0.5f, 0.5f));
        tongueMc->setVisible(false);
        addChild(tongueMc);
    }
    if (frogMc) addChild(frogMc);

    // Children of a ring with "_line" in their name mark the strands. They are hidden and serve as
    // geometry: isLineHit reads their transformation, which follows the ring as it turns.
    for (const auto& ring : rings)
        if (auto* box = dynamic_cast<platform::DisplayObjectContainer*>(ring.get()))
            for (const auto& c : box->children())
                if (c->name().find("_line") != std::string::npos) {
                    c->setVisible(false);
                    hitLines.push_back(c);
                }

    touchListener_ = addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });
    frameListener_ = addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event&) { handleEFrame(); });
    isClickable = true;
    // Without a tongue or spiders there is nothing to play; only the skip ends the game.
    if (!tongueMc || !tongueTipMc || !tongueLineMc || !frogMc) isClickable = false;
}

void MGAbstractFrog::onTouch(platform::Event& event) {
    if (!isClickable || _isPaused || _isSkipped || isDestroyed) return;
    auto* touchEvent = event.as<platform::TouchEvent>();
    if (!touchEvent) return;
    if (const auto* t = touchEvent->getTouch(this, platform::TouchPhase::ENDED)) {
        // Both points are set to the release, because getFrogRotation aims at touchMovePt and the
        // shot must go where the finger left.
        touchEndPt = touchMovePt = t->getLocation(this);
        getFrogRotation();
        startTongue();
    }
}

void MGAbstractFrog::getFrogRotation() {
    if (!frogMc) return;
    // Zero points along positive x and y grows downwards. With the frog at (100, 100) and the
    // touch at (100, 200), atan2(100, 0) gives a quarter turn, straight down.
    frogMc->setRotation(float(std::atan2(touchMovePt.y - frogMc->y(), touchMovePt.x - frogMc->x())));
}

void MGAbstractFrog::handleEFrame() {
    if (_isPaused || isDestroyed) return;
    // While the tongue is out, neither the rings nor the facing are advanced here, so the shot
    // keeps the direction it was fired in.
    if (isTongueOut) {
        runTongue();
        return;
    }
    // ringsSpeed is in degrees per frame and has two entries, so rings must not hold more than the
    // two that getStage looks for.
    for (std::size_t i = 0; i < rings.size(); ++i)
        rings[i]->setRotation(wrapAngle(rings[i]->rotation() + ringsSpeed[i] * DEG));
    getFrogRotation();
}

void MGAbstractFrog::startTongue() {
    if (!tongueMc || !tongueTipMc || !tongueLineMc) return;
    playSound(look_.shotSound);
    // Must be set before the runTongue call below, which returns at once when the flag is false.
    // That call makes the first step within the touch itself.
    isTongueOut = true;
    isClickable = false;
    if (frogMcHead) frogMcHead->setVisible(true);
    if (frogMc) tongueMc->setRotation(frogMc->rotation());
    tongueTipMc->setX(1);
    tongueMc->setVisible(true);
    // Set anew for each shot, since a catch may have left a negative speed behind.
    tongueSpeed = tonguestep;
    runTongue();
}

platform::Point MGAbstractFrog::tipPoint() const {
    return tongueMc->getTransformationMatrix(this).transformPoint(tongueTipMc->x(), tongueTipMc->y());
}

// Makes one step of the shot. The tip moves along the tongue's own x axis and the line is
// stretched to reach it. An empty tongue is tested for its reach, then for strands, then for
// spiders, so a strand crossed in the same step wins over a spider near the tip. At full reach it
// simply ends, with no miss sound and no spin of the rings.
void MGAbstractFrog::runTongue() {
    if (!isTongueOut || !tongueTipMc) return;
    tongueTipMc->setX(float(tongueTipMc->x() + tongueSpeed));
    tongueLineMc->setWidth(tongueTipMc->x());
    const platform::Point tip = tipPoint();
    if (!isTongueOutWithSpider) {
        if (tongueTipMc->x() >= tongueMaxDistance) {
            stopTongue();
            return;
        }
        if (isLineHit()) {
            stopTongue();
            onMiss();
            return;
        }
        for (const auto& spider : spiders) {
            if (!spider->mc) continue;
            // The first spider in list order closer than tongueMinDistance is taken, not the
            // nearest one, and the break below limits a shot to one catch.
            if (qx::QXGeom::distance(spider->mc->x(), spider->mc->y(), tip.x, tip.y) >= tongueMinDistance) continue;
            playSound(look_.catchSound);
            spider->stopFloating();
            isTongueOutWithSpider = true;
            // The catch is pulled back at a fifth of the shooting speed. With a step of 20 the tip
            // returns by 4 a frame, so from 300 it takes 68 frames to get below 30.
            if (!look_.carriesOff) tongueSpeed *= -0.2;
            tongueSpider = spider;
            spider->mc->setFilter(std::make_shared<platform::GlowFilter>(look_.caughtGlow, 1, 1, 0.5f));
            // The spider leaves its parent first, so the tongue's index is read after any shift
            // this causes. It is then placed directly above the tongue.
            spider->mc->removeFromParent();
            addChildAt(spider->mc, getChildIndex(tongueMc.get()) + 1);
            spider->mc->setRotation(wrapAngle(spider->mc->rotation() - PI));
            break;
        }
        return;
    }
    // This copy keeps the spider alive through the end of the step, after the list and
    // tongueSpider have both let go of it.
    auto spider = tongueSpider;
    if (!spider || !spider->mc) {
        stopTongue();
        return;
    }
    // The catch wriggles: each frame turns it by up to 10 degrees either way. A draw of 0.75 gives
    // 0.75 * 20 - 10 = 5 degrees.
    spider->mc->setRotation(wrapAngle(spider->mc->rotation() + (QXMath::random() * 20 - 10) * DEG));
    spider->mc->setPosition(tip.x, tip.y);
    // The frog eats its catch when the returning tip is near; the mage-frog's catch
    // vanishes, without a sound, at the end of the reach.
    const bool done = look_.carriesOff ? tongueTipMc->x() >= tongueMaxDistance : tongueTipMc->x() < tongueMinDistance;
    if (done) {
        if (!look_.carriesOff) playSound(SND_EAT);
        // The order matters. The spider must be off the list before checkDone looks for an empty
        // one, and stopTongue must come before checkDone, because it allows clicks again and a win
        // has to forbid them.
        qx::QXUtils::removeElementV(spiders, spider);
        spider->remove();
        stopTongue();
        checkDone();
    }
}

// Ends a shot however it went. Clicks come back unless a skip or the end has already closed the
// game to the player.
void MGAbstractFrog::stopTongue() {
    isTongueOut = false;
    isTongueOutWithSpider = false;
    tongueSpider.reset();
    if (!_isSkipped && !ended_) isClickable = true;
    if (frogMcHead) frogMcHead->setVisible(false);
    if (tongueMc) tongueMc->setVisible(false);
}

// Tests the whole tongue, from its root to its tip, against each strand. A strand is taken as a
// segment from its own origin, STRAND_LENGTH along its own x axis, carried into the game's
// coordinates.
bool MGAbstractFrog::isLineHit() const {
    const platform::Point from{tongueMc->x(), tongueMc->y()};
    const platform::Point tip = tipPoint();
    for (const auto& line : hitLines) {
        const auto m = line->getTransformationMatrix(this);
        const platform::Point a = m.transformPoint(0, 0), b = m.transformPoint(float(STRAND_LENGTH), 0);
        if (qx::QXGeom::ssLinesCrossing(from.x, from.y, tip.x, tip.y, a.x, a.y, b.x, b.y)) return true;
    }
    return false;
}

// Sends each ring to a random angle within a full turn either way, over one to two seconds. A draw
// of 0.25 gives 360 - 180 = 180 degrees. Tweens of an earlier miss are removed first, or two would
// drive the same rotation.
void MGAbstractFrog::onMiss() {
    playSound(SND_WEB);
    for (const auto& ring : rings) {
        juggler()->removeTweens(ring.get());
        const double angle = (360 - QXMath::random() * 720) * DEG;
        juggler()->tween(ring, 1 + QXMath::random(), Transitions::easeInOut)->animate("rotation", angle);
    }
}

void MGAbstractFrog::checkDone() {
    // During the solution it is the solution that ends the game.
    if (!spiders.empty() || _isSkipped || ended_) return;
    // From here handleClickSkip is ignored. The end notice hangs on the second ring's tween
    // because it is the longer one, 1.6 against 1; with fewer than two rings the game ends at
    // once.
    winning_ = true;
    playSound(SND_WIN);
    isClickable = false;
    detachHandlers();
    auto finish = [this] { endOnce(false); };
    if (rings.size() < 2) {
        finish();
        return;
    }
    juggler()->tween(rings[0], 1, Transitions::easeOut)->fadeTo(0).animate("rotation", 360).scaleTo(0.3);
    juggler()->tween(rings[1], 1.6, Transitions::easeOut)->fadeTo(0).animate("rotation", -360).scaleTo(0.3).onComplete =
        finish;
}

void MGAbstractFrog::endOnce(bool skip) {
    if (ended_ || isDestroyed) return;
    // Set before the notice goes out: the host tears the game down inside that dispatch, so
    // nothing may be done to the game after it.
    ended_ = true;
    if (skip)
        solutionDone();
    else
        handleClickDone();
}

// Only the touch listener goes. The frame listener stays, so a tongue already in flight still
// moves while the rings fade.
void MGAbstractFrog::showSolution() {
    isClickable = false;
    if (touchListener_) removeEventListener(platform::TouchEvent::TOUCH, touchListener_);
    touchListener_ = 0;
    auto next = [this] { eatSpideronSkip(); };
    if (rings.size() < 2) {
        next();
        return;
    }
    for (const auto& ring : rings) juggler()->removeTweens(ring.get());
    juggler()->tween(rings[0], 0.5, Transitions::easeOut)->fadeTo(0).animate("rotation", 360).scaleTo(0.3);
    juggler()->tween(rings[1], 0.8, Transitions::easeOut)->fadeTo(0).animate("rotation", -360).scaleTo(0.3).onComplete =
        next;
}

// Takes the front spider off the list, flies it away and calls itself again from the tween's end,
// so spiders go one at a time until the list is empty and the skip is reported. Spiders without a
// picture are passed over without a wait.
void MGAbstractFrog::eatSpideronSkip() {
    if (isDestroyed || ended_) return;
    // A spider still on the tongue is the solution's now: the tongue lets go of it.
    if (isTongueOutWithSpider) stopTongue();
    if (spiders.empty()) {
        endOnce(true);
        return;
    }
    auto spider = spiders.front();
    spiders.erase(spiders.begin());
    spider->stopFloating();
    if (!spider->mc) {
        eatSpideronSkip();
        return;
    }
    // Each flight lasts from 0.1 to 0.5 seconds; a draw of 0.5 gives 0.1 + 0.2 = 0.3.
    auto tween = juggler()->tween(spider->mc, 0.1 + QXMath::random() / 2.5, Transitions::easeIn);
    flyOnSkip(*tween, *spider);
    // The callback holds the spider itself, since it has already been erased from the list.
    tween->onComplete = [this, spider] {
        playSound(SND_EAT);
        spider->remove();
        eatSpideronSkip();
    };
}

// Clearing the ids makes a second call do nothing, which happens when destructor follows a win.
void MGAbstractFrog::detachHandlers() {
    if (touchListener_) removeEventListener(platform::TouchEvent::TOUCH, touchListener_);
    touchListener_ = 0;
    if (frameListener_) removeEventListener(platform::Event::ENTER_FRAME, frameListener_);
    frameListener_ = 0;
}

// Tweens and filters are taken off while the rings and the clock are still at hand. The base comes
// last and returns early if isDestroyed is set, so the flag must not be set here.
void MGAbstractFrog::destructor() {
    if (isDestroyed) return;
    isClickable = false;
    detachHandlers();
    if (tongueMc) qx::QXUtils::removeObjectFilter(tongueMc.get());
    for (const auto& ring : rings) {
        qx::QXUtils::removeObjectFilter(ring.get());
        juggler()->removeTweens(ring.get());
    }
    for (const auto& spider : spiders) spider->remove();
    spiders.clear();
    if (tongueSpider) tongueSpider->dispose();
    tongueSpider.reset();
    for (const auto& halo : ringShadows_) halo->removeFromParent(true);
    ringShadows_.clear();
    rings.clear();
    hitLines.clear();
    frogMc.reset(), frogMcHead.reset(), ringsContainer.reset(), tongueMc.reset(), tongueTipMc.reset(),
        tongueLineMc.reset();
    isTongueOut = isTongueOutWithSpider = false;
    MGAbstractSkipCat::destructor();
}
