/*
 * Tests the reversi minigame and its final variant by playing them on a test host with a
 * hand-driven clock. The fixture opens a game, takes it through greeting and tutor, and then
 * either taps discs like a player or writes a position straight into the field and calls the phase
 * or scoring method under test. Results are read from the board, the named display children and
 * the host's logs of requests and ends. The doctor's probability is a static shared by both games,
 * so it outlives a game and each test begins by resetting it.
 */
#include "mg/MG_mg_othello.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Constants.h"
#include "game/mg/MinigameTestHost.h"
#include "mg/MG_mg_othello_final.h"
#include "mg/othello/Coin.h"
#include "platform/anim/Library.h"
#include "qx/QXMath.h"
#include "support/LibraryFixtures.h"
#include "support/TestPaths.h"

namespace {

using Cell = Field::Cell;

// The games with their state in reach of the tests.
template <class Base>
struct Exposed : Base {
    using Base::btnRestart;
    using Base::countWinner;
    using Base::currentMove;
    using Base::currentPhase;
    using Base::dlgGirlRestart;
    using Base::field;
    using Base::handleRestartButton;
    using Base::isClickable;
    using Base::markPlayerMoves;
    using Base::nextPhase;
    using Base::updateCoins;
    using Base::updateFace;
};
using Othello = Exposed<MG_mg_othello>;
using OthelloFinal = Exposed<MG_mg_othello_final>;

// Rows top to bottom: '.' empty, 'W' the player's, 'B' the doctor's.
Field board(const std::vector<std::string>& rows) {
    // Cells are set column first, while the text is indexed row first. Rows or columns that are
    // not given keep what a new Field holds, so {"BBBBBBBB"} writes the top row only.
    Field f;
    for (int y = 0; y < int(rows.size()); ++y)
        for (int x = 0; x < int(rows[y].size()); ++x) f.setXY(x, y, rows[y][x] == 'W' ? 1 : rows[y][x] == 'B' ? 2 : 0);
    return f;
}

int countOf(const Field& f, int v) {
    // A comparison is added as 0 or 1, so n is the number of cells equal to v; v = 0 counts the
    // empty ones.
    int n = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) n += f.getXY(x, y) == v;
    return n;
}

using Chooser = std::function<Coin*(MG_mg_othello&)>;

// The marked disc whose move scores best for the player; the earliest on a tie.
Coin* greedy(MG_mg_othello& game) {
    Logic logic;
    // Stays null when no disc is marked, and play() then waits instead of tapping. The starting
    // score has to lie below any real one, and the strict comparison keeps the earlier disc on a
    // tie. The comma joins two assignments under one if, so score and disc change together.
    Coin* best = nullptr;
    int bestScore = -1000000;
    for (const auto& c : game.discs()) {
        if (!c->isPossible) continue;
        const int score = logic.evaluateSingleMove(*game.board(), {c->cX, c->cY}, 1);
        if (score > bestScore) bestScore = score, best = c.get();
    }
    return best;
}

struct OthelloGame : ::testing::Test {
    void SetUp() override {
        Constants::EXTERNAL_STORAGE_URL = qftest::binaryDir() + "/no-such-folder/";
        library = qftest::loadLibraryFixture("mg_othello");
        ASSERT_TRUE(library);
        // A static that games change as they are played. Without this line a test would start from
        // whatever probability the previous one left.
        MG_mg_othello::_STUPIDCOMPPROB = 0.6;
        qx::QXMath::seed(2026);
    }
    void TearDown() override { Constants::EXTERNAL_STORAGE_URL = ""; }

    template <class G>
    std::shared_ptr<G> open(bool normal = false, const std::string& fixture = "") {
        // Only opens the game: the clock does not run, so the discs don't exist yet. It also keeps
        // the current host, so a test that opens several games in a loop assigns a new host first.
        // A fixture name replaces the shared library for this one game.
        auto game = std::make_shared<G>();
        auto lib = library;
        if (!fixture.empty()) {
            std::string error;
            lib = platform::anim::Library::loadNow(qftest::libraryFixture(fixture), 1, error);
        }
        host.open(game, lib, normal);
        return game;
    }

    // Through the greeting and the tutor until the first match's discs have landed.
    template <class G>
    void toFirstMatch(G& game) {
        // 3.5 s covers the greeting, the tap dismisses the tutor, and 1.6 s lets the first discs
        // land. The ASSERTs leave only this helper when they fail, not the calling test.
        host.advance(3.5);
        ASSERT_TRUE(game.isClickable);
        host.tap(683, 400);
        host.advance(1.6);
        ASSERT_EQ(game.currentPhase, MG_mg_othello::PHASE_PLAYER_TURN);
    }

    // Taps the chosen disc whenever the game waits for the player, until the game ends.
    int play(Othello& game, const Chooser& choose, double maxSeconds = 900) {
        int moves = 0;
        // Polls in steps of 0.05 s of game time, so 900 s is about 18,000 rounds at most. Ends are
        // checked again after the advance, because the game may finish during that step. The
        // result counts taps, not the moves the board accepted.
        for (double t = 0; t < maxSeconds && host.ends.empty(); t += 0.05) {
            host.advance(0.05);
            if (!host.ends.empty() || !game.isClickable) continue;
            if (Coin* c = choose(game)) {
                host.tap(c->x(), c->y());
                ++moves;
            }
        }
        return moves;
    }

    qftest::MinigameTestHost host;
    std::shared_ptr<platform::anim::Library> library;
};

TEST_F(OthelloGame, SetUpBuildsTheDiscsAndTheGreetingLeadsToTheFirstMatch) {
    auto game = open<Othello>();
    // Opening alone builds nothing; the first advance does.
    EXPECT_TRUE(game->discs().empty());
    host.advance(0.02);
    ASSERT_EQ(game->discs().size(), 64u);
    // Disc names give the row first and the column second, and discs are stored row by row: coin34
    // is row 3, column 4, index 28. Cells are written the other way round, so coin24 below is cell
    // (4, 2).
    EXPECT_EQ(game->getChildByName("coin34").get(), game->discs()[3 * 8 + 4].get());
    EXPECT_FALSE(game->getChildByName("dlg_girl_restart")->visible());
    EXPECT_FALSE(game->btnRestart->visible());
    EXPECT_FALSE(game->isClickable);
    toFirstMatch(*game);
    EXPECT_EQ(game->getChildByName("i_tutor"), nullptr);
    std::vector<std::pair<int, int>> marked;
    for (const auto& c : game->discs())
        if (c->isPossible) marked.push_back({c->cX, c->cY});
    // Listed in disc order, top row first. The opening has the doctor on (4, 3) and (3, 4) and the
    // player on (3, 3) and (4, 4), and each marked cell traps one doctor disc between itself and a
    // player disc.
    EXPECT_EQ(marked, (std::vector<std::pair<int, int>>{{4, 2}, {5, 3}, {2, 4}, {3, 5}}));
    EXPECT_EQ(host.requests.front(), "set_variable VAR_ACH_CURRENT_MG_HINT_USED 0");
    EXPECT_EQ(host.count("play_sound dct_snd_wardMG_doctor_chip.mp3"), 2u);

    // A tap far from every disc, or on an unmarked one, does nothing.
    host.tap(100, 700);
    // coin00 lies in a corner where no opening move is possible, so it is an unmarked disc.
    host.tap(game->getChildByName("coin00")->x(), game->getChildByName("coin00")->y());
    host.advance(0.5);
    EXPECT_EQ(game->currentPhase, MG_mg_othello::PHASE_PLAYER_TURN);

    // The player's (4,2): the disc drops, (4,3) turns, then the doctor's disc comes.
    auto target = game->getChildByName("coin24");
    host.tap(target->x(), target->y() - 8);
    EXPECT_EQ(host.requests.back(), "play_sound dct_snd_wardMG_chips.mp3");
    EXPECT_FALSE(game->isClickable);
    host.advance(0.45);
    // The board changes ahead of the phase: the captured cell already belongs to the player while
    // the phase still says it is his turn.
    EXPECT_EQ(game->board()->getXY(4, 3), 1);
    EXPECT_EQ(game->currentPhase, MG_mg_othello::PHASE_PLAYER_TURN);
    host.advance(0.5);
    EXPECT_EQ(host.count("play_sound dct_snd_wardMG_chip_turn.mp3"), 1u);
    // One of the two is the disc left on (3, 4), the other the one he is placing. Its captures are
    // not applied yet, since a legal move turns at least one disc and would bring the count to
    // three or more.
    EXPECT_EQ(countOf(*game->board(), 2), 2);  // the doctor's disc is on its way
    host.advance(2.5);
    // After a full round the player is waited for in PHASE_PLAYER_NEW, not in the phase his first
    // turn had, and the restart button appears only now.
    EXPECT_EQ(game->currentPhase, MG_mg_othello::PHASE_PLAYER_NEW);
    EXPECT_TRUE(game->btnRestart->visible());
    EXPECT_TRUE(game->isClickable);
}

TEST_F(OthelloGame, AGreedyPlayerBeatsARandomDoctor) {
    for (unsigned long long seed : {1ull, 77ull}) {
        SCOPED_TRACE(seed);
        host = qftest::MinigameTestHost{};
        qx::QXMath::seed(seed);
        // Set before the game opens, because a casual game keeps the probability it finds.
        MG_mg_othello::_STUPIDCOMPPROB = 1;
        auto game = open<Othello>();
        toFirstMatch(*game);
        // More than five moves shows that the win came from a played match, not from one that
        // ended early.
        EXPECT_GT(play(*game, greedy), 5);
        EXPECT_EQ(host.ends, (std::vector<std::string>{"EVENT_MINIGAME_WIN"}));
        EXPECT_EQ(host.count("play_sound gen_snd_minigame_win.mp3"), 1u);
    }
}

TEST_F(OthelloGame, ADoctorWinStartsANewMatchAndRaisesTheProbability) {
    auto game = open<Othello>();
    toFirstMatch(*game);
    // A tie is the doctor's.
    game->field = board({"WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "WWWWWWWW", "BBBBBBBB", "BBBBBBBB", "BBBBBBBB", "BBBBBBBB"});
    // The position is 32 to 32, and an equal count goes to the doctor.
    game->countWinner();
    // The probability does not rise by a fixed amount: here it goes from 0.6 to 0.72, further
    // below from 0.5 to 0.55.
    EXPECT_DOUBLE_EQ(MG_mg_othello::_STUPIDCOMPPROB, 0.72);
    EXPECT_EQ(host.count("set_variable VAR_ACH_MG_REVERSY_REPEAT 1"), 1u);
    EXPECT_EQ(host.requests.back(), "play_sound dct_snd_wardMG_doctor_win.mp3");
    host.advance(1.1);
    EXPECT_TRUE(game->getChildByName("dlg_doc_youloose")->visible());
    EXPECT_TRUE(game->getChildByName("dlg_girl_youloose")->visible());
    // 60 empty cells out of 64 mean that the old discs are gone and the four of a new opening are
    // in place, while the two bubbles about the lost match still show.
    EXPECT_EQ(countOf(*game->board(), 0), 60);
    host.advance(1.6);
    EXPECT_TRUE(host.ends.empty());
    EXPECT_FALSE(game->btnRestart->visible());

    // The second win takes it past 0.8: 0.9.
    game->field = board({"BBBBBBBB"});
    game->countWinner();
    EXPECT_DOUBLE_EQ(MG_mg_othello::_STUPIDCOMPPROB, 0.9);
    host.advance(2.8);

    // A restart on the player's turn is a doctor win too; it carries into the next game.
    MG_mg_othello::_STUPIDCOMPPROB = 0.5;
    auto target = game->getChildByName("coin24");
    host.tap(target->x(), target->y());
    // 0.2 s after the tap the player's own disc is still being handled, so the restart has to be
    // refused; the repeat counter staying at 2 proves it.
    host.advance(0.2);
    game->handleRestartButton();  // not the player's turn: nothing
    EXPECT_EQ(host.count("set_variable VAR_ACH_MG_REVERSY_REPEAT 1"), 2u);
    host.advance(3.5);
    ASSERT_TRUE(game->btnRestart->visible());
    // Goes through the button's event instead of calling the handler, so the connection between
    // the two is covered as well.
    game->btnRestart->dispatchEventWith(platform::Event::TRIGGERED);
    EXPECT_DOUBLE_EQ(MG_mg_othello::_STUPIDCOMPPROB, 0.55);
    EXPECT_EQ(host.count("set_variable VAR_ACH_MG_REVERSY_REPEAT 1"), 3u);
    EXPECT_FALSE(game->btnRestart->visible());
    // The win fill turns the discs 0.1 s apart before the end.
    game->handleClickSkip();
    // 64 discs at 0.1 s each take 6.4 s at most, so 8 s is enough for any fill.
    host.advance(8);
    ASSERT_EQ(host.ends, (std::vector<std::string>{"EVENT_MINIGAME_SKIP"}));

    // The next reversi game on casual keeps what this one left; normal sets 0.1.
    qftest::MinigameTestHost second;
    // Opening is enough to see the effect; neither game's clock runs. The third game is of the
    // other class, which shows that both use the same static.
    second.open(std::make_shared<MG_mg_othello>(), library, false);
    EXPECT_DOUBLE_EQ(MG_mg_othello::_STUPIDCOMPPROB, 0.55);
    qftest::MinigameTestHost third;
    third.open(std::make_shared<MG_mg_othello_final>(), library, true);
    EXPECT_DOUBLE_EQ(MG_mg_othello::_STUPIDCOMPPROB, 0.1);
}

TEST_F(OthelloGame, APlayerOrDoctorWithoutAMovePassesAndAMatchWithoutMovesEnds) {
    auto game = open<Othello>();
    toFirstMatch(*game);
    // The doctor has no move, the player has: the player moves again.
    game->field = board({"WB......", "........", "........", "........", "........", "........", "........",
                         ".......W"});
    // Writing the field does not touch the discs on screen, so they are brought in line with it
    // and given 2 s to settle before the phase is forced.
    game->updateCoins();
    host.advance(2);
    game->currentPhase = MG_mg_othello::PHASE_PLAYER_TURN;
    // The player can take (1, 0) by playing (2, 0). The doctor can take nothing, because both
    // player discs sit in corners and can't be enclosed. The turn therefore passes straight back,
    // and the player is waited for in PHASE_COMP_NEW.
    game->nextPhase();
    EXPECT_EQ(game->currentPhase, MG_mg_othello::PHASE_COMP_NEW);
    EXPECT_TRUE(game->isClickable);
    EXPECT_TRUE(game->getChildByName("coin02")->visible());
    EXPECT_TRUE(std::static_pointer_cast<Coin>(game->getChildByName("coin02"))->isPossible);

    // The player has no move, the doctor has: he moves again, the restart button hidden.
    game->field = board({"BW......", "........", "........", "........", "........", "........", "........",
                         ".......B"});
    game->updateCoins();
    host.advance(2);
    game->currentPhase = MG_mg_othello::PHASE_COMP_TURN;
    game->nextPhase();
    // The mirrored position: his only capture is again from (2, 0). His disc is on the board as
    // soon as nextPhase returns.
    EXPECT_EQ(game->board()->getXY(2, 0), 2);
    EXPECT_EQ(game->currentPhase, MG_mg_othello::PHASE_COMP_NEW);
    EXPECT_FALSE(game->btnRestart->visible());
    // Called directly because the hidden button can't be pressed; during the doctor's extra move
    // the handler must not count as a lost match.
    game->handleRestartButton();
    EXPECT_EQ(host.count("set_variable VAR_ACH_MG_REVERSY_REPEAT 1"), 0u);

    // Neither can move with cells still empty: the match ends (here a player's win).
    game->field = board({"WW......", "........", "........", "........", "........", "........", "........",
                         ".......B"});
    host.advance(2);
    game->currentPhase = MG_mg_othello::PHASE_COMP_TURN;
    // No line holds discs of both sides with a free cell beyond, so neither can capture. The count
    // of 2 to 1 makes the player the winner.
    game->nextPhase();
    host.advance(1.5);
    EXPECT_EQ(host.ends, (std::vector<std::string>{"EVENT_MINIGAME_WIN"}));
}

TEST_F(OthelloGame, TheGirlMovesOneStepPerUpdateAndKeepsHerMood) {
    auto game = open<Othello>();
    toFirstMatch(*game);
    // The cases run on one game and build on each other, so their order matters: the face goes
    // from 1 to 0, stays there, then climbs to 2 and stays. Each update moves it by one step at
    // most, within 0 to 2. The bubble depends on the gap alone: 12 behind shows it, 9 behind does
    // not.
    struct Case {
        std::vector<std::string> rows;
        int face;
        bool restartBubble;
    } cases[] = {
        {{"BBBBBBBB", "BBBB...."}, 0, true},      // 0 to 12: down a step
        {{"BBBBBBBB", "BBBB...."}, 0, true},      // stays at the bottom
        {{"BBBBBBBB", "BBW....."}, 0, false},     // 1 to 10: not more than 10 behind
        {{"WW......"}, 1, false},                 // ahead: one step up
        {{"WW......"}, 2, false},
        {{"WW......"}, 2, false},
        {{"W.B....."}, 2, false},                 // level: stays
    };
    for (const Case& c : cases) {
        game->field = board(c.rows);
        game->updateFace();
        EXPECT_EQ(game->girlFace(), c.face);
        EXPECT_EQ(game->dlgGirlRestart->visible(), c.restartBubble);
    }
    // The face number changes at once, the picture a little later, so the visible child is checked
    // after a pause.
    host.advance(0.5);
    EXPECT_TRUE(game->getChildByName("girl_happy")->visible());
    EXPECT_FALSE(game->getChildByName("girl_normal")->visible());
    // A new match keeps her face.
    game->field = board({"BBBB...."});
    // The doctor wins 4 to 0 and a new match starts, yet the face stays at 2 and does not return
    // to the 1 it began with.
    game->countWinner();
    host.advance(3);
    EXPECT_EQ(game->girlFace(), 2);
}

TEST_F(OthelloGame, FillsThatChangeNothingStillEndTheGame) {
    for (bool final : {false, true}) {
        SCOPED_TRACE(final);
        host = qftest::MinigameTestHost{};
        // The two classes share no exposed base, so there is a pointer for each and only one is
        // set. The generic lambda below then runs the same steps on either.
        std::shared_ptr<Othello> game = final ? nullptr : open<Othello>();
        std::shared_ptr<OthelloFinal> finalGame = final ? open<OthelloFinal>() : nullptr;
        auto run = [&](auto& g) {
            toFirstMatch(g);
            // Every disc already shows the fill's colour.
            const int colour = final ? 2 : 1;
            // The normal game is filled in the player's colour after a win. The final one is
            // tested with a lost match and the doctor's colour.
            g.field = board(std::vector<std::string>(8, std::string(8, final ? 'B' : 'W')));
            for (const auto& c : g.discs()) c->updateVisualState(colour);
            host.advance(3);
            // With no disc to turn, the fill has no last animation to report its end, and the game
            // must still finish.
            g.countWinner();
            host.advance(2);
        };
        if (final) run(*finalGame);
        else run(*game);
        EXPECT_EQ(host.ends, (std::vector<std::string>{"EVENT_MINIGAME_WIN"}));
    }
}

// Skips at four moments, each time with two calls in a row. The second call must add nothing: one
// end, one hint flag and one win sound are expected.
TEST_F(OthelloGame, ASkipEndsWithTheWinFillAtAnyTime) {
    enum When { BeforeSetUp, InTheGreeting, InTheTutor, DuringTheDoctorsMove };
    auto run = [this](auto game, When when, bool final) {
        if (when == InTheGreeting) host.advance(1);
        if (when == InTheTutor) host.advance(3.5);
        if (when == DuringTheDoctorsMove) {
            toFirstMatch(*game);
            auto target = game->getChildByName("coin24");
            host.tap(target->x(), target->y());
            // 1.2 s after the player's tap the doctor's reply is under way, so the skip has to cut
            // into a running animation.
            host.advance(1.2);
        }
        game->handleClickSkip();
        game->handleClickSkip();
        host.advance(8);
        EXPECT_EQ(host.ends, (std::vector<std::string>{"EVENT_MINIGAME_SKIP"}));
        // Skipping the final match is reported to the story as a win; the ordinary game never sets
        // that variable.
        EXPECT_EQ(host.count("set_variable VAR_FINAL_GAME_WON 1"), final ? 1u : 0u);
        EXPECT_EQ(host.count("set_variable VAR_ACH_CURRENT_MG_HINT_USED 1"), 1u);
        EXPECT_EQ(host.count("play_sound gen_snd_minigame_win.mp3"), 1u);
    };
    for (When when : {BeforeSetUp, InTheGreeting, InTheTutor, DuringTheDoctorsMove}) {
        for (bool final : {false, true}) {
            SCOPED_TRACE(testing::Message() << int(when) << " final " << final);
            host = qftest::MinigameTestHost{};
            if (final)
                run(open<OthelloFinal>(), when, final);
            else
                run(open<Othello>(), when, final);
        }
    }
}

TEST_F(OthelloGame, ALibraryWithoutItsPiecesStillPlaysAndSkips) {
    auto game = open<Othello>(false, "othello_bare");
    host.advance(2);
    // This library has six discs instead of 64, so the game has to cope with cells that have no
    // picture.
    ASSERT_EQ(game->discs().size(), 6u);
    // No tutor: the match starts at once and its discs are there to tap.
    EXPECT_EQ(game->currentPhase, MG_mg_othello::PHASE_PLAYER_TURN);
    auto target = game->getChildByName("coin24");
    host.tap(target->x(), target->y());
    host.advance(5);
    // The doctor can answer on (5, 2), (3, 2) or (5, 4). Each of these takes one other disc, so
    // the player's (4, 2) survives whatever he picks, and the doctor ends up with 1 + 1 + 1 = 3
    // cells.
    EXPECT_EQ(game->board()->getXY(4, 2), 1);
    // The doctor's reply lands on a cell without a disc; the match goes on.
    EXPECT_GE(countOf(*game->board(), 2), 3);
    EXPECT_EQ(game->currentPhase, MG_mg_othello::PHASE_PLAYER_NEW);
    EXPECT_TRUE(game->isClickable);
    game->handleClickSkip();
    host.advance(2);
    EXPECT_EQ(host.ends, (std::vector<std::string>{"EVENT_MINIGAME_SKIP"}));
}

TEST_F(OthelloGame, TheFinalMatchIsPlayedOnceAndItsResultGoesToTheStory) {
    for (bool won : {true, false}) {
        SCOPED_TRACE(won);
        host = qftest::MinigameTestHost{};
        MG_mg_othello::_STUPIDCOMPPROB = 0.6;
        auto game = open<OthelloFinal>();
        toFirstMatch(*game);
        EXPECT_EQ(game->btnRestart, nullptr);
        EXPECT_EQ(game->getChildByName("i_btn_mgrev_restart"), nullptr);
        EXPECT_EQ(game->getChildByName("dlg_girl_restart"), nullptr);
        // Either 3 to 1 for the player, or 2 to 2, which as a tie counts as the doctor's win.
        game->field = board(won ? std::vector<std::string>{"WWWB...."} : std::vector<std::string>{"WWBB...."});
        game->countWinner();
        // For a lost match the variable is requested before the sound, so the last request differs
        // between the two results.
        EXPECT_EQ(host.requests.back(), won ? "set_variable VAR_FINAL_GAME_WON 1" : "play_sound dct_snd_wardMG_doctor_win.mp3");
        EXPECT_EQ(host.count("set_variable VAR_FINAL_GAME_WON 0"), won ? 0u : 1u);
        EXPECT_EQ(host.count("set_variable VAR_ACH_MG_REVERSY_REPEAT 1"), won ? 0u : 1u);
        // There is no further match to adjust for, so the probability stays as it was even when
        // the doctor wins.
        EXPECT_DOUBLE_EQ(MG_mg_othello::_STUPIDCOMPPROB, 0.6);
        host.advance(9);
        // The end event is a win in both cases. The story learns the real result from
        // VAR_FINAL_GAME_WON, and the win sound plays only after a real win.
        EXPECT_EQ(host.ends, (std::vector<std::string>{"EVENT_MINIGAME_WIN"}));
        EXPECT_EQ(host.count("play_sound gen_snd_minigame_win.mp3"), won ? 1u : 0u);
    }
}

}  // namespace
