/*
 * Finds the tap that brings the well one slide nearer home and gives it through the tap cycle.
 * Each step reads the tokens' positions into an arrangement, looks up its distance in a table and
 * picks a slide into the empty place that lowers this distance by one. The table is indexed by an
 * arrangement's rank and filled on first use by a search from home over the game's own links.
 * Nothing is planned ahead, so each tap follows from what the game shows at that moment.
 */
#include "support/WellSolver.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "MainController.h"
#include "mg/MG_mg_well.h"
#include "mg/well/Place.h"
#include "mg/well/Symbol.h"
#include "support/StageTouch.h"

namespace qftest {

namespace {

constexpr int PIECES = 9;
constexpr int EMPTY = 8;
constexpr int STATES = 362880;  // 9!

using Arrangement = WellSolver::Arrangement;

// The arrangement's index among all 9! (its Lehmer code).
int rankOf(const Arrangement& a) {
    // `a` must hold each of 0 to 8 once, or the rank means nothing. Home gives 0; home with its
    // last two pieces swapped gives 1; the full reverse gives 362879.
    int rank = 0;
    for (int i = 0; i < PIECES; ++i) {
        int smaller = 0;
        for (int j = i + 1; j < PIECES; ++j) smaller += a[j] < a[i];
        rank = rank * (PIECES - i) + smaller;
    }
    return rank;
}

// Undoes rankOf: the digits come off from the last place, whose radix is 1, to the first, whose
// radix is 9. Each digit then picks among the pieces still left, in rising order.
Arrangement unrank(int rank) {
    std::array<int, PIECES> digits{};
    for (int i = PIECES - 1; i >= 0; --i) {
        digits[i] = rank % (PIECES - i);
        rank /= PIECES - i;
    }
    std::vector<int> left(PIECES);
    std::iota(left.begin(), left.end(), 0);
    Arrangement a{};
    for (int i = 0; i < PIECES; ++i) {
        a[i] = left[digits[i]];
        left.erase(left.begin() + digits[i]);
    }
    return a;
}

const std::vector<std::vector<int>>& neighbours() {
    static const std::vector<std::vector<int>> n = [] {
        std::vector<std::vector<int>> links(PIECES);
        for (const auto& [a, b] : MG_mg_well::linkTable()) {
            links[a].push_back(b);
            links[b].push_back(a);
        }
        return links;
    }();
    return n;
}

// Slides from every arrangement to home; -1 where none lead there. Slides are reversible,
// so the search runs outwards from home.
const std::vector<std::int8_t>& distances() {
    static const std::vector<std::int8_t> table = [] {
        std::vector<std::int8_t> d(STATES, -1);
        Arrangement home{};
        std::iota(home.begin(), home.end(), 0);
        std::vector<int> queue{rankOf(home)};
        d[queue[0]] = 0;
        // Goes by index, since the queue grows while it is read. The first visit is along a
        // shortest way, so a filled entry is not touched again.
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const Arrangement a = unrank(queue[head]);
            const int empty = int(std::find(a.begin(), a.end(), EMPTY) - a.begin());
            for (int p : neighbours()[empty]) {
                Arrangement b = a;
                std::swap(b[empty], b[p]);
                const int r = rankOf(b);
                if (d[r] >= 0) continue;
                d[r] = std::int8_t(d[queue[head]] + 1);
                queue.push_back(r);
            }
        }
        return d;
    }();
    return table;
}

int placeIndexAt(const MG_mg_well& game, double x, double y) {
    const auto& places = game.placeList();
    for (std::size_t i = 0; i < places.size(); ++i)
        if (places[i]->isAt(x, y)) return int(i);
    return -1;
}

}  // namespace

int WellSolver::slidesHome(const Arrangement& a) { return distances()[rankOf(a)]; }

// True only when the nine pieces stand on nine different places, which is what rankOf needs. On
// false, `out` may be partly filled.
bool WellSolver::read(const MG_mg_well& game, Arrangement& out) {
    const auto& tokens = game.tokens();
    if (tokens.size() != 8 || game.placeList().size() != PIECES || !game.emptyMarker()) return false;
    out.fill(-1);
    for (int t = 0; t < 8; ++t) {
        const int p = placeIndexAt(game, tokens[t]->x(), tokens[t]->y());
        if (p < 0 || out[p] >= 0) return false;
        out[p] = t;
    }
    const int empty = placeIndexAt(game, game.emptyMarker()->x(), game.emptyMarker()->y());
    if (empty < 0 || out[empty] >= 0) return false;
    out[empty] = EMPTY;
    return true;
}

void WellSolver::step(SolverRun& run, int frame) {
    MainController* mc = run.controller();
    auto game = mc ? std::dynamic_pointer_cast<MG_mg_well>(mc->currentGame()) : nullptr;
    if (!game) {
        cycle_.reset();
        return;
    }
    // Comes before the other checks because an open press must be released even when no new tap
    // can follow.
    if (!cycle_.ready(run, frame, game->acceptsTouches())) return;
    // Input comes on once the tokens have flown out, and again after each slide.
    Arrangement a;
    // Asked again because a waiting cycle is ready whatever the game accepts.
    if (!game->acceptsTouches() || !read(*game, a)) return;
    const int d = slidesHome(a);
    if (d <= 0) return;  // home already (the game ends by itself), or out of reach
    const int empty = int(std::find(a.begin(), a.end(), EMPTY) - a.begin());
    for (int p : neighbours()[empty]) {
        Arrangement b = a;
        std::swap(b[empty], b[p]);
        // With `d` above 0 at least one neighbour passes this; several may.
        if (slidesHome(b) != d - 1) continue;
        const auto& token = game->tokens()[a[p]];
        const platform::Point stage = game->localToGlobal({token->x(), token->y()});
        // Something covers the token: another way as short, or a later frame.
        if (!touchReaches(*game, stage)) continue;
        cycle_.tap(run, stage);
        return;
    }
}

}  // namespace qftest
