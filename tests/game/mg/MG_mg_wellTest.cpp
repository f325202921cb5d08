/*
 * Tests a sliding puzzle, eight tokens and one empty place on nine linked places, first as bare
 * rules and then as a running game. A board is a State, which key() packs into a number for lookup
 * in a table of distances that a breadth-first search fills once and the tests share. The game
 * tests open a seeded game in the test host, advance the scene clock past the start, read the
 * board back from positions on the display with state(), and hold the game's moves, sounds and end
 * events against that table. The clock must run between steps, because the game takes no input
 * during the start or a slide.
 */
#include "mg/MG_mg_well.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <numeric>
#include <unordered_map>

#include "Constants.h"
#include "game/mg/MinigameTestHost.h"
#include "mg/well/Place.h"
#include "mg/well/Symbol.h"
#include "platform/anim/Library.h"
#include "platform/anim/Movie.h"
#include "platform/render/Filters.h"
#include "qx/QXMath.h"
#include "support/LibraryFixtures.h"
#include "support/TestPaths.h"

namespace {

// Makes members of the base reachable for the tests; it adds no behaviour, so what runs is the
// real game.
struct Well : MG_mg_well {
    using MG_mg_well::emptySymbol;
    using MG_mg_well::isClickable;
    using MG_mg_well::places;
    using MG_mg_well::symbols;
};

// A state: the piece on each place, 0 to 7 the tokens, 8 the empty place.
using State = std::array<int, 9>;

// Reads the state as a base 9 number, first place as the highest digit: a start of 1, 0, 2 gives
// 1, then 9, then 83. Two states never share a key as long as each value is 0 to 8, and nine such
// digits fit easily in 64 bits.
std::uint64_t key(const State& s) {
    std::uint64_t k = 0;
    for (int v : s) k = k * 9 + std::uint64_t(v);
    return k;
}

std::vector<std::vector<int>> neighbours() {
    std::vector<std::vector<int>> n(9);
    // The table names each link once, so both directions are entered here; with one of them
    // missing, the search could slide a token one way and not back.
    for (const auto& [a, b] : MG_mg_well::linkTable()) {
        n[a].push_back(b);
        n[b].push_back(a);
    }
    return n;
}

// Distances to the solved state over every state slides reach from it.
const std::unordered_map<std::uint64_t, int>& distances() {
    // Built on the first call and kept for the whole run, since the search walks 181440 states and
    // several tests look states up.
    static const std::unordered_map<std::uint64_t, int> table = [] {
        std::unordered_map<std::uint64_t, int> d;
        const auto n = neighbours();
        State solved;
        std::iota(solved.begin(), solved.end(), 0);
        std::deque<State> queue{solved};
        // The search starts at the solved state. A slide can be undone by the opposite slide, so
        // the distance from the solved state is also the number of slides needed to solve.
        d[key(solved)] = 0;
        while (!queue.empty()) {
            const State s = queue.front();
            queue.pop_front();
            const int empty = int(std::find(s.begin(), s.end(), 8) - s.begin());
            for (int p : n[empty]) {
                State t = s;
                // A slide is a swap of the empty place with a linked one; no other move exists.
                std::swap(t[empty], t[p]);
                // emplace refuses a key already present, so a state keeps its first and therefore
                // shortest distance and enters the queue once, which also ends the search.
                if (d.emplace(key(t), d[key(s)] + 1).second) queue.push_back(t);
            }
        }
        return d;
    }();
    return table;
}

struct WellGame : ::testing::Test {
    void SetUp() override {
        // With no folder there, the skip has no cat movie to play and goes straight to the
        // solution. The setting is global, so TearDown clears it.
        Constants::EXTERNAL_STORAGE_URL = qftest::binaryDir() + "/no-such-folder/";
        library = qftest::loadLibraryFixture("mg_well");
        ASSERT_TRUE(library);
    }
    void TearDown() override { Constants::EXTERNAL_STORAGE_URL = ""; }

    // The seed is set before the game is built so that its shuffle repeats from run to run.
    std::shared_ptr<Well> open(unsigned long long seed) {
        qx::QXMath::seed(seed);
        // A new host brings an empty request list, a new clock and a cleared tear-down flag, so a
        // test can open several games in a loop without counts carrying over.
        host = qftest::MinigameTestHost{};
        auto game = std::make_shared<Well>();
        host.open(game, library, false);
        return game;
    }

    // Compares coordinates exactly, so it finds a piece at rest on a place and returns -1 for one
    // in the middle of a slide.
    static int placeOf(const Well& game, float x, float y) {
        for (int p = 0; p < 9; ++p)
            if (game.places[p]->x == x && game.places[p]->y == y) return p;
        return -1;
    }
    // Call this when the pieces are at rest, since placeOf() supplies the index. A place left at
    // -1 means that two pieces share another one.
    static State state(const Well& game) {
        State s;
        s.fill(-1);
        for (int i = 0; i < 8; ++i) s[placeOf(game, game.symbols[i]->x(), game.symbols[i]->y())] = i;
        s[placeOf(game, game.emptySymbol->x(), game.emptySymbol->y())] = 8;
        return s;
    }

    qftest::MinigameTestHost host;
    std::shared_ptr<platform::anim::Library> library;
};

TEST(WellRules, TheLinkTableAndTheParityRuleMatchWhatSlidesReach) {
    const auto links = MG_mg_well::linkTable();
    // Places 0-7 hold bars 1-8, place 8 the centre.
    const std::vector<std::vector<int>> expected = {{1, 7}, {0, 2, 8}, {1, 3}, {2, 4, 8}, {3, 5},
                                                    {4, 6, 8}, {5, 7}, {6, 0, 8}, {1, 3, 5, 7}};
    auto n = neighbours();
    for (int p = 0; p < 9; ++p) {
        auto got = n[p], want = expected[p];
        // The order of the links carries no meaning, so both lists are sorted before they are
        // compared.
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << "place " << p;
    }
    const auto& d = distances();
    // Half of the 9! = 362880 arrangements: slides reach one parity class and never the other.
    EXPECT_EQ(d.size(), 181440u);
    // Every arrangement: solvable by the rule exactly when slides reach it.
    State s;
    // next_permutation visits each arrangement only when it starts from ascending order; it
    // returns false after the last one and so ends the loop.
    std::iota(s.begin(), s.end(), 0);
    int agree = 0;
    do {
        // Turns the state inside out: s gives the piece on a place, while isSolvable() wants the
        // place of each token. The empty place is left out, as its position follows from the other
        // eight.
        std::array<int, 8> placeOf{};
        for (int p = 0; p < 9; ++p)
            if (s[p] < 8) placeOf[s[p]] = p;
        // Adds one when rule and search give the same answer, be it yes or no, so the total must
        // equal the number of arrangements.
        agree += MG_mg_well::isSolvable(placeOf) == (d.count(key(s)) > 0);
    } while (std::next_permutation(s.begin(), s.end()));
    EXPECT_EQ(agree, 362880);
}

TEST_F(WellGame, SetUpShufflesToSolvableUnsolvedStartsWithOneSoundPerRedBar) {
    for (unsigned long long seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        auto game = open(seed);
        // Early in the start the tokens still count as placed and input is closed; the shuffled
        // board is read after the further second below.
        host.advance(0.12);
        ASSERT_EQ(game->symbols.size(), 8u);
        ASSERT_EQ(game->places.size(), 9u);
        EXPECT_EQ(game->getChildByName("i_bar_01"), nullptr);
        for (const auto& s : game->symbols) EXPECT_TRUE(s->isPlaced());
        // Every bar's looks lie beneath every token, so no token hides under another bar.
        int topLook = -1, lowestToken = game->numChildren();
        for (const auto& s : game->symbols) {
            topLook = std::max({topLook, game->getChildIndex(s->imgGreen.get()), game->getChildIndex(s->imgRed.get())});
            lowestToken = std::min(lowestToken, game->getChildIndex(s.get()));
        }
        EXPECT_LT(topLook, lowestToken);
        EXPECT_FALSE(game->isClickable);
        host.advance(1.0);
        ASSERT_TRUE(game->isClickable);
        const State st = state(*game);
        EXPECT_EQ(std::count(st.begin(), st.end(), -1), 0) << "every token and the empty place on a place";
        EXPECT_TRUE(distances().count(key(st))) << "solvable";
        int away = 0;
        // Counts tokens off their own place. The empty piece is skipped because it has no bar and
        // so no sound.
        for (int p = 0; p < 9; ++p) away += st[p] < 8 && st[p] != p;
        EXPECT_GT(away, 0) << "never solved at the start";
        EXPECT_EQ(host.count("play_sound snd_bgn_isl03MGwell_stock_move.mp3"), std::size_t(away));
        for (int i = 0; i < 8; ++i) EXPECT_EQ(game->symbols[i]->isPlaced(), st[i] == i);
        EXPECT_TRUE(host.ends.empty());
    }
}

TEST_F(WellGame, PressWiggleReleaseAndSlides) {
    auto game = open(4);
    host.advance(1.2);
    ASSERT_TRUE(game->isClickable);
    State st = state(*game);
    const int empty = int(std::find(st.begin(), st.end(), 8) - st.begin());
    const auto n = neighbours();
    // A token not next to the empty place: the click, a wiggle, nothing moves.
    int far = -1;
    // Takes the first place that is neither empty nor linked to the empty one. A place has at most
    // four links, so one always remains.
    for (int p = 0; p < 9 && far < 0; ++p)
        if (p != empty && std::find(n[empty].begin(), n[empty].end(), p) == n[empty].end()) far = p;
    ASSERT_GE(far, 0);
    auto token = game->symbols[st[far]];
    host.touch(platform::TouchPhase::BEGAN, token->x(), token->y());
    auto shadow = std::dynamic_pointer_cast<platform::DropShadowFilter>(token->img->filter());
    ASSERT_NE(shadow, nullptr);
    EXPECT_FLOAT_EQ(shadow->distance(), 10);
    EXPECT_FLOAT_EQ(shadow->angle(), 785);
    EXPECT_FLOAT_EQ(token->img->x(), 1);
    EXPECT_FLOAT_EQ(token->img->y(), -7);
    // advance() runs whole frames, so 0.07 s becomes five frames, about 0.083 s, enough for the
    // wiggle to finish and drop its filter.
    host.advance(0.07);
    EXPECT_EQ(token->img->filter(), nullptr);
    EXPECT_EQ(token->img->x(), 0);
    // Marks the end of the list so that the next check sees just what the release sends, not the
    // sounds of the start.
    const std::size_t before = host.requests.size();
    host.touch(platform::TouchPhase::ENDED, token->x(), token->y());
    EXPECT_EQ(std::vector<std::string>(host.requests.begin() + before, host.requests.end()),
              std::vector<std::string>{"play_sound snd_bgn_isl03MGwell_click.mp3"});
    EXPECT_TRUE(game->isClickable);
    EXPECT_EQ(state(*game), st);

    // Pressed on the far token, released on a neighbour of the empty place: that one slides.
    const int near = n[empty][0];
    auto mover = game->symbols[st[near]];
    host.touch(platform::TouchPhase::BEGAN, token->x(), token->y());
    // The release point picks the token to slide; where the press landed does not matter.
    host.touch(platform::TouchPhase::ENDED, mover->x(), mover->y());
    EXPECT_EQ(host.requests.back(), "play_sound snd_bgn_isl03MGwell_move.mp3");
    EXPECT_FALSE(game->isClickable);
    // The empty place takes its new position at once, while the token needs time to arrive.
    EXPECT_EQ(placeOf(*game, game->emptySymbol->x(), game->emptySymbol->y()), near);
    // Taken before the clock moves, as the base for the checks after the landing.
    const bool wasHome = mover->isPlaced();
    // A token is home on the place of its own number: token 3 sliding into empty place 3 goes
    // home.
    const bool goesHome = empty == st[near];
    const std::size_t bars = host.count("play_sound snd_bgn_isl03MGwell_stock_move.mp3");
    host.advance(0.45);
    EXPECT_EQ(placeOf(*game, mover->x(), mover->y()), empty);
    EXPECT_EQ(mover->img->x(), 0);
    EXPECT_TRUE(game->isClickable);
    EXPECT_EQ(mover->isPlaced(), goesHome);
    // A bar sounds when its token comes home or leaves home. A slide between two wrong places adds
    // nothing.
    EXPECT_EQ(host.count("play_sound snd_bgn_isl03MGwell_stock_move.mp3"), bars + (wasHome != goesHome));
}

TEST_F(WellGame, ABreadthFirstSolverWinsTheGame) {
    for (unsigned long long seed : {2ull, 9ull, 31ull}) {
        SCOPED_TRACE(seed);
        auto game = open(seed);
        host.advance(1.2);
        const auto n = neighbours();
        const int shortest = distances().at(key(state(*game)));
        int moves = 0;
        // The limit stops the loop should the game never come to be solved.
        while (host.ends.empty() && moves < 60) {
            ASSERT_TRUE(game->isClickable);
            const State st = state(*game);
            const int empty = int(std::find(st.begin(), st.end(), 8) - st.begin());
            int best = -1, bestDistance = 1 << 30;
            // Looks one slide ahead and takes the neighbour nearest to the solved state. From any
            // unsolved state one slide lowers the distance by one, so the total must match the
            // shortest count.
            for (int p : n[empty]) {
                State t = st;
                std::swap(t[empty], t[p]);
                const auto it = distances().find(key(t));
                if (it != distances().end() && it->second < bestDistance) bestDistance = it->second, best = p;
            }
            ASSERT_GE(best, 0);
            auto token = game->symbols[st[best]];
            host.tap(token->x(), token->y());
            // Long enough for the slide to land, so that the next round finds the game open to
            // input.
            host.advance(0.42);
            ++moves;
            // Leaves before the next round, whose check for open input would fail on a solved
            // board.
            if (std::all_of(game->symbols.begin(), game->symbols.end(), [](const auto& s) { return s->isPlaced(); }))
                break;
        }
        EXPECT_EQ(moves, shortest);
        EXPECT_FALSE(game->isClickable);
        EXPECT_TRUE(host.ends.empty()) << "the end comes 0.05 s after the last bar turns green";
        host.advance(0.06);
        EXPECT_EQ(host.ends, (std::vector<std::string>{"EVENT_MINIGAME_WIN"}));
    }
}

TEST_F(WellGame, TheSkipFliesEveryTokenHomeAndEndsWithTheSkip) {
    // One skip falls within the start, the other after input has opened.
    for (const double at : {0.5, 1.5}) {
        SCOPED_TRACE(at);
        auto game = open(12);
        host.advance(at);
        game->handleClickSkip();
        // Fits eight flights of 0.4 s begun 0.1 s apart: the last begins at 0.7 s and lands at 1.1
        // s.
        host.advance(0.4 + 0.1 * 7 + 0.02);
        for (const auto& s : game->symbols) EXPECT_TRUE(s->isPlaced());
        EXPECT_TRUE(host.ends.empty());
        host.advance(0.06);
        EXPECT_EQ(host.ends, (std::vector<std::string>{"EVENT_MINIGAME_SKIP"}));
    }
}

TEST_F(WellGame, ALibraryWithoutBarsEndsByTheSkip) {
    auto game = std::make_shared<Well>();
    // Without a library the host parses no graphics, so there are no tokens to fly and the skip
    // ends the game with no further clock time.
    host.open(game, nullptr, false);
    host.advance(0.2);
    EXPECT_TRUE(game->symbols.empty());
    game->handleClickSkip();
    EXPECT_EQ(host.ends, (std::vector<std::string>{"EVENT_MINIGAME_SKIP"}));
}

}  // namespace
