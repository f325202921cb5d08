/*
 * Builds a swapping puzzle from the library stage and runs it to a win or a skip. setDifficulty()
 * schedules getStage(), which replaces placeholders with patients, brings their organs into the
 * game's coordinates and scrambles them. freePlacePt is the one empty slot and orgInit the slot a
 * moving organ came from; a move fills the first and makes the second the new empty slot. A touch
 * leads through onTouchDown() and moveToFreePlace() to checkAllRight(), which decides the win or
 * opens touches again. A skip takes the path of showSolution() and solveNext() instead.
 */
#include "mg/MG_mg_doctor.h"

#include <cmath>

#include "mg/docbag/Man.h"
#include "mg/docbag/Organ.h"
#include "platform/anim/Library.h"
#include "platform/anim/Movie.h"
#include "platform/anim/Transitions.h"
#include "platform/input/TouchEvent.h"
#include "platform/render/Filters.h"
#include "qx/QXMath.h"
#include "qx/debug/Trace.h"
#include "utils/LibraryParser.h"

using platform::Transitions;

namespace {
const std::string SND_MOVE = "dct_snd_wardrobeHO_change_body.mp3";
const std::string SND_HAPPY = "dct_snd_wardrobeMG_comp_body.mp3";
const std::string SND_WIN = "gen_snd_minigame_win.mp3";
const std::string LABEL_PREFIX = "i_txt_mgdoc_over_";
constexpr int SCRAMBLE_JUMPS = 100;
constexpr float LABEL_LIFT = 80;
}  // namespace

// The two mouse readers are static but capture this game, so they have to be cleared before it
// goes; destructor() or ~MG_mg_doctor() sees to that.
MG_mg_doctor::MG_mg_doctor() {
    showSolutionFunc = [this] { showSolution(); };
    mouseX_ = [this] { return getMouseX(); };
    mouseY_ = [this] { return getMouseY(); };
}

MG_mg_doctor::~MG_mg_doctor() {
    // A game dropped without its tear-down must not leave readers of a dead game behind.
    if (!isDestroyed) {
        // After destructor() these are already empty, and another game may have filled them since,
        // so the guard leaves them alone in that case.
        mouseX_ = nullptr;
        mouseY_ = nullptr;
        staticlibrary.reset();
    }
}

void MG_mg_doctor::setDifficulty(bool difficultyNormal) {
    MGAbstractSkipCat::setDifficulty(difficultyNormal);
    _DIFFEASY = !difficultyNormal;
    staticlibrary = library;
    delayedCall([this] { getStage(); }, 0.01);
}

// built_ keeps a second setDifficulty() from building the stage twice. After an early skip nothing
// is built, and solveNext() finds no organs to move.
void MG_mg_doctor::getStage() {
    if (built_ || _isSkipped) return;
    built_ = true;
    cursPlace = getChildByName("cursorPlace");
    mcCrossAnimation = getChildByName("i_anim_transplant");
    mchelp = getChildByName("i_question");
    mcwin = getChildByName("i_win");
    mcMouseOver = getChildByName("i_mover");
    auto logMissing = [](const char* name) { qx::debug::_trace("mg_doctor: the library has no", name); };
    if (!cursPlace) logMissing("cursorPlace");
    if (!mcCrossAnimation) logMissing("i_anim_transplant");
    if (!mchelp) logMissing("i_question");
    if (!mcwin) logMissing("i_win");
    if (!mcMouseOver) logMissing("i_mover");

    if (auto movie = std::dynamic_pointer_cast<platform::anim::Movie>(mcCrossAnimation)) {
        // The last frame is both the stop frame and the resting frame; shuffle() and
        // checkAllRight() start the clip again from frame 0.
        movie->setStopFrame(movie->numFrames() - 1);
        movie->goToAndStop(movie->numFrames() - 1);
    }
    if (mcCrossAnimation) mcCrossAnimation->setFilter(std::make_shared<platform::GlowFilter>(0xFFFF00, 1, 1, 0.5f));
    if (mchelp) mchelp->setVisible(false);
    if (mcwin) mcwin->setVisible(false);
    if (mcMouseOver) {
        mcMouseOver->setAlpha(0);
        mcMouseOver->setTouchable(false);
    }

    // Patients, in child order, each built from the symbol his placeholder names.
    std::vector<std::shared_ptr<platform::DisplayObject>> holders;
    for (const auto& c : children())
        if (c->name().find("mc_man") != std::string::npos) holders.push_back(c);
    // The flag is static, so its old value is kept and put back after the loop. Parse errors are
    // caught inside the loop, so the restore is still reached.
    const bool verbose = LibraryParser::FOR_DEBUG;
    LibraryParser::FOR_DEBUG = false;
    for (const auto& holder : holders) {
        const std::string symbol = holder->name();
        if (!library || library->isDisposed() || !library->isMovieSymbol(symbol)) {
            qx::debug::_trace("mg_doctor: the library has no patient symbol", symbol);
            continue;
        }
        auto man = std::make_shared<Man>();
        try {
            LibraryParser::parseGraphicsMovie(library, man, juggler(), symbol);
        } catch (const std::exception& e) {
            qx::debug::_trace("mg_doctor: patient", symbol, "not built:", e.what());
            continue;
        }
        man->setName(symbol);
        man->setPosition(holder->x(), holder->y());
        const int index = getChildIndex(holder.get());
        removeChild(holder.get(), true);
        addChildAt(man, index);
        listMan.push_back(man);
        man->initializeMe(library);
        // His organs move to the top of the game, in the game's coordinates.
        const auto own = man->lstOrgans;
        for (const auto& organ : own) {
            // An organ at (20, -30) in a patient at (300, 400) lands at (320, 370). That point is
            // also the home solveNext() sends it to.
            const platform::Point at{organ->x() + man->x(), organ->y() + man->y()};
            organ->removeFromParent();
            addChild(organ);
            organ->setPosition(at.x, at.y);
            organ->solutionPlace = at;
            listOrgans.push_back(organ);
        }
    }
    LibraryParser::FOR_DEBUG = verbose;
    if (listMan.empty()) qx::debug::_trace("mg_doctor: no patient was built; only the skip ends the game");

    if (auto bag = getChildByName("i_doctor_bag")) {
        docPlacePt = {bag->x(), bag->y()};
    } else {
        logMissing("i_doctor_bag");
    }
    freePlacePt = docPlacePt;
    if (cursPlace) {
        cursPlace->setVisible(false);
        cursPlace->setTouchable(false);
    }
    if (mchelp) {
        mchelp->setVisible(true);
        mchelp->setAlpha(0);
        juggler()->tween(mchelp, 1.5, Transitions::easeInOut)->fadeTo(1);
    }
    eyeController.initialize(std::static_pointer_cast<platform::DisplayObjectContainer>(shared_from_this()));
    shuffle();
    // The check inside shuffle() may end the game, and a destroyed game must not get a listener.
    if (isDestroyed) return;
    touchListener_ = addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });
    isClickable = true;
}

// Plays random legal moves, so the board can be solved by moves too. With an organ at A and the
// empty slot at F, one jump leaves F taken and A empty; drawing the same organ again undoes it.
// random() has to stay below 1 for the index to be in range.
void MG_mg_doctor::scrambleOnce() {
    if (listOrgans.empty()) return;
    for (int i = 0; i < SCRAMBLE_JUMPS; ++i) {
        const auto& organ = listOrgans[std::size_t(qx::QXMath::random() * double(listOrgans.size()))];
        orgInit = {organ->x(), organ->y()};
        organ->setPosition(freePlacePt.x, freePlacePt.y);
        freePlacePt = orgInit;
    }
}

void MG_mg_doctor::shuffle() {
    scrambleOnce();
    // A scramble can bring every organ home again; the game would be won before it starts.
    for (int again = 0; again < MAX_RESCRAMBLES && !listMan.empty() && allWouldBeHappy(); ++again) scrambleOnce();
    checkAllRight();
    if (isDestroyed) return;
    if (auto movie = std::dynamic_pointer_cast<platform::anim::Movie>(mcCrossAnimation)) {
        movie->setPosition(673, 641);
        movie->goToAndPlay(0);
    }
}

// A dry run of checkAllRight(): it gathers organs in a local list and leaves lstOrgans, tmpHappy
// and the sounds alone. With no patients it returns true, so shuffle() tests for that itself.
bool MG_mg_doctor::allWouldBeHappy() const {
    for (const auto& man : listMan) {
        std::vector<std::shared_ptr<Organ>> on;
        for (const auto& organ : listOrgans)
            if (man->covers({organ->x(), organ->y()}, this)) on.push_back(organ);
        if (!man->wouldBeHappy(on)) return false;
    }
    return true;
}

// Rebuilds the patients' lists from where the organs stand now, so nothing has to be tracked
// during a move. It must run with the organs at rest.
void MG_mg_doctor::checkAllRight() {
    for (const auto& man : listMan) man->lstOrgans.clear();
    for (const auto& organ : listOrgans) {
        organ->deselect();
        for (const auto& man : listMan)
            if (man->covers({organ->x(), organ->y()}, this)) man->lstOrgans.push_back(organ);
    }
    bool all = true;
    for (const auto& man : listMan) {
        // Asked before the && so that checkHappiness() runs for every patient, even after one has
        // turned out unhappy.
        const bool happy = man->checkHappiness();
        all = all && happy;
        // tmpHappy holds the previous result, so sound and animation come when a patient turns
        // happy and not again while he stays so.
        if (happy && !man->tmpHappy) {
            playSound(SND_HAPPY);
            if (auto movie = std::dynamic_pointer_cast<platform::anim::Movie>(mcCrossAnimation)) {
                movie->setPosition(man->faceCenterX(), man->faceCenterY());
                movie->goToAndPlay(0);
            }
        }
        man->tmpHappy = happy;
    }
    // With no patient there is nothing to win: only the skip ends such a game.
    all = all && !listMan.empty();
    if (mcwin) mcwin->setVisible(all);
    if (all) {
        // Touches are shut off before handleClickDone(), and no member is used after it, because
        // that call may tear the game down.
        detachTouch();
        isClickable = false;
        playSound(SND_WIN);
        if (mchelp) mchelp->setVisible(false);
        handleClickDone();
        return;
    }
    if (!_isSkipped) isClickable = true;
}

void MG_mg_doctor::detachTouch() {
    if (touchListener_) removeEventListener(platform::TouchEvent::TOUCH, touchListener_);
    touchListener_ = 0;
}

void MG_mg_doctor::onTouch(platform::Event& event) {
    if (!isClickable || _isPaused || _isSkipped || isDestroyed) return;
    auto* touchEvent = event.as<platform::TouchEvent>();
    if (!touchEvent) return;
    if (touchEvent->getTouch(this, platform::TouchPhase::MOVED) && currentOrgan) {
        currentOrgan->setPosition(touchMovePt.x, touchMovePt.y);
        if (mcMouseOver) mcMouseOver->setPosition(touchMovePt.x, touchMovePt.y - LABEL_LIFT);
        redirectCursor();
    }
    if (const auto* t = touchEvent->getTouch(this, platform::TouchPhase::BEGAN)) {
        const platform::Point at = t->getLocation(this);
        touchMovePt = at;
        for (const auto& organ : listOrgans) {
            const double dx = organ->x() - at.x, dy = organ->y() - at.y;
            // The width serves as the grab radius: an organ 60 wide is caught at 59 units and
            // missed at 60. Where circles overlap, the first in listOrgans wins.
            if (std::sqrt(dx * dx + dy * dy) < organ->width()) {
                onTouchDown(organ);
                break;
            }
        }
    }
    if (touchEvent->getTouch(this, platform::TouchPhase::ENDED)) {
        if (cursPlace) cursPlace->setVisible(false);
        if (_DIFFEASY && mcMouseOver) {
            juggler()->removeTweens(mcMouseOver.get());
            juggler()->tween(mcMouseOver, 0.25)->fadeTo(0);
        }
        if (mchelp && mchelp->visible()) {
            juggler()->removeTweens(mchelp.get());
            mchelp->setVisible(false);
        }
        if (currentOrgan) {
            auto organ = std::move(currentOrgan);
            currentOrgan.reset();
            moveToFreePlace(organ);
        }
    }
    eyeController.updateAllEyes();
}

void MG_mg_doctor::onTouchDown(const std::shared_ptr<Organ>& organ) {
    currentOrgan = organ;
    organ->select();
    // Taken before the drag changes the position; moveToFreePlace() makes this point the new empty
    // slot.
    orgInit = {organ->x(), organ->y()};
    if (cursPlace) {
        juggler()->removeTweens(cursPlace.get());
        cursPlace->setVisible(true);
        cursPlace->setAlpha(0.1f);
        juggler()->tween(cursPlace, 0.2)->fadeTo(1);
    }
    redirectCursor();
    if (_DIFFEASY && mcMouseOver) {
        mcMouseOver->setPosition(organ->x(), organ->y() - LABEL_LIFT);
        showMouseOver();
    }
    if (cursPlace && cursPlace->parent() == this) addChild(cursPlace);
    addChild(organ);
}

// Puts the pointer on the empty slot and angles it from a point LABEL_LIFT above the held organ,
// while the line's length is measured from the organ itself. With the organ at (100, 200) and the
// slot at (400, 600), the angle is atan2(480, 300), about 58 degrees, and the width 500.
void MG_mg_doctor::redirectCursor() {
    if (!cursPlace || !currentOrgan) return;
    cursPlace->setPosition(freePlacePt.x, freePlacePt.y);
    const double liftedY = currentOrgan->y() - LABEL_LIFT;
    cursPlace->setRotation(float(std::atan2(freePlacePt.y - liftedY, freePlacePt.x - currentOrgan->x())));
    auto* box = dynamic_cast<platform::DisplayObjectContainer*>(cursPlace.get());
    if (auto line = box ? box->getChildByName("i_line") : nullptr) {
        const double dx = freePlacePt.x - currentOrgan->x(), dy = freePlacePt.y - currentOrgan->y();
        line->setWidth(float(std::sqrt(dx * dx + dy * dy)));
    }
}

void MG_mg_doctor::showMouseOver() {
    auto* box = dynamic_cast<platform::DisplayObjectContainer*>(mcMouseOver.get());
    if (!box || !currentOrgan) return;
    const std::string wanted = LABEL_PREFIX + std::to_string(currentOrgan->type);
    bool found = false;
    for (const auto& c : box->children()) {
        c->setVisible(c->name() == wanted);
        found = found || c->name() == wanted;
    }
    if (!found) qx::debug::_trace("mg_doctor: the label has no field", wanted);
    addChild(mcMouseOver);
    juggler()->removeTweens(mcMouseOver.get());
    juggler()->tween(mcMouseOver, 0.25)->fadeTo(1);
}

// The drop point does not matter: an organ lifted from (100, 200) with the empty slot at (400,
// 300) flies to (400, 300). Touches stay shut until the tween's end calls checkAllRight().
void MG_mg_doctor::moveToFreePlace(const std::shared_ptr<Organ>& organ) {
    isClickable = false;
    playSound(SND_MOVE);
    juggler()->removeTweens(organ.get());
    auto tween = juggler()->tween(organ, 0.4, Transitions::easeOutBack);
    tween->moveTo(freePlacePt.x, freePlacePt.y);
    tween->onComplete = [this] { checkAllRight(); };
    // Must come after moveTo(), which needs the old empty slot as its target.
    freePlacePt = orgInit;
}

void MG_mg_doctor::showSolution() {
    detachTouch();
    isClickable = false;
    if (currentOrgan) currentOrgan.reset();
    if (cursPlace) cursPlace->setVisible(false);
    // A flight under way gives way to the solution: its check would come on top of it.
    for (const auto& organ : listOrgans) juggler()->removeTweens(organ.get());
    solveInd = int(listOrgans.size()) - 1;
    solveNext();
}

// Sends one organ home per call and is called again when that flight ends. With three organs
// solveInd runs 2, 1, 0, and the call that finds -1 does the final check; an empty list starts at
// -1.
void MG_mg_doctor::solveNext() {
    if (isDestroyed) return;
    if (solveInd < 0) {
        checkAllRight();
        // A board without patients is never happy; the solution still ends with the skip.
        if (!isDestroyed) handleClickDone();
        return;
    }
    const auto& organ = listOrgans[std::size_t(solveInd)];
    --solveInd;
    auto tween = juggler()->tween(organ, 0.1 + qx::QXMath::random() / 3, Transitions::easeOutBack);
    tween->moveTo(organ->solutionPlace.x, organ->solutionPlace.y);
    tween->onComplete = [this] { solveNext(); };
}

void MG_mg_doctor::destructor() {
    if (isDestroyed) return;
    isClickable = false;
    detachTouch();
    if (cursPlace) juggler()->removeTweens(cursPlace.get());
    if (mcMouseOver) juggler()->removeTweens(mcMouseOver.get());
    for (const auto& organ : listOrgans) {
        // The flights' callbacks capture this game, so the tweens must go before it does.
        juggler()->removeTweens(organ.get());
        organ->deselect();
    }
    listMan.clear();
    listOrgans.clear();
    currentOrgan.reset();
    eyeController.destruct();
    if (mcCrossAnimation) {
        if (mcCrossAnimation->filter()) mcCrossAnimation->filter()->dispose();
        mcCrossAnimation->setFilter(nullptr);
    }
    cursPlace.reset(), mcCrossAnimation.reset(), mchelp.reset(), mcwin.reset(), mcMouseOver.reset();
    staticlibrary.reset();
    mouseX_ = nullptr;
    mouseY_ = nullptr;
    // The base comes last, since the steps above still use juggler().
    MGAbstractSkipCat::destructor();
}
