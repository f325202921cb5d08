/*
 * Plays a turn as a chain of callbacks. A tap on the button runs shuffle(), which has the coin
 * shown, and onCoinShowDone() then starts the swaps; swapTwoRandomNaps() and swapEnd() call each
 * other until shufflesCount runs out. Two gates decide what a tap can do: isClickable shuts the
 * touch handler for the whole shuffle, while the touchable flag of napsContainer opens the
 * thimbles for a single pick. The pick ends in winCoin() or lostCoin(), which move coinsWinCount
 * and, unless the game is won, bring the button back for the next turn.
 */
#include "mg/MG_mg_gepa.h"

#include <algorithm>

#include "Constants.h"
#include "mg/gepa/Naperst.h"
#include "platform/anim/Movie.h"
#include "platform/anim/Transitions.h"
#include "platform/controls/Button.h"
#include "platform/input/TouchEvent.h"
#include "qx/QXGeom.h"
#include "qx/QXMath.h"
#include "qx/debug/Trace.h"

using platform::Transitions;

namespace {
const std::string SND_START = "snd_glr_MGgallery_cap_start.mp3";
const std::string SND_OPEN = "snd_glr_MGgallery_cap_open.mp3";
const std::string SND_MISS = "snd_glr_MGgallery_cap_open_miss.mp3";
const std::string SND_WIN = "snd_glr_MGgallery_win.mp3";

// Fast at first, then slowing: half of the time covers 0.75 of the way.
double easeOutQuad(double r) { return -r * (r - 2); }

// A whole number from 0 to n - 1. The cap matters if random() yields exactly 1: with n = 4 the
// product would be 4, one past the last index.
int draw(int n) { return std::min(int(qx::QXMath::random() * n), n - 1); }
}  // namespace

MG_mg_gepa::MG_mg_gepa() { showSolutionFunc = [this] { showSolution(); }; }

MG_mg_gepa::~MG_mg_gepa() = default;

void MG_mg_gepa::setDifficulty(bool difficultyNormal) {
    // The framework's start without its touch tracker: this game records its own points.
    _difficultyNormal = difficultyNormal;
    sendExternalAction("set_variable", {"VAR_ACH_CURRENT_MG_HINT_USED", "0"});
    // With the flag set a turn has 8 to 10 swaps and a second leg of 0.25 to 0.45 seconds;
    // otherwise the defaults give 6 to 8 swaps and 0.33 to 0.53 seconds.
    if (difficultyNormal) {
        shufflesCountMax = 8;
        swapTimeBase = 0.25;
        swapTimeDeviation = 0.2;
    }
    // Must precede napClickable(), which does nothing as long as napsContainer is null.
    getStage();
    isClickable = true;
    napClickable(false);
    touchListener_ = addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });
}

// Collects the pieces by name and tolerates gaps. A thimble that is not found is left out, so naps
// may hold fewer than four and code must use its size.
void MG_mg_gepa::getStage() {
    happy = getChildByName("i_happy");
    sad = getChildByName("i_sad");
    for (const auto& face : {happy, sad})
        if (face) face->setVisible(false);
    btnStart = getChildByName("i_btn_start");
    if (btnStart) {
        // The start button's own trigger does nothing: the touch handler starts a turn.
        buttonListener_ = btnStart->addEventListener(platform::Event::TRIGGERED, [](platform::Event&) {});
    } else {
        qx::debug::_trace("mg_gepa: the library has no i_btn_start; only the skip ends the game");
    }
    napsContainer = std::make_shared<platform::Sprite>();
    for (int i = 0; i < 4; ++i) {
        const std::string name = "mc_nap" + std::to_string(i);
        auto movie = std::dynamic_pointer_cast<platform::anim::Movie>(getChildByName(name));
        if (!movie) {
            qx::debug::_trace("mg_gepa: the library has no thimble movie", name);
            continue;
        }
        naps.push_back(std::make_shared<Naperst>(movie));
    }
    // The thimbles move into a container of their own, so a swap can reorder them by child index
    // without disturbing the rest of the board.
    addChild(napsContainer);
    for (const auto& nap : naps) napsContainer->addChild(nap->movie);
    for (const char* name : {"i_tablecoin_01", "i_tablecoin_02", "i_tablecoin_03"}) {
        auto coin = getChildByName(name);
        if (!coin) qx::debug::_trace("mg_gepa: the library has no", name);
        if (coin) coin->setVisible(false);
        // A coin that is not found still takes a null slot, which keeps coinsWon and coinPlaces in
        // step by index; users of coinsWon have to test for null.
        coinsWon.push_back(coin);
        coinPlaces.push_back(coin ? platform::Point{coin->x(), coin->y()} : platform::Point{0, 0});
    }
}

void MG_mg_gepa::napClickable(bool value) {
    if (napsContainer) napsContainer->setTouchable(value);
}

bool MG_mg_gepa::napsTakeTouches() const { return napsContainer && napsContainer->touchable(); }

// The hit object may be a part nested inside the button, so the walk goes up through the parents
// until it finds a button or reaches the game itself.
bool MG_mg_gepa::isOnButton(platform::Point p) {
    for (auto* o = hitTest(p); o && o != this; o = o->parent())
        if (dynamic_cast<platform::Button*>(o)) return true;
    return false;
}

std::shared_ptr<Naperst> MG_mg_gepa::getNaperstUnderMouse(platform::Point p) {
    for (auto* o = hitTest(p); o && o != this; o = o->parent())
        for (const auto& nap : naps)
            if (nap->movie.get() == o) return nap;
    return nullptr;
}

void MG_mg_gepa::onTouch(platform::Event& event) {
    if (!isClickable || _isPaused || _isSkipped) return;
    auto* touch = event.as<platform::TouchEvent>();
    if (!touch) return;
    if (const auto* t = touch->getTouch(this, platform::TouchPhase::ENDED)) {
        touchEndPt = touchMovePt = t->getLocation(this);
        // A touch counts as a tap only if it ends near where it began; a drag is dropped.
        if (!qx::QXGeom::ptIsFuzzyEqual(touchBeganPt, touchEndPt, Constants::TAP_POINT_EQUALITY_THRESHOLD)) return;
        // Tested before the thimbles' gate, because the button has to work while they are closed.
        if (isOnButton(touchEndPt)) {
            shuffle();
            return;
        }
        if (!napsTakeTouches()) return;
        auto nap = getNaperstUnderMouse(touchEndPt);
        if (!nap) return;
        const bool right = nap->isCoin;
        playSound(right ? SND_OPEN : SND_MISS);
        nap->showCoin();
        // One pick per shuffle: the thimbles stay closed until the next run of swaps has ended.
        napClickable(false);
        // The faces go against the player's luck: i_happy shows on a miss, i_sad on a hit.
        if (happy) happy->setVisible(!right);
        if (sad) sad->setVisible(right);
        right ? winCoin() : lostCoin();
        return;
    }
    if (const auto* t = touch->getTouch(this, platform::TouchPhase::BEGAN))
        touchBeganPt = touchMovePt = t->getLocation(this);
}

void MG_mg_gepa::shuffle() {
    for (const auto& o : {happy, sad, btnStart})
        if (o) o->setVisible(false);
    for (const auto& nap : naps) nap->reset();
    // Touches stay shut from here until swapTwoRandomNaps() finds no swaps left.
    isClickable = false;
    // A swap needs two different thimbles; with fewer, the drawing loop in swapTwoRandomNaps()
    // could not end.
    if (naps.size() < 2) {
        qx::debug::_trace("mg_gepa: too few thimbles to play; only the skip ends the game");
        return;
    }
    napWithCoin = naps[draw(int(naps.size()))];
    playSound(SND_START);
    // Listens before putCoin() is called, so that even an immediate event is caught.
    coinListener_ = napWithCoin->addEventListener(Naperst::EVT_COIN, [this](platform::Event&) { onCoinShowDone(); });
    napWithCoin->putCoin();
    shufflesCount = shufflesCountMax + draw(3);
    // The movie may overshoot its coin frame and never say so.
    delayedCall([this] { onCoinShowDone(); }, COIN_FALLBACK);
}

// Reached by the coin event and by the fallback timer. The first to arrive clears napWithCoin,
// which turns the other into a no-op, so only one chain of swaps starts. The thimble itself lives
// on in naps.
void MG_mg_gepa::onCoinShowDone() {
    if (!napWithCoin) return;
    if (coinListener_) napWithCoin->removeEventListener(Naperst::EVT_COIN, coinListener_);
    coinListener_ = 0;
    napWithCoin.reset();
    swapTwoRandomNaps();
}

void MG_mg_gepa::swapTwoRandomNaps() {
    if (isDestroyed) return;
    if (shufflesCount <= 0) {
        isClickable = true;
        napClickable(true);
        sortkids();
        return;
    }
    const int n = int(naps.size());
    int first = 0, second = 0;
    do {
        first = draw(n);
        second = draw(n);
        // While six or more swaps remain, one side is forced to be the thimble with the coin.
        // Starting from 8, the swaps at 8, 7 and 6 move the coin and the last five are random
        // pairs. A clash with the second draw repeats the loop.
        if (shufflesCount >= 6)
            for (int i = 0; i < n; ++i)
                if (naps[i]->isCoin) first = i;
    } while (first == second);
    --shufflesCount;
    auto a = naps[first], b = naps[second];
    // From here a is the left thimble and b the right one.
    if (b->x() < a->x()) std::swap(a, b);
    a->resetAnimation();
    b->resetAnimation();
    const platform::Point pa{a->x(), a->y()}, pb{b->x(), b->y()};
    // A turning point somewhere between the two in x; its y is still an offset of 40 to 70, made
    // absolute further down.
    auto midpoint = [&] {
        const double mx = pa.x + qx::QXMath::random() * (pb.x - pa.x);
        return platform::Point{float(mx), float(qx::QXMath::randomNum(40, 70))};
    };
    platform::Point midA = midpoint(), midB = midpoint();
    // A coin toss decides who passes in front. The one sent to child index 0 has its offset
    // flipped and enlarged, so 50 becomes -65 and the two arcs bulge to opposite sides.
    if (qx::QXMath::random() < 0.5) {
        napsContainer->setChildIndex(b->movie.get(), napsContainer->numChildren() - 1);
        napsContainer->setChildIndex(a->movie.get(), 0);
        midA.y = float(midA.y * BEHIND_FACTOR);
    } else {
        napsContainer->setChildIndex(a->movie.get(), napsContainer->numChildren() - 1);
        napsContainer->setChildIndex(b->movie.get(), 0);
        midB.y = float(midB.y * BEHIND_FACTOR);
    }
    // Added after the factor, which must scale the offset alone and not the thimble's position.
    midA.y += pa.y;
    midB.y += pb.y;
    swapsDone = 0;
    // Each thimble draws its own time for the second leg, so they may land at different moments;
    // swapEnd() waits for both.
    const double legA = swapTimeBase + qx::QXMath::random() * swapTimeDeviation;
    const double legB = swapTimeBase + qx::QXMath::random() * swapTimeDeviation;
    delayedCall([this, a, midA, pb, legA] { swapAtMidPt(a, midA, pb, legA); }, SWAP_WAIT);
    delayedCall([this, b, midB, pa, legB] { swapAtMidPt(b, midB, pa, legB); }, SWAP_WAIT);
}

// Moves one thimble in two legs, the second begun when the first completes. Only the end of the
// second leg reports to swapEnd().
void MG_mg_gepa::swapAtMidPt(const std::shared_ptr<Naperst>& nap, platform::Point mid, platform::Point end,
                             double secondLeg) {
    if (isDestroyed || !nap->movie) return;
    auto movie = nap->movie;
    juggler()->tween(movie, FIRST_LEG, easeOutQuad)->moveTo(mid.x, mid.y).onComplete = [this, movie, end, secondLeg] {
        if (isDestroyed) return;
        juggler()->tween(movie, secondLeg, easeOutQuad)->moveTo(end.x, end.y).onComplete = [this] { swapEnd(); };
    };
}

void MG_mg_gepa::swapEnd() {
    if (++swapsDone == 2) swapTwoRandomNaps();
}

// Swaps leave the child order arbitrary; this puts the rightmost thimble first and the leftmost
// last.
void MG_mg_gepa::sortkids() {
    if (!napsContainer) return;
    napsContainer->sortChildren([](const platform::DisplayObject& l, const platform::DisplayObject& r) { return l.x() > r.x(); });
}

void MG_mg_gepa::winCoin() {
    ++coinsWinCount;
    const int i = coinsWinCount - 1;
    if (i >= 0 && i < int(coinsWon.size()) && coinsWon[i]) {
        const auto& coin = coinsWon[i];
        // Ends a fade-out that lostCoin() may still be running on this coin, which would otherwise
        // pull its alpha back to 0.
        juggler()->removeTweens(coin.get());
        coin->setVisible(true);
        coin->setAlpha(0.4f);
        // The coin slides in from 50 to the left and 100 above its place on the table.
        coin->setPosition(coinPlaces[i].x - 50, coinPlaces[i].y - 100);
        juggler()->tween(coin, 1, Transitions::easeInOut)->moveTo(coinPlaces[i].x, coinPlaces[i].y).fadeTo(1);
    }
    if (coinsWinCount >= COINS_TO_WIN) {
        playSound(SND_WIN);
        delayedCall([this] { handleClickDone(); }, 0.1);
    } else if (btnStart) {
        btnStart->setVisible(true);
    }
}

void MG_mg_gepa::lostCoin() {
    sendExternalAction("set_variable", {"VAR_ACH_MG_TIMBLE_LOST", "1"});
    if (btnStart) btnStart->setVisible(true);
    // With nothing won there is no coin to take; the variable and the button above are still
    // handled, and the count cannot go below zero.
    if (coinsWinCount <= 0) return;
    const int i = coinsWinCount - 1;
    if (i < int(coinsWon.size()) && coinsWon[i]) {
        const auto& coin = coinsWon[i];
        juggler()->removeTweens(coin.get());
        // Puts the coin on its place in case its slide was cut short. It ends at alpha 0 but stays
        // visible; winCoin() sets both again.
        coin->setPosition(coinPlaces[i].x, coinPlaces[i].y);
        coin->setAlpha(0.4f);
        juggler()->tween(coin, 1, easeOutQuad)->fadeTo(0);
    }
    --coinsWinCount;
}

// Marks every thimble as holding a coin, so all of them show one, then awards coins up to the
// target; the last award ends the game through winCoin().
void MG_mg_gepa::showSolution() {
    for (const auto& nap : naps) {
        nap->isCoin = true;
        nap->showCoin();
    }
    while (coinsWinCount < COINS_TO_WIN) winCoin();
}

void MG_mg_gepa::destructor() {
    isClickable = false;
    if (touchListener_) removeEventListener(platform::TouchEvent::TOUCH, touchListener_);
    touchListener_ = 0;
    if (btnStart && buttonListener_) btnStart->removeEventListener(platform::Event::TRIGGERED, buttonListener_);
    buttonListener_ = 0;
    if (napWithCoin && coinListener_) napWithCoin->removeEventListener(Naperst::EVT_COIN, coinListener_);
    coinListener_ = 0;
    for (const auto& nap : naps) {
        // Completion callbacks of these tweens capture this, so they are removed while nap->movie
        // is still at hand, before dispose().
        if (nap->movie) juggler()->removeTweens(nap->movie.get());
        nap->dispose();
    }
    for (const auto& coin : coinsWon)
        if (coin) juggler()->removeTweens(coin.get());
    naps.clear();
    coinsWon.clear();
    napWithCoin.reset();
    btnStart.reset();
    happy.reset();
    sad.reset();
    napsContainer.reset();
    MGAbstractSkipCat::destructor();
}
