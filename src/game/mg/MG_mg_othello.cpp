/*
 * Runs matches of reversi as a chain of phases paced by the disc animations. A move is written to
 * the field, updateCoins starts the discs that differ and counts them in completeCoins, and the
 * last one to report its end calls nextPhase. That step applies captures, lets the doctor move or
 * hands the turn back, with currentMove carrying the latest move between phases. isClickable gates
 * the taps. A win or a skip goes through fill, which ends the game, while a loss plays two bubbles
 * and opens another match.
 */
#include "mg/MG_mg_othello.h"

#include <algorithm>

#include "mg/othello/Coin.h"
#include "mg/othello/OCounter.h"
#include "platform/anim/Library.h"
#include "platform/anim/Movie.h"
#include "platform/anim/Transitions.h"
#include "platform/input/TouchEvent.h"
#include "qx/debug/Trace.h"
#include "utils/LibraryParser.h"

using platform::Transitions;

namespace {
const std::string SND_CHIPS = "dct_snd_wardMG_chips.mp3";
const std::string SND_TURN = "dct_snd_wardMG_chip_turn.mp3";
const std::string SND_DOCTOR_CHIP = "dct_snd_wardMG_doctor_chip.mp3";
const std::string SND_DOCTOR_WIN = "dct_snd_wardMG_doctor_win.mp3";
const std::string SND_WIN = "gen_snd_minigame_win.mp3";
constexpr double PICK_RADIUS = 120;
constexpr double PICK_LIFT = 10;
}  // namespace

// The solution is simply a win: onFinish fills the board with the player's colour.
MG_mg_othello::MG_mg_othello() : logic(std::make_unique<Logic>()) { showSolutionFunc = [this] { onFinish(); }; }

MG_mg_othello::~MG_mg_othello() = default;

void MG_mg_othello::setDifficulty(bool difficultyNormal) {
    MGAbstractSkipCat::setDifficulty(difficultyNormal);
    // The value is static and outlives this object. Normal difficulty puts it back to 0.1 here;
    // otherwise it keeps whatever earlier matches raised it to.
    if (difficultyNormal) _STUPIDCOMPPROB = HARDSTUPID;
    // Set up once the host has put the game on the stage.
    delayedCall([this] { setup(); }, 0.01);
}

// With the factor 1.2, 0.6 becomes 0.72 and then 0.864, which is over 0.8 and turns into 0.9.
// Another raise gives 1.08 and again ends at 0.9, so the value stays below 1.
void MG_mg_othello::raiseStupidity(double factor) {
    _STUPIDCOMPPROB *= factor;
    if (_STUPIDCOMPPROB > 0.8) _STUPIDCOMPPROB = 0.9;
}

// A missing piece is traced and returned as null, so code that uses the result must test it; the
// game goes on without that piece.
std::shared_ptr<platform::DisplayObject> MG_mg_othello::piece(const std::string& name) {
    auto found = getChildByName(name);
    if (!found) qx::debug::_trace("mg_othello: the library has no", name);
    return found;
}

void MG_mg_othello::setup() {
    // A skip may come before the delayed call runs; then no discs, listeners or greeting are set
    // up.
    if (_isSkipped) return;
    isClickable = false;
    buildCoins();
    girlSad = piece("girl_sad");
    girlNormal = piece("girl_normal");
    girlHappy = piece("girl_happy");
    // The order is the mood scale of updateFace: 0 sad, 1 normal, 2 happy. An absent face stays as
    // a null entry, so the indices still hold.
    arrGirlFace = {girlSad, girlNormal, girlHappy};
    mcDocFace = piece("i_docface");
    dlgDocHi = piece("dlg_doc_hi");
    dlgGirlHi = piece("dlg_girl_hi");
    dlgDocYouWin = piece("dlg_doc_you_win");
    dlgGirlYouWin = piece("dlg_girl_you_win");
    dlgDocYouLoose = piece("dlg_doc_youloose");
    dlgGirlYouLoose = piece("dlg_girl_youloose");
    dlgGirlRestart = piece("dlg_girl_restart");
    for (const auto& o : {girlSad, girlNormal, girlHappy, mcDocFace, dlgDocHi, dlgGirlHi, dlgDocYouWin, dlgGirlYouWin,
                          dlgDocYouLoose, dlgGirlYouLoose, dlgGirlRestart})
        if (o) o->setVisible(false);
    auto counterBox = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(piece("i_counter"));
    if (counterBox) counter = std::make_unique<OCounter>(counterBox, juggler());
    btnRestart = piece("i_btn_mgrev_restart");
    if (btnRestart) {
        btnRestart->setVisible(false);
        restartListener_ =
            btnRestart->addEventListener(platform::Event::TRIGGERED, [this](platform::Event&) { handleRestartButton(); });
    }
    mcCatTutor = piece("i_tutor");
    if (auto tutor = std::dynamic_pointer_cast<platform::anim::Movie>(mcCatTutor)) {
        // The tutor stands still until beginGame has played the greeting and starts it from frame
        // 0.
        tutor->setStopFrame(tutor->numFrames() - 1);
        tutor->stop();
    }
    mcCatTutorContinue = piece("i_tutor_continue");
    if (mcCatTutorContinue) {
        mcCatTutorContinue->setVisible(false);
        mcCatTutorContinue->setTouchable(false);
    }
    touchListener_ = addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });
    beginGame();
}

// Swaps each child with "coin" in its name for a Coin that takes over the name, position, scale
// and child index, which keeps the library's layout. When mc_coin cannot be built the Coin is
// added all the same, so the match still has its discs to work with.
void MG_mg_othello::buildCoins() {
    // The parser's flag is shared, so its old value is kept and put back after the builds.
    const bool verbose = LibraryParser::FOR_DEBUG;
    LibraryParser::FOR_DEBUG = false;
    const bool canBuild = library && !library->isDisposed() && library->isMovieSymbol("mc_coin");
    if (!canBuild) qx::debug::_trace("mg_othello: the library has no movie mc_coin; the discs stay bare");
    // Collected first, because the next loop removes and adds children and would disturb a walk
    // over children().
    std::vector<std::shared_ptr<platform::DisplayObject>> placeholders;
    for (const auto& c : children())
        if (c->name().find("coin") != std::string::npos) placeholders.push_back(c);
    for (const auto& holder : placeholders) {
        auto coin = std::make_shared<Coin>();
        if (canBuild) {
            try {
                LibraryParser::parseGraphicsMovie(library, coin, juggler(), "mc_coin");
            } catch (const std::exception& e) {
                qx::debug::_trace("mg_othello: mc_coin not built:", e.what());
            }
        }
        coin->setName(holder->name());
        coin->setPosition(holder->x(), holder->y());
        coin->setScaleX(holder->scaleX());
        coin->setScaleY(holder->scaleY());
        const int index = getChildIndex(holder.get());
        removeChild(holder.get(), true);
        addChildAt(coin, index);
        coin->juggler = juggler();
        coin->init();
        coin->addEventListener(Coin::EVT_FLIP, [this](platform::Event&) { playSound(SND_TURN); });
        coin->addEventListener(Coin::EVT_DOC, [this](platform::Event&) { playSound(SND_DOCTOR_CHIP); });
        coin->addEventListener(Coin::EVT_COMPLETE, [this](platform::Event& e) { onCoinComplete(e); });
        coins.push_back(coin);
    }
    LibraryParser::FOR_DEBUG = verbose;
    if (coins.size() != 64) qx::debug::_trace("mg_othello: the board has", int(coins.size()), "discs of 64");
}

// Fades and scales an object in from a tenth of its size, then calls the continuation. A null
// object calls it at once, so a chain of bubbles goes on past a piece the library lacks.
void MG_mg_othello::grow(const std::shared_ptr<platform::DisplayObject>& o, double seconds, platform::Transition t,
                         std::function<void()> then) {
    if (!o) {
        if (then) then();
        return;
    }
    o->setVisible(true);
    o->setAlpha(0);
    o->setScale(0.1f);
    auto tween = juggler()->tween(o, seconds, t);
    tween->fadeTo(1).scaleTo(1);
    if (then) tween->onComplete = std::move(then);
}

void MG_mg_othello::shrink(const std::shared_ptr<platform::DisplayObject>& o, double seconds, platform::Transition t) {
    if (!o) return;
    auto tween = juggler()->tween(o, seconds, t);
    tween->fadeTo(0).scaleTo(0.1);
    // The callback holds its own reference, so the object can still be hidden after the game has
    // dropped its pointer.
    tween->onComplete = [o] { o->setVisible(false); };
}

// The greeting is written from its end backwards, since each step needs the next one as its
// callback. It plays as the doctor's face, his bubble, the girl's face, her bubble and then the
// tutor, with taps off until her bubble is up.
void MG_mg_othello::beginGame() {
    isClickable = false;
    _isHiDlgOnScreen = true;
    auto afterGirl = [this] {
        isClickable = true;
        auto tutor = std::dynamic_pointer_cast<platform::anim::Movie>(mcCatTutor);
        if (!mcCatTutor) {
            // Without a tutor the first match starts at once.
            isClickable = false;
            restart();
            return;
        }
        // A tutor that is not a movie has nothing to play; taps are already on, so onTouch can
        // dismiss it.
        if (!tutor) return;
        tutor->addEventListener(platform::anim::Movie::LAST_FRAME, [this](platform::Event& e) {
            auto* movie = dynamic_cast<platform::anim::Movie*>(e.target());
            if (movie) {
                movie->stop();
                movie->removeEventListeners(platform::anim::Movie::LAST_FRAME);
            }
            if (mcCatTutorContinue && !isDestroyed) {
                mcCatTutorContinue->setVisible(true);
                mcCatTutorContinue->setAlpha(0.2f);
                juggler()->tween(mcCatTutorContinue, 0.3)->fadeTo(1);
            }
        });
        // Taps were switched on before this, so the tutor can be dismissed while it is still
        // playing.
        tutor->goToAndPlay(0);
    };
    auto girl = [this, afterGirl] {
        grow(arrGirlFace[arrGirlCurr], 0.5, Transitions::easeOut,
             [this, afterGirl] { grow(dlgGirlHi, 0.9, Transitions::easeOut, afterGirl); });
    };
    auto doctorBubble = [this, girl] { grow(dlgDocHi, 0.7, Transitions::easeIn, girl); };
    if (mcDocFace) {
        mcDocFace->setVisible(true);
        mcDocFace->setAlpha(0);
        juggler()->tween(mcDocFace, 0.7, Transitions::easeIn)->fadeTo(1).onComplete = doctorBubble;
    } else {
        doctorBubble();
    }
}

// Both pointers are emptied, so later taps pass the tutor test in onTouch and reach the discs.
// Tweens are removed first, as the fade-in of the continue prompt may still be running.
void MG_mg_othello::dismissTutor() {
    isClickable = false;
    for (auto* o : {&mcCatTutor, &mcCatTutorContinue}) {
        if (!*o) continue;
        juggler()->removeTweens(o->get());
        (*o)->setVisible(false);
        (*o)->removeFromParent(true);
        o->reset();
    }
    restart();
}

// Lays the opening as if it were a move: four discs animate, and the last brings nextPhase in
// PHASE_PLAYER_NEW. As currentMove is empty, nothing is captured; the phase becomes
// PHASE_PLAYER_TURN, updateCoins finds no change, and the game waits there for a tap.
void MG_mg_othello::restart() {
    // A fill has begun (a skip during the lose bubbles): the game ends, no new match.
    if (currentPhase == PHASE_DONE || isDestroyed) return;
    currentPhase = PHASE_PLAYER_NEW;
    field.emplace();
    field->setXY(3, 3, NUM_PLAYER);
    field->setXY(4, 4, NUM_PLAYER);
    field->setXY(4, 3, NUM_COMP);
    field->setXY(3, 4, NUM_COMP);
    currentMove.reset();
    if (btnRestart) btnRestart->setVisible(false);
    for (const auto& c : coins) c->reset();
    // Against a fresh board the four opening cells count as changed, so the phase moves on even
    // when there are no discs to animate.
    shownField_ = Field();
    updateCoins();
    markPlayerMoves();
    if (counter) counter->update(2, 2);
}

void MG_mg_othello::markPlayerMoves() {
    for (const auto& c : coins) c->setPossible(false);
    if (!field) return;
    // No possible move gives an empty result, and all discs then stay unmarked.
    const auto moves = logic->getPossibleMoves(*field, NUM_PLAYER);
    if (!moves) return;
    for (const auto& c : coins) {
        if (std::find(moves->begin(), moves->end(), Field::Cell{c->cX, c->cY}) == moves->end()) continue;
        c->setPossible(true);
        // The last child is drawn on top, so a marked disc is not covered by its neighbours.
        if (auto* p = c->parent()) p->setChildIndex(c.get(), p->numChildren() - 1);
    }
}

void MG_mg_othello::onTouch(platform::Event& event) {
    if (!isClickable || _isPaused || _isSkipped || isDestroyed) return;
    auto* touchEvent = event.as<platform::TouchEvent>();
    if (!touchEvent || !touchEvent->getTouch(this, platform::TouchPhase::ENDED) || !isTapSingle()) return;
    if (mcCatTutor && mcCatTutor->visible()) {
        dismissTutor();
        return;
    }
    // Looks for the nearest disc within 120, comparing squares, so the limit is 14400. The
    // measuring point lies 10 above the disc's own position: a tap exactly on that position scores
    // 100, not 0.
    Coin* picked = nullptr;
    double bestDistance = PICK_RADIUS * PICK_RADIUS;
    for (const auto& c : coins) {
        const double dx = c->x() - touchEndPt.x, dy = c->y() - PICK_LIFT - touchEndPt.y;
        const double d = dx * dx + dy * dy;
        if (d < bestDistance) {
            bestDistance = d;
            picked = c.get();
        }
    }
    // The nearest disc is settled before isPossible is tested, so a tap on a closed cell does
    // nothing instead of falling to an open neighbour.
    if (picked && picked->isPossible) playerMove(*picked);
}

// Places just the tapped disc; nextPhase works out the captures from currentMove once this disc
// has come to rest.
void MG_mg_othello::playerMove(Coin& coin) {
    // The greeting and loss bubbles stay up until the player's next move; clearing the flags makes
    // them shrink only once.
    if (_isHiDlgOnScreen) {
        _isHiDlgOnScreen = false;
        shrink(dlgDocHi, 0.5, Transitions::easeIn);
        shrink(dlgGirlHi, 0.6, Transitions::easeOut);
    }
    if (_isLooseDlgOnScreen) {
        _isLooseDlgOnScreen = false;
        shrink(dlgDocYouLoose, 0.5, Transitions::linear);
        shrink(dlgGirlYouLoose, 0.5, Transitions::linear);
    }
    playSound(SND_CHIPS);
    field->setXY(coin.cX, coin.cY, NUM_PLAYER);
    currentMove = Field::Cell{coin.cX, coin.cY};
    // This is what blocks a second move while discs turn: nextPhase sets isClickable again before
    // the captures have finished, but onTouch also needs a marked disc.
    for (const auto& c : coins) c->setPossible(false);
    currentPhase = PHASE_PLAYER_NEW;
    updateCoins();
    isClickable = false;
    if (btnRestart) btnRestart->setVisible(false);
}

// Starts the discs whose cell differs from what they show and leaves in completeCoins the number
// still to report. Empty cells are passed over, so discs leave the board through reset() in
// restart, not here.
void MG_mg_othello::updateCoins() {
    completeCoins = 0;
    if (!field) return;
    // Tells a changed board from a repeated call. When no disc moves, a changed board must still
    // advance the phase, while an unchanged one waits for the player.
    bool cellsChanged = false;
    for (int y = 0; y <= field->yMax(); ++y)
        for (int x = 0; x <= field->xMax(); ++x) cellsChanged |= shownField_.getXY(x, y) != field->getXY(x, y);
    shownField_ = field->getCopy();
    int started = 0;
    for (const auto& c : coins) {
        const auto value = field->getXY(c->cX, c->cY);
        if (!value || *value == c->currStateInt || *value == 0) continue;
        ++completeCoins;
        // Each started disc raises the offset of the next by 0.1, giving 0, 0.1, 0.2. A disc that
        // returns false leaves the count again, or the phase would wait for it.
        if (c->updateVisualState(*value, started * 0.1))
            ++started;
        else
            --completeCoins;
    }
    // No disc shows the change (a library without every disc, a fill of the colour
    // already shown): nothing would report an end, so the step follows at once.
    if (completeCoins == 0 && (cellsChanged || currentPhase == PHASE_DONE)) delayedCall([this] { nextPhase(); }, 0);
}

// Counts only events whose data is the bool true; any_cast yields null for another type. Reports
// that arrive when nothing is awaited are dropped, so the count cannot fall below zero.
void MG_mg_othello::onCoinComplete(platform::Event& event) {
    const auto* started = std::any_cast<bool>(&event.data());
    if (!started || !*started || completeCoins <= 0) return;
    if (--completeCoins == 0) nextPhase();
}

// Needs a board, which nextPhase has checked before it calls. One side without a move is only a
// pass; both without one, or no empty cell, ends the match.
bool MG_mg_othello::isMatchOver() const {
    if (!logic->getPossibleMoves(*field, NUM_PLAYER) && !logic->getPossibleMoves(*field, NUM_COMP)) return true;
    for (int y = 0; y <= field->yMax(); ++y)
        for (int x = 0; x <= field->xMax(); ++x)
            if (field->getXY(x, y) == 0) return false;
    return true;
}

// A full round takes four calls: the player's captures, the doctor's placement, his captures, and
// the return of the turn. Each call normally comes when the discs of the step before are at rest.
void MG_mg_othello::nextPhase() {
    if (isDestroyed || !field) return;
    switch (currentPhase) {
        case PHASE_PLAYER_NEW:
            // After restart there is no move yet, so the opening stays as laid.
            if (currentMove) field = logic->updateFieldAfterMove(*field, *currentMove, NUM_PLAYER);
            currentPhase = PHASE_PLAYER_TURN;
            isClickable = true;
            if (btnRestart) btnRestart->setVisible(false);
            updateCoins();
            break;
        case PHASE_PLAYER_TURN: {
            const auto move = logic->getMove(field->getCopy());
            currentPhase = PHASE_COMP_NEW;
            if (move) {
                field->setXY(move->x, move->y, NUM_COMP);
                currentMove = *move;
                updateCoins();
            } else if (isMatchOver()) {
                countWinner();
            } else {
                // The doctor passes. The phase is left at PHASE_COMP_NEW, but playerMove sets
                // PHASE_PLAYER_NEW before the next step.
                isClickable = true;
                markPlayerMoves();
            }
            updateFace();
            break;
        }
        case PHASE_COMP_NEW:
            if (currentMove) field = logic->updateFieldAfterMove(*field, *currentMove, NUM_COMP);
            currentPhase = PHASE_COMP_TURN;
            updateCoins();
            break;
        case PHASE_COMP_TURN:
            updateFace();
            isClickable = true;
            if (btnRestart) btnRestart->setVisible(true);
            // This phase with no disc moving is the state handleRestartButton asks for.
            currentPhase = PHASE_PLAYER_NEW;
            if (logic->getPossibleMoves(*field, NUM_PLAYER)) {
                markPlayerMoves();
            } else if (isMatchOver()) {
                countWinner();
            } else {
                // The doctor moves again: the restart would meet his discs still moving.
                if (btnRestart) btnRestart->setVisible(false);
                // The player passes. No disc is moving that could trigger the doctor's step, so it
                // is called directly.
                currentPhase = PHASE_PLAYER_TURN;
                nextPhase();
            }
            break;
        case PHASE_DONE:
            // A second fill would reach this phase again; the flag lets handleClickDone be
            // scheduled once.
            if (endScheduled_) break;
            endScheduled_ = true;
            delayedCall([this] { handleClickDone(); }, 0.03);
            break;
    }
}

void MG_mg_othello::countDiscs(int& white, int& black) const {
    // Without a board both counts are 0.
    white = black = 0;
    if (!field) return;
    for (int y = 0; y <= field->yMax(); ++y)
        for (int x = 0; x <= field->xMax(); ++x) {
            const int v = *field->getXY(x, y);
            white += v == NUM_PLAYER;
            black += v == NUM_COMP;
        }
}

void MG_mg_othello::updateCounter() {
    int white, black;
    countDiscs(white, black);
    if (counter) counter->update(white, black);
}

// The girl's mood moves at most one step per call towards the side in the lead. At 5 white to 9
// black, d is -4 and face 1 becomes 0; a tie changes nothing, and sad to happy takes two calls.
void MG_mg_othello::updateFace() {
    int white, black;
    countDiscs(white, black);
    if (counter) counter->update(white, black);
    const int d = white - black;
    if (dlgGirlRestart) {
        // The hint appears from 11 discs behind: 10 to 21 shows it, 10 to 20 does not.
        dlgGirlRestart->setVisible(d < -10);
        dlgGirlRestart->setAlpha(1);
        dlgGirlRestart->setScale(1);
    }
    const int target = std::clamp(arrGirlCurr + (d > 0) - (d < 0), 0, 2);
    if (target == arrGirlCurr) return;
    auto oldFace = arrGirlFace[arrGirlCurr], newFace = arrGirlFace[target];
    arrGirlCurr = target;
    if (newFace) {
        // This face may still be fading out from an earlier change, and the end of that tween
        // would hide it again.
        juggler()->removeTweens(newFace.get());
        newFace->setVisible(true);
        newFace->setAlpha(0);
        newFace->setScale(1);
        juggler()->tween(newFace, 0.4, Transitions::easeOut)->fadeTo(1);
    }
    if (oldFace) {
        juggler()->removeTweens(oldFace.get());
        auto out = juggler()->tween(oldFace, 0.4, Transitions::easeOut);
        out->fadeTo(0);
        out->onComplete = [oldFace] { oldFace->setVisible(false); };
    }
}

void MG_mg_othello::countWinner() {
    int white, black;
    countDiscs(white, black);
    isClickable = false;
    // The player needs strictly more discs, so 32 to 32 counts as a loss.
    if (white > black) {
        grow(dlgDocYouWin, 0.5, Transitions::easeIn);
        grow(dlgGirlYouWin, 0.5, Transitions::easeIn, [this] { onFinish(); });
        return;
    }
    raiseStupidity(STUPIDMOVE_STEP);
    doctorWin();
}

// Plays the doctor's bubble, then showGirlLoose, which here leads to restart and can be overridden
// to end differently. The flag tells playerMove to shrink both bubbles later.
void MG_mg_othello::doctorWin() {
    sendExternalAction("set_variable", {"VAR_ACH_MG_REVERSY_REPEAT", "1"});
    playSound(SND_DOCTOR_WIN);
    isClickable = false;
    _isLooseDlgOnScreen = true;
    if (btnRestart) btnRestart->setVisible(false);
    for (const auto& c : coins) c->setPossible(false);
    grow(dlgDocYouLoose, 0.5, Transitions::easeIn, [this] { showGirlLoose(); });
}

void MG_mg_othello::showGirlLoose() { grow(dlgGirlYouLoose, 0.5, Transitions::easeIn, [this] { restart(); }); }

void MG_mg_othello::handleRestartButton() {
    // Only on the player's turn with every disc at rest.
    if (!isClickable || _isPaused || _isSkipped || isDestroyed || !btnRestart || !btnRestart->visible()) return;
    if (currentPhase != PHASE_PLAYER_NEW || completeCoins != 0) return;
    // Giving up is treated as a loss, but raises the value by 1.1 where a lost match uses 1.2.
    raiseStupidity(STUPIDMOVE_STEP_RESTART);
    doctorWin();
}

void MG_mg_othello::onFinish() {
    playSound(SND_WIN);
    fill(NUM_PLAYER);
}

void MG_mg_othello::fill(int player) {
    if (isDestroyed) return;
    // A skip during the greeting comes before any board: the fill starts from the opening.
    if (!field) {
        field.emplace();
        field->setXY(3, 3, NUM_PLAYER);
        field->setXY(4, 4, NUM_PLAYER);
        field->setXY(4, 3, NUM_COMP);
        field->setXY(3, 4, NUM_COMP);
    }
    for (int y = 0; y <= field->yMax(); ++y)
        for (int x = 0; x <= field->xMax(); ++x) field->setXY(x, y, player);
    updateCounter();
    isClickable = false;
    // Must be set before updateCoins, which then goes on even if no disc has to change. It also
    // makes restart() return at once, so a loss bubble still growing cannot open a new match.
    currentPhase = PHASE_DONE;
    updateCoins();
    raiseCat();
}

void MG_mg_othello::raiseCat() {
    // markPlayerMoves puts discs at the end of the child list, so the cat is added again to stand
    // above them.
    if (mcCatSolution && mcCatSolution->parent() == this) addChild(mcCatSolution);
}

// Does its work once. Listeners that capture this are removed while their objects are still held;
// then the board, the counter and the references go, and the base's teardown comes last.
void MG_mg_othello::destructor() {
    if (isDestroyed) return;
    if (touchListener_) removeEventListener(platform::TouchEvent::TOUCH, touchListener_);
    touchListener_ = 0;
    if (btnRestart && restartListener_) btnRestart->removeEventListener(platform::Event::TRIGGERED, restartListener_);
    restartListener_ = 0;
    for (const auto& c : coins)
        for (const auto& type : {Coin::EVT_FLIP, Coin::EVT_DOC, Coin::EVT_COMPLETE}) c->removeEventListeners(type);
    if (mcCatTutor) mcCatTutor->removeEventListeners(platform::anim::Movie::LAST_FRAME);
    if (field) field->destruct();
    field.reset();
    if (logic) logic->destruct();
    if (counter) counter->destruct();
    counter.reset();
    coins.clear();
    arrGirlFace.clear();
    girlNormal.reset(), girlSad.reset(), girlHappy.reset(), mcDocFace.reset();
    dlgDocHi.reset(), dlgGirlHi.reset(), dlgDocYouWin.reset(), dlgGirlYouWin.reset();
    dlgDocYouLoose.reset(), dlgGirlYouLoose.reset(), dlgGirlRestart.reset();
    btnRestart.reset(), mcCatTutor.reset(), mcCatTutorContinue.reset();
    MGAbstractSkipCat::destructor();
}
