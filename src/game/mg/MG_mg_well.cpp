/*
 * Runs a sliding puzzle in which taps move tokens along fixed links into the one empty place. The
 * delayed getStage turns the library's bars into paired symbols and places, links the places,
 * starts listening for touches and calls shuffle. Where a token stands is never stored as an
 * index: placeAt works it out from coordinates, so tokens and the empty marker must rest exactly
 * where a place was made. A tap that hits a token closes isClickable, and onSymbolMoved, through
 * checkDone, either opens it again or ends the game. The solution flights finish through the same
 * two methods.
 */
#include "mg/MG_mg_well.h"

#include <algorithm>

#include "mg/well/Place.h"
#include "mg/well/Symbol.h"
#include "platform/anim/Movie.h"
#include "platform/anim/Transitions.h"
#include "platform/input/TouchEvent.h"
#include "platform/render/Filters.h"
#include "qx/QXGeom.h"
#include "qx/QXMath.h"
#include "qx/QXUtils.h"
#include "qx/debug/Trace.h"

using platform::Transitions;
using platform::anim::Movie;

namespace {
const std::string SND_CLICK = "snd_bgn_isl03MGwell_click.mp3";
const std::string SND_MOVE = "snd_bgn_isl03MGwell_move.mp3";
const std::string SND_BAR = "snd_bgn_isl03MGwell_stock_move.mp3";
}  // namespace

// The inherited hook is set this early so that it exists before getStage has run; showSolution
// copes with an empty board by ending the game at once.
MG_mg_well::MG_mg_well() { showSolutionFunc = [this] { showSolution(); }; }

// Defined here and not in the header because destroying the unique_ptr list needs the full Place
// type, which the header only forward-declares.
MG_mg_well::~MG_mg_well() = default;

// Each pair is listed once, and getStage enters it in both directions. The modulo closes the ring
// by joining 7 to 0.
std::vector<std::pair<int, int>> MG_mg_well::linkTable() {
    std::vector<std::pair<int, int>> links;
    for (int i = 0; i < 8; ++i) links.push_back({i, (i + 1) % 8});
    // Places 1, 3, 5 and 7 hold bars 2, 4, 6 and 8.
    for (int i = 1; i < 8; i += 2) links.push_back({i, CENTRE});
    return links;
}

// Each slide swaps the empty place with one token, which flips the parity of the permutation, and
// each link joins an even index to an odd one, the centre counting as 8. Parity and the colour of
// the empty place therefore change together. Sliding token 1 from home into the centre gives
// 0,8,2,3,4,5,6,7,1 with 13 inversions and the empty place on 1: odd with odd, solvable. Swapping
// only tokens 0 and 1 gives one inversion with the centre empty, so the result is false.
bool MG_mg_well::isSolvable(const std::array<int, 8>& placeOf) {
    // Nine pieces, the empty place the ninth with the centre as its home.
    std::array<int, PLACES> perm{};
    std::array<bool, PLACES> used{};
    for (int i = 0; i < 8; ++i) {
        perm[i] = placeOf[i];
        used[placeOf[i]] = true;
    }
    // Eight distinct tokens on nine places leave exactly one flag false, so the search finds it.
    // Duplicate entries in placeOf would break this.
    perm[8] = int(std::find(used.begin(), used.end(), false) - used.begin());
    int inversions = 0;
    for (int i = 0; i < PLACES; ++i)
        for (int j = i + 1; j < PLACES; ++j) inversions += perm[i] > perm[j];
    const bool even = inversions % 2 == 0;
    const int empty = perm[8];
    // Even with the empty place on the centre or an odd-numbered bar; odd on an even one.
    const bool emptyOnOddBar = empty == CENTRE || empty % 2 == 0;
    return even == emptyOnOddBar;
}

// The base call registers the touch tracker that supplies the points onTouch reads, so it comes
// before getStage adds the game's own listener.
void MG_mg_well::setDifficulty(bool difficultyNormal) {
    MGAbstractSkipCat::setDifficulty(difficultyNormal);
    delayedCall([this] { getStage(); }, 0.1);
}

// If a bar is incomplete, both lists are emptied and no listener is added, so showSolution later
// takes its short way out.
void MG_mg_well::getStage() {
    for (int k = 1; k <= 8; ++k) {
        auto bar = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(getChildByName("i_bar_0" + std::to_string(k)));
        auto moon = bar ? std::dynamic_pointer_cast<Movie>(bar->getChildByName("i_moon")) : nullptr;
        auto open = bar ? bar->getChildByName("i_bar_open") : nullptr;
        auto closed = bar ? bar->getChildByName("i_bar_closed") : nullptr;
        if (!moon || !open || !closed) {
            qx::debug::_trace("mg_well: bar", k, "lacks its moon or its looks; the game waits for the skip");
            symbols.clear();
            places.clear();
            return;
        }
        auto symbol = std::make_shared<Symbol>();
        symbol->juggler = juggler();
        symbol->img = moon;
        symbol->imgGreen = open;
        symbol->imgRed = closed;
        // Into the game without moving on screen. The looks take the bar's depth, in the
        // bar's order, so that they lie beneath every token, not only beneath their own.
        const auto toGame = bar->getTransformationMatrix(this);
        std::vector<std::shared_ptr<platform::DisplayObject>> looks{open, closed};
        std::sort(looks.begin(), looks.end(), [&](const auto& a, const auto& b) {
            return bar->getChildIndex(a.get()) < bar->getChildIndex(b.get());
        });
        for (const auto& piece : {std::shared_ptr<platform::DisplayObject>(moon), looks[0], looks[1]}) {
            const auto at = toGame.transformPoint({piece->x(), piece->y()});
            piece->removeFromParent();
            piece->setPosition(at.x, at.y);
            // Inserting at the bar's current index pushes the bar up by one, so the second look
            // lands above the first and still below the bar.
            if (piece == moon) addChild(piece);
            else addChildAt(piece, getChildIndex(bar.get()));
        }
        // The symbol takes over the moon's position and the moon moves to its origin. Slides then
        // move the symbol, while nudges and lifts move only the image inside it.
        symbol->setPosition(moon->x(), moon->y());
        moon->setPosition(0, 0);
        symbol->addChild(moon);
        addChild(symbol);
        moon->setStopFrame(0);
        symbol->animateNextFrame();
        symbol->ptOrigin = {symbol->x(), symbol->y()};
        symbol->setIsPlaced(true);
        // Place k-1 is the home of symbol k-1. shuffle and isSolvable rely on the two lists
        // sharing this index.
        places.push_back(std::make_unique<Place>(symbol->x(), symbol->y()));
        symbols.push_back(symbol);
        // The bar goes last, since its matrix, child order and depth are all read while its pieces
        // are moved out.
        bar->removeFromParent(true);
    }
    emptySymbol = getChildByName("i_symbol_empty");
    if (!emptySymbol) {
        qx::debug::_trace("mg_well: the library has no i_symbol_empty; the game waits for the skip");
        return;
    }
    if (auto c = emptySymbol->asContainer()) c->removeChildren(0, -1, true);
    // Added after the eight bars, this place gets index 8, the CENTRE that linkTable refers to.
    places.push_back(std::make_unique<Place>(emptySymbol->x(), emptySymbol->y()));
    for (const auto& [a, b] : linkTable()) {
        places[a]->adjacent.push_back(places[b].get());
        places[b]->adjacent.push_back(places[a].get());
    }
    touchListener_ = addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });
    shuffle();
}

void MG_mg_well::shuffle() {
    // Read before the marker moves below: the tokens all start from the centre and fly out to
    // their places.
    const double cx = emptySymbol->x(), cy = emptySymbol->y();
    // Drawn afresh until slides can solve it and it is not solved already: every such
    // start alike, and never one the player cannot finish or that ends at once.
    std::array<int, 8> placeOf{};
    for (;;) {
        std::vector<int> left(PLACES);
        for (int i = 0; i < PLACES; ++i) left[i] = i;
        // Draws places without replacement, so no two tokens share one and the place left over is
        // the empty one. The clamp keeps the index valid if the draw returns its upper bound.
        for (int k = 7; k >= 0; --k) {
            const int pick = std::min(int(left.size()) - 1, qx::QXMath::randomInt(0, double(left.size())));
            placeOf[k] = left[pick];
            left.erase(left.begin() + pick);
        }
        bool solved = true;
        for (int k = 0; k < 8; ++k) solved = solved && placeOf[k] == k;
        if (!solved && isSolvable(placeOf)) break;
    }
    std::array<bool, PLACES> taken{};
    for (int k = 0; k < 8; ++k) taken[placeOf[k]] = true;
    const int empty = int(std::find(taken.begin(), taken.end(), false) - taken.begin());
    emptySymbol->setPosition(float(places[empty]->x), float(places[empty]->y));
    for (int k = 0; k < 8; ++k) {
        auto& s = symbols[k];
        const Place& p = *places[placeOf[k]];
        s->ptShuffle = {float(p.x), float(p.y)};
        s->setPosition(float(cx), float(cy));
        juggler()->tween(s, MOVE_TIME * 2, Transitions::easeInOut)->moveTo(p.x, p.y);
    }
    // The flights take 0.8 seconds, so by 1.0 the tokens have landed; this call then opens the
    // board for the first tap.
    delayedCall([this] { onSymbolMoved(); }, 1.0);
}

// The hit area is a circle of half the token's current width around its position. Where circles
// overlap, the earlier token in the list wins.
Symbol* MG_mg_well::getItUnderMouse(platform::Point pt) const {
    for (const auto& s : symbols) {
        const double half = s->width() / 2;
        if (qx::QXGeom::distance(s->x(), s->y(), pt.x, pt.y) < half) return s.get();
    }
    return nullptr;
}

void MG_mg_well::onTouch(platform::Event& event) {
    if (!isClickable || _isPaused || _isSkipped) return;
    auto* touch = event.as<platform::TouchEvent>();
    if (!touch) return;
    if (touch->getTouch(this, platform::TouchPhase::BEGAN)) {
        // Replaces the release point of the previous tap until this touch records its own.
        touchEndPt = touchBeganPt;
        Symbol* s = getItUnderMouse(touchBeganPt);
        if (!s || !s->img) return;
        auto img = s->img;
        // A press only jolts the image and lets it settle in 0.05 seconds; the token keeps its
        // place. The closing onSymbolMoved takes the shadow off again.
        img->setPosition(1, -7);
        img->setFilter(std::make_shared<platform::DropShadowFilter>(10.f, 785.f, 0x000000u, 0.8f, 1.f, 0.3f));
        auto back = juggler()->tween(img, MOVE_TIME / 8, Transitions::easeInOutBounce);
        back->moveTo(0, 0);
        back->onComplete = [this] { onSymbolMoved(); };
        return;
    }
    if (!touch->getTouch(this, platform::TouchPhase::ENDED)) return;
    // The release point alone picks the token, wherever the press began.
    Symbol* s = getItUnderMouse(touchEndPt);
    if (!s) return;
    // Closed until checkDone opens it again: after the slide for a token that can move, or within
    // this call for one that cannot.
    isClickable = false;
    playSound(SND_CLICK);
    if (isSymbolAdjacentToFree(*s)) {
        playSound(SND_MOVE);
        moveSymbolToEmptyPlace(*s);
    } else {
        s->animateNextFrame();
        onSymbolMoved();
    }
}

Place* MG_mg_well::placeAt(double x, double y) const {
    for (const auto& p : places)
        if (p->isAt(x, y)) return p.get();
    return nullptr;
}

// A token caught between two places matches none, so it counts as not adjacent.
bool MG_mg_well::isSymbolAdjacentToFree(const Symbol& symbol) const {
    if (!emptySymbol) return false;
    const Place* empty = placeAt(emptySymbol->x(), emptySymbol->y());
    const Place* own = placeAt(symbol.x(), symbol.y());
    return empty && own && empty->isLinkedTo(own);
}

void MG_mg_well::moveSymbolToEmptyPlace(Symbol& symbol) {
    // The target is saved before the marker jumps to the token's old place. In the other order the
    // token would slide to where it already stands.
    symbol.ptDest = {emptySymbol->x(), emptySymbol->y()};
    emptySymbol->setPosition(symbol.x(), symbol.y());
    addChild(symbol.sharedSelf());
    if (symbol.img) {
        // The press nudge may still be running on this image and would compete with the lift for
        // its position.
        juggler()->removeTweens(symbol.img.get());
        juggler()->tween(symbol.img, MOVE_TIME / 10)->moveTo(-UP_SHIFT / 2, -UP_SHIFT);
        symbol.animateNextFrame();
    }
    auto self = std::static_pointer_cast<Symbol>(symbol.sharedSelf());
    auto slide = juggler()->tween(self, MOVE_TIME, Transitions::easeInOut);
    slide->moveTo(symbol.ptDest.x, symbol.ptDest.y);
    // The captured pointer keeps the token alive until the slide ends, and the image drops back
    // from its lift of (-5, -10).
    slide->onComplete = [this, self] {
        if (self->img) self->img->setPosition(0, 0);
        onSymbolMoved();
    };
}

void MG_mg_well::onSymbolMoved() {
    // Several flights can finish after the win has been found, and this stops them from announcing
    // it again.
    if (done_) return;
    // Checks all tokens, not just the one that moved, and plays the bar sound for each whose
    // placed state has changed.
    for (const auto& s : symbols) {
        const bool changed = s->setIsOnPlace();
        if (s->img) qx::QXUtils::removeObjectFilter(s->img.get());
        if (changed) playSound(SND_BAR);
    }
    checkDone();
}

void MG_mg_well::checkDone() {
    // all_of is true for an empty list, so the first test keeps a board without tokens from
    // counting as won.
    const bool all = !symbols.empty() && std::all_of(symbols.begin(), symbols.end(), [](const auto& s) { return s->isPlaced(); });
    if (!all) {
        isClickable = true;
        return;
    }
    done_ = true;
    isClickable = false;
    delayedCall([this] { handleClickDone(nullptr); }, 0.05);
}

void MG_mg_well::showSolution() {
    if (symbols.empty()) {
        handleClickDone(nullptr);
        return;
    }
    // Flights last from 0.4 to 1.1 seconds, one token after another. Each landing runs the usual
    // check, so the game ends once the last misplaced token is home.
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        auto& s = symbols[i];
        // Drops a slide in progress, which would otherwise pull the token towards its old target.
        juggler()->removeTweens(s.get());
        auto fly = juggler()->tween(s, 0.4 + 0.1 * double(i), Transitions::easeInOut);
        fly->moveTo(s->ptOrigin.x, s->ptOrigin.y);
        fly->onComplete = [this] { onSymbolMoved(); };
    }
}

void MG_mg_well::destructor() {
    if (isDestroyed) return;
    if (touchListener_) removeEventListener(platform::TouchEvent::TOUCH, touchListener_);
    touchListener_ = 0;
    // Places refer to each other by raw pointer, so all are taken down while every one still
    // exists; only then is the list freed.
    for (auto& p : places) p->destruct();
    places.clear();
    emptySymbol.reset();
    symbols.clear();
    // Comes last because it sets isDestroyed, the flag that the guard above tests.
    MGAbstractSkipCat::destructor();
}
