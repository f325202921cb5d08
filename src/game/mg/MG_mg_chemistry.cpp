/*
 * Runs a ball-absorbing game on a delayed setup, a touch handler and a per-frame step. Setup looks
 * up the named pieces, puts the reagent in the middle, fills the box around it and only then picks
 * the reagent's colour from a ball that is there. Touches just record points and switch the
 * reagent active; the frame step does the moving, absorbing and bouncing while it is active. The
 * balls in the box and the count still waiting are the shared state behind progress and refills.
 * Emptying the box sets done_, which stops the frames and leads to gameDone; the automatic
 * solution reaches the same end through tweens.
 */
#include "mg/MG_mg_chemistry.h"

#include <algorithm>
#include <cmath>

#include "Constants.h"
#include "TextFieldQB.h"
#include "mg/chemistry/Collision.h"
#include "mg/chemistry/Element.h"
#include "platform/anim/Library.h"
#include "platform/anim/Movie.h"
#include "platform/anim/Transitions.h"
#include "platform/input/TouchEvent.h"
#include "qx/QXGeom.h"
#include "qx/QXMath.h"
#include "qx/debug/Trace.h"

using platform::Transitions;

namespace {
const std::string SND_RIGHT = "snd_ghs_chemistryMG_right_compound.mp3";
const std::string SND_WIN = "snd_ghs_chemistryMG_win.mp3";
// The walls of the box: x from 193 to 1168, y from 100 to 768. They repeat the numbers of
// boundsRect, and the literals 975 and 668 further down are the same width and height, so all of
// them must change together.
constexpr double LEFT = 193, TOP = 100, RIGHT = 193 + 975, BOTTOM = 100 + 668;

// Gives null for a null parent or one that is no container, so lookups can be nested without a
// check at each level.
std::shared_ptr<platform::DisplayObject> childOf(const std::shared_ptr<platform::DisplayObject>& parent,
                                                 const std::string& name) {
    auto* box = parent ? parent->asContainer() : nullptr;
    return box ? box->getChildByName(name) : nullptr;
}
}  // namespace

MG_mg_chemistry::MG_mg_chemistry() { showSolutionFunc = [this] { showSolution(); }; }

MG_mg_chemistry::~MG_mg_chemistry() = default;

// The higher limits must be in place before totalElements is copied from them. The stage itself is
// built 0.1 s later, so getStage has to cope with a game destroyed meanwhile.
void MG_mg_chemistry::setDifficulty(bool difficultyNormal) {
    MGAbstractSkipCat::setDifficulty(difficultyNormal);
    if (difficultyNormal) {
        maxElements = maxElementsHard;
        maxTotalElements = maxTotalElementsHard;
    }
    totalElements = maxTotalElements;
    delayedCall([this] { getStage(); }, 0.1);
}

// Balls gone are the total less those in the box and those waiting. With 25 in total, 12 in the
// box and 12 waiting, one is gone: 100 * 1 / 25 = 4. The division drops the fraction, and a total
// of zero or less gives 0.
int MG_mg_chemistry::progress() const {
    if (maxTotalElements <= 0) return 0;
    return 100 * (maxTotalElements - int(elements.size()) - totalElements) / maxTotalElements;
}

std::shared_ptr<Element> MG_mg_chemistry::makeElement(const std::string& symbol) {
    if (!library || library->isDisposed() || !library->isMovieSymbol(symbol)) return nullptr;
    // Not on any clock: a ball shows its first frame.
    auto movie = library->createMovie(symbol);
    return std::make_shared<Element>(movie, juggler());
}

// Index 1 lies just above the bottommost child, so balls and arrows stay over that one and under
// the rest; each new arrival goes beneath the earlier ones. An empty container has no index 1,
// hence the 0.
void MG_mg_chemistry::insertLow(const std::shared_ptr<platform::DisplayObject>& o) {
    addChildAt(o, numChildren() > 0 ? 1 : 0);
}

void MG_mg_chemistry::getStage() {
    if (isDestroyed) return;
    if (library && !library->isDisposed() && library->isMovieSymbol("mc_arrows_all")) {
        mcArrows = library->createMovie("mc_arrows_all");
        mcArrows->setTouchable(false);
        mcArrows->addToClock(juggler());
    } else {
        qx::debug::_trace("mg_chemistry: the library has no movie mc_arrows_all");
    }
    fonFront = getChildByName("i_chem_fon_front");
    txtStart = getChildByName("i_txt_mg_chem_start");
    containerProgress = getChildByName("i_tx_container_progress");
    tfPercent = childOf(childOf(containerProgress, "i_txt_mg_chem_percent"), Constants::SCENE_ITEM_TEXTFIELD_NAME);
    tfComplete = childOf(childOf(containerProgress, "i_txt_mg_chem_complete"), Constants::SCENE_ITEM_TEXTFIELD_NAME);
    for (const auto& [piece, name] : {std::pair{txtStart, "i_txt_mg_chem_start"},
                                      std::pair{containerProgress, "i_tx_container_progress"},
                                      std::pair{tfPercent, "i_txt_mg_chem_percent"},
                                      std::pair{tfComplete, "i_txt_mg_chem_complete"}})
        if (!piece) qx::debug::_trace("mg_chemistry: the library has no", name);
    if (tfComplete) tfComplete->setVisible(false);
    initialize();
    if (!playerElem) {
        qx::debug::_trace("mg_chemistry: the library has no reagent mc_element_graphics_player; only the skip ends the game");
        return;
    }
    // The order matters: the colour is drawn from the balls just added, and showArrows reads
    // isClickable to decide what is visible.
    addMaxElements();
    pickPlayerColor();
    isClickable = true;
    showArrows();
}

// The reagent must stand at the centre (680.5, 434) before any ball is added, since placement
// rejects spots that touch it. It starts inactive, so the frame step does nothing until the first
// touch on it.
void MG_mg_chemistry::initialize() {
    touchListener_ = addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });
    frameListener_ = addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event&) { handleFrame(); });
    playerElem = makeElement("mc_element_graphics_player");
    if (!playerElem) return;
    playerElem->setPosition(float(LEFT + 975 / 2.0), float(TOP + 668 / 2.0));
    insertLow(playerElem);
    playerElem->setSize(PLAYER_SIZE);
    playerElem->setActive(false);
}

// Refills the box and recounts the waiting balls from the full total, which wipes out progress.
// With 10 of 25 left in the box, 15 wait again; three are added to reach 13, 12 remain waiting,
// and progress is back at 0.
void MG_mg_chemistry::addMaxElements() {
    totalElements = maxTotalElements - int(elements.size());
    for (int i = int(elements.size()); i < maxElements; ++i) addRandomElement();
}

// Takes one ball from the waiting count and tries to place it; once none wait, the box only
// empties. This is what makes the game finite.
void MG_mg_chemistry::addRandomElement() {
    if (totalElements <= 0) return;
    --totalElements;
    // Each placement counts its own attempts: one that gave up must not make every
    // later one give up at once.
    rndReq = 0;
    addRndElemOnStage();
}

// Tries random spots until the ball is clear of the reagent, at most MAX_ATTEMPTS times, and then
// gives up without adding one. Other balls are not tested: an overlap with them is left to
// resolveCollisions.
void MG_mg_chemistry::addRndElemOnStage() {
    while (rndReq <= MAX_ATTEMPTS - 1) {
        auto ball = makeElement("mc_element_graphics");
        if (!ball) {
            qx::debug::_trace("mg_chemistry: the library has no movie mc_element_graphics");
            return;
        }
        ball->initializeRandom();
        ball->mcColors->setScale(0.1f);
        juggler()->tween(ball->mcColors, 1, Transitions::easeOutElastic)->scaleTo(1);
        const double s = ball->size();
        // The random range is shortened by s at both ends, which keeps the centre at least s from
        // each wall. For s = 40 the x runs from 233 to 1128.
        ball->setPosition(float(LEFT + s + qx::QXMath::random() * (975 - 2 * s)),
                          float(TOP + s + qx::QXMath::random() * (668 - 2 * s)));
        if (playerElem && getCollision(playerElem, ball)) {
            // The growth tween was started above, so it is taken off the juggler before the
            // rejected ball is disposed of; otherwise it would go on driving a discarded object.
            juggler()->removeTweens(ball->mcColors.get());
            juggler()->removeTweens(ball->colors.empty() ? nullptr : ball->colors[ball->color()].get());
            ball->dispose();
            ++rndReq;
            continue;
        }
        insertLow(ball);
        elements.push_back(ball);
        rndReq = 0;
        return;
    }
}

// Treats both balls as circles and compares squared distances, so the root is taken only on a hit;
// exact contact counts as one. Depth is half the overlap plus 0.8: radii 30 and 20 at distance 40
// give (50 - 40) / 2 + 0.8 = 5.8. The angle is in degrees and points from a to b.
std::optional<Collision> MG_mg_chemistry::getCollision(const std::shared_ptr<Element>& a,
                                                       const std::shared_ptr<Element>& b) {
    const double ra = a->radius(), rb = b->radius();
    const double dx = b->x() - a->x(), dy = b->y() - a->y();
    const double sq = dx * dx + dy * dy;
    if (sq > (ra + rb) * (ra + rb)) return std::nullopt;
    return Collision(a, b, (ra + rb - std::sqrt(sq)) / 2 + 0.8, std::atan2(dy, dx) * 180 / 3.141592653589793);
}

// MOVED is read first so that a BEGAN or ENDED in the same event overwrites its point. A touch
// that begins outside the reagent's radius only updates the points and leaves the box frozen.
void MG_mg_chemistry::onTouch(platform::Event& event) {
    if (!isClickable || _isPaused || _isSkipped) return;
    auto* touch = event.as<platform::TouchEvent>();
    if (!touch) return;
    if (const auto* t = touch->getTouch(this, platform::TouchPhase::MOVED)) touchMovePt = t->getLocation(this);
    if (const auto* t = touch->getTouch(this, platform::TouchPhase::BEGAN)) {
        touchBeganPt = touchMovePt = t->getLocation(this);
        if (playerElem &&
            qx::QXGeom::ptIsFuzzyEqual(touchBeganPt, {playerElem->x(), playerElem->y()}, playerElem->radius()))
            handleDown();
        return;
    }
    if (const auto* t = touch->getTouch(this, platform::TouchPhase::ENDED)) {
        touchEndPt = touchMovePt = t->getLocation(this);
        handleUp();
    }
}

void MG_mg_chemistry::handleDown() {
    playerElem->setActive(true);
    // Remembers where on the ball the finger landed. The frame step subtracts this, so the reagent
    // keeps its offset and does not jump its centre under the finger.
    diffPt = {touchBeganPt.x - playerElem->x(), touchBeganPt.y - playerElem->y()};
    hideArrows();
}

void MG_mg_chemistry::handleUp() {
    if (!playerElem) return;
    playerElem->setActive(false);
    showArrows();
}

// Shows the waiting state or, when isClickable is false, the reverse: arrows and start text
// hidden, progress shown. The solution relies on that second case when it calls handleUp. Position
// and scale are taken again each time because the reagent moves and changes size between touches.
void MG_mg_chemistry::showArrows() {
    if (mcArrows) {
        insertLow(mcArrows);
        mcArrows->setVisible(isClickable);
        if (playerElem) {
            mcArrows->setPosition(playerElem->x(), playerElem->y());
            mcArrows->setScaleX(playerElem->scaleX());
            mcArrows->setScaleY(playerElem->scaleX());
        }
    }
    if (txtStart) txtStart->setVisible(isClickable);
    if (containerProgress) containerProgress->setVisible(!isClickable);
}

void MG_mg_chemistry::hideArrows() {
    if (mcArrows) mcArrows->setVisible(false);
    if (txtStart) txtStart->setVisible(false);
    if (containerProgress) containerProgress->setVisible(true);
}

void MG_mg_chemistry::keepInside(Element& e, bool bounce) {
    const double r = e.radius();
    if (e.x() <= LEFT + r) {
        e.setX(float(LEFT + r + WALL_NUDGE));
        if (bounce) e.speed.setX(-e.speed.x()), e.reactToCollision(0, 0);
    } else if (e.x() >= RIGHT - r) {
        e.setX(float(RIGHT - r - WALL_NUDGE));
        if (bounce) e.speed.setX(-e.speed.x()), e.reactToCollision(0, 180);
    }
    if (e.y() <= TOP + r) {
        e.setY(float(TOP + r + WALL_NUDGE));
        if (bounce) e.speed.setY(-e.speed.y()), e.reactToCollision(0, 90);
    } else if (e.y() >= BOTTOM - r) {
        e.setY(float(BOTTOM - r - WALL_NUDGE));
        if (bounce) e.speed.setY(-e.speed.y()), e.reactToCollision(0, -90);
    }
}

// The reagent moves and is clamped before the absorb test, so a finger outside the box cannot
// absorb anything beyond the walls. Walls come after the balls' own movement, and ball against
// ball last; a push out of the box there is corrected on the next frame.
void MG_mg_chemistry::handleFrame() {
    if (!playerElem || !playerElem->active() || done_) return;
    playerElem->setPosition(touchMovePt.x - diffPt.x, touchMovePt.y - diffPt.y);
    keepInside(*playerElem, false);
    if (auto* tf = dynamic_cast<platform::TextField*>(tfPercent.get()))
        tf->setText("..." + std::to_string(progress()) + "%");
    if (checkPlayerCollisions()) return;
    for (const auto& e : elements) e->update();
    for (const auto& e : elements) keepInside(*e, true);
    resolveCollisions();
}

// Copying the colour of a ball in the box guarantees that at least one can be absorbed. The min
// keeps the index valid should the random value reach 1.
void MG_mg_chemistry::pickPlayerColor() {
    if (elements.empty() || !playerElem) return;
    const int i = std::min(int(qx::QXMath::random() * elements.size()), int(elements.size()) - 1);
    playerElem->setColor(elements[i]->color());
}

bool MG_mg_chemistry::checkPlayerCollisions() {
    auto it = std::find_if(elements.begin(), elements.end(),
                           [this](const auto& e) { return getCollision(playerElem, e).has_value(); });
    if (it == elements.end()) return false;
    // This copy keeps the ball alive after its entry is erased, as it is still needed for the
    // colour test, the absorbing and the removal.
    auto ball = *it;
    elements.erase(it);
    if (ball->color() == playerElem->color()) {
        playSound(SND_RIGHT);
        playerElem->consume(ball);
        // Replacement is likelier at normal difficulty. With one ball or none left after the erase
        // there is no replacement, so the last balls can be finished off.
        const double chance = _difficultyNormal ? 0.9 : 0.7;
        if (elements.size() > 1 && qx::QXMath::random() < chance) addRandomElement();
    } else {
        // A running growth would overwrite the reset.
        juggler()->removeTweens(playerElem.get());
        playerElem->setSize(PLAYER_SIZE_RESET);
        ball->removeSelf();
        addMaxElements();
    }
    if (elements.empty()) {
        // Set at once and not in gameDone, so that no frame or solution step runs during the 0.1 s
        // wait or schedules a second end.
        done_ = true;
        delayedCall([this] { gameDone(); }, 0.1);
        return true;
    }
    pickPlayerColor();
    return false;
}

// Works in two passes: all touching pairs are found first, then moved, so pushing one pair apart
// cannot change which others are found. Starting k after i tests each pair once.
void MG_mg_chemistry::resolveCollisions() {
    std::vector<Collision> hits;
    const std::size_t n = elements.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto& a = elements[i];
        const double ra = a->radius();
        for (std::size_t k = i + 1; k < n; ++k) {
            const auto& b = elements[k];
            const double d = ra + b->radius();
            const double dx = b->x() - a->x(), dy = b->y() - a->y();
            // A cheap box test drops distant pairs before the squares are computed. The circle
            // test after it matches the one in getCollision, which is why hit is read without a
            // check.
            if (std::abs(dx) > d || std::abs(dy) > d) continue;
            if (dx * dx + dy * dy > d * d) continue;
            auto hit = getCollision(a, b);
            a->reactToCollision(hit->depth, hit->angle);
            b->reactToCollision(hit->depth, hit->angle);
            hits.push_back(*hit);
        }
    }
    for (const auto& hit : hits) {
        // Each ball is pushed by the depth in opposite directions along the line of centres. An
        // overlap of 10 gives a depth of 5.8, so they part by 11.6 and end with a gap of 1.6.
        Vector2D line{1, 0};
        line.setAngle(hit.angle);
        line.setMagnitude(hit.depth);
        hit.enemy->move(&line);
        Vector2D back(&line);
        back.invert();
        hit.element->move(&back);
        // Turned by 90 degrees, the line is the tangent at the contact and serves as the mirror.
        // Each ball takes the other's speed vector, turned to its own heading and then reflected.
        // Both results are computed before either is stored, so the second does not see the first.
        line.setAngle(hit.angle + 90);
        const Vector2D elementSpeed = hit.element->speed;
        Vector2D forElement(&hit.enemy->speed);
        forElement.setAngle(hit.element->speed.angle());
        forElement.reflect(&line);
        Vector2D forEnemy(&elementSpeed);
        forEnemy.setAngle(hit.enemy->speed.angle());
        forEnemy.reflect(&line);
        hit.element->speed = forElement;
        hit.enemy->speed = forEnemy;
        hit.element->move();
        hit.enemy->move();
    }
}

void MG_mg_chemistry::gameDone() {
    if (isDestroyed) return;
    playSound(SND_WIN);
    if (tfComplete) tfComplete->setVisible(true);
    isClickable = false;
    handleClickDone();
}

// Clearing isClickable first blocks touches and makes handleUp show the progress. If the game is
// already done its end is scheduled and nothing is added; without a reagent the end is scheduled
// here.
void MG_mg_chemistry::showSolution() {
    isClickable = false;
    if (!playerElem || done_) {
        if (!done_) {
            done_ = true;
            delayedCall([this] { gameDone(); }, 0.1);
        }
        return;
    }
    handleUp();
    // Running tweens on the reagent are dropped so they do not compete with the move to the
    // centre. handleUp has already made it inactive, so the frame step does not reposition it
    // either.
    juggler()->removeTweens(playerElem.get());
    juggler()->tween(playerElem, 1, Transitions::easeInOut)->moveTo(LEFT + 975 / 2.0, TOP + 668 / 2.0).onComplete =
        [this] { moveElementToPlayer(); };
}

// Each call absorbs what touches the reagent, then flies the front ball in and is called again
// when that lands. The reagent takes that ball's colour, and the front ball is also the first one
// searched, so on landing it matches and is absorbed. The chain ends when the box is empty.
void MG_mg_chemistry::moveElementToPlayer() {
    if (isDestroyed || done_) return;
    if (checkPlayerCollisions()) return;
    if (elements.empty()) {
        // Nothing was there to absorb (a library without balls).
        done_ = true;
        delayedCall([this] { gameDone(); }, 0.1);
        return;
    }
    auto first = elements.front();
    playerElem->setColor(first->color());
    juggler()->tween(first, 0.4, Transitions::easeInOut)->moveTo(playerElem->x(), playerElem->y()).onComplete = [this] {
        moveElementToPlayer();
    };
}

// Zeroed ids let a repeated call skip the removal. The arrows leave their clock before the pointer
// is dropped, because getStage put them on it.
void MG_mg_chemistry::destructor() {
    isClickable = false;
    if (touchListener_) removeEventListener(platform::TouchEvent::TOUCH, touchListener_);
    if (frameListener_) removeEventListener(platform::Event::ENTER_FRAME, frameListener_);
    touchListener_ = frameListener_ = 0;
    if (mcArrows) mcArrows->removeFromClock();
    mcArrows.reset();
    txtStart.reset();
    containerProgress.reset();
    tfPercent.reset();
    tfComplete.reset();
    fonFront.reset();
    elements.clear();
    playerElem.reset();
    MGAbstractSkipCat::destructor();
}
