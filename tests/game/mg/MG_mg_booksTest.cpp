/*
 * Plays the bookshelf minigame through touches and hand-counted frames and checks where the books,
 * sounds and end events land. Each test opens the game on a library fixture, lets the opening
 * shuffle finish, then drags books or skips; the game answers through its host, which records the
 * requests and the ends. A drop is judged 80 above the finger, where the cursor book hangs, and
 * the helpers allow for that. Two clocks matter: the scene clock carries the host's time, while
 * the game's frame notice drives what the game keeps on its own juggler.
 */
#include "mg/MG_mg_books.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Constants.h"
#include "game/mg/MinigameFixture.h"
#include "mg/books/Book.h"
#include "platform/anim/Library.h"
#include "platform/anim/Movie.h"
#include "platform/events/Event.h"
#include "qx/QXMath.h"
#include "support/LibraryFixtures.h"
#include "support/TestPaths.h"

namespace {

using platform::TouchPhase;

// Lifts protected members into public view so the tests can read the game's state; it adds no
// behaviour.
struct Books : MG_mg_books {
    using MG_mg_books::bookInHand;
    using MG_mg_books::cursorBook;
    using MG_mg_books::getBookUnderMouse;
    using MG_mg_books::imgBookTemp;
    using MG_mg_books::isClickable;
    using MG_mg_books::mcCompleteAnima;
};

struct BooksGame : MinigameFixture {
    BooksGame() : MinigameFixture(31) {}

    // Replaces the game of the fixture. A test that opens more than one purges the scene clock and
    // calls destructor() on the old game first.
    std::shared_ptr<Books> open(bool normal = false, const std::string& fixture = "mg_books") {
        return game = openGame<Books>(fixture, normal, 0);
    }

    // Frames of 1/60 s: the scene clock, then the game's frame notice.
    void frames(int n) {
        for (int i = 0; i < n && !host.tornDown; ++i) {
            host.sceneClock->advanceTime(1.0 / 60);
            platform::EnterFrameEvent e(1.0 / 60);
            // Asked again because advancing the scene clock may itself end the game, and a game
            // that has been torn down must not get a frame notice.
            if (!host.tornDown) game->dispatchEvent(e);
        }
    }
    // 96 frames, enough for the opening shuffle to finish and the shelf to become clickable.
    void settle() { frames(int(1.6 * 60)); }

    // A point inside a book's picture (its pivot is at its bottom centre).
    static platform::Point on(const Book& b) { return {b.x(), b.y() - 100}; }

    // Drags book a so that the cursor book, 80 above the finger, lies over book b.
    void drag(const Book& a, const Book& b) {
        const auto pa = on(a), pb = on(b);
        host.touch(TouchPhase::BEGAN, pa.x, pa.y);
        frames(1);
        // The finger goes shiftY below the goal because the game looks above it. With b at y 500
        // the goal is 400 and the finger 480, which puts the cursor book back at 400.
        host.touch(TouchPhase::MOVED, pb.x, pb.y + MG_mg_books::shiftY);
        frames(1);
        host.touch(TouchPhase::ENDED, pb.x, pb.y + MG_mg_books::shiftY);
    }

    // Finds the book standing exactly on a point, or null. Plain equality is enough because books
    // at rest are set to the stored places themselves, but it fails for a book still in flight.
    std::shared_ptr<Book> bookAt(platform::Point p) {
        for (const auto& b : game->books())
            if (b->x() == p.x && b->y() == p.y) return b;
        return nullptr;
    }

    std::shared_ptr<Books> game;
};

TEST_F(BooksGame, SetUpTakesTheShelfOfTheDifficultyLastToFirstAndShufflesEveryBookOffItsPlace) {
    for (bool normal : {false, true}) {
        host = qftest::MinigameTestHost{};
        open(normal);
        frames(1);
        const auto& books = game->books();
        // The two difficulties have shelves of their own, and the game takes the books from the
        // last child to the first: h7 down to h0, or 5 down to 0. The other shelf and its hand
        // book must be gone from the stage.
        ASSERT_EQ(books.size(), normal ? 8u : 6u);
        EXPECT_EQ(books.front()->name(), normal ? "book_h7" : "book_5");
        EXPECT_EQ(books.back()->name(), normal ? "book_h0" : "book_0");
        EXPECT_EQ(game->getChildByName(normal ? "i_books" : "i_books_hard"), nullptr);
        EXPECT_EQ(game->getChildByName(normal ? "i_book_hand" : "i_book_hand_hard"), nullptr);
        EXPECT_FALSE(game->cursorBook->visible());
        // The tilt comes from the piece's X skew, which the piece no longer carries.
        EXPECT_FLOAT_EQ(books.back()->correctRot, normal ? 0.03f : 0.04f);
        EXPECT_EQ(books.back()->img->skewX(), 0);
        // 683 is half the stage width of 1366. The piece's place is counted from the middle, and
        // the book's home is in the game's coordinates: 683 - 301 = 382 on normal, 683 - 260 = 423
        // on casual.
        EXPECT_FLOAT_EQ(books.back()->correctPt.x, 683 + (normal ? -301 : -260));
        EXPECT_FALSE(game->isClickable);
        for (const char* name : {"i_anim_0", "i_anim_1"}) {
            auto anim = std::dynamic_pointer_cast<platform::anim::Movie>(game->getChildByName(name));
            ASSERT_NE(anim, nullptr);
            EXPECT_EQ(anim->blendMode(), platform::BlendMode::Screen);
            EXPECT_FALSE(anim->touchable());
            // The animations run on the game's own juggler only; on the scene clock as well they
            // would advance twice a frame.
            EXPECT_FALSE(host.sceneClock->contains(anim.get()));
            EXPECT_TRUE(game->juggler()->contains(anim.get()));
        }
        EXPECT_FALSE(game->mcCompleteAnima->visible());
        settle();
        EXPECT_TRUE(game->isClickable);
        // Both shelves hold an even number of books, so each can trade places with another and
        // none stays at home.
        for (const auto& b : books) EXPECT_FALSE(b->isOnPlace()) << b->name();
        // Drops what is still waiting on the scene clock before the game it refers to is torn
        // down.
        host.sceneClock->purge();
        game->destructor();
    }
}

TEST_F(BooksGame, TheDropTargetLiesEightyAboveTheFingerAndThePreviewShowsItOnCasualOnly) {
    for (bool normal : {false, true}) {
        host = qftest::MinigameTestHost{};
        open(normal);
        settle();
        auto a = game->books()[0], b = game->books()[1], c = game->books()[2];
        const auto pa = on(*a), pb = on(*b);
        host.touch(TouchPhase::BEGAN, pa.x, pa.y);
        EXPECT_EQ(game->bookInHand, a);
        EXPECT_FLOAT_EQ(a->alpha(), 0.1f);
        EXPECT_EQ(host.requests.back(), "play_sound snd_bgn_isl04MGcloset_click.mp3");
        // The finger itself over c, the cursor book over b.
        const float fx = pb.x, fy = pb.y + MG_mg_books::shiftY;
        host.touch(TouchPhase::MOVED, fx, fy);
        frames(1);
        EXPECT_TRUE(game->cursorBook->visible());
        EXPECT_FLOAT_EQ(game->cursorBook->x(), fx);
        EXPECT_FLOAT_EQ(game->cursorBook->y(), fy - 80);
        // The cursor book takes the tilt of the book it hovers over, as it would stand there after
        // the drop.
        EXPECT_FLOAT_EQ(game->cursorBook->rotation(), b->rotation());
        EXPECT_EQ(game->imgBookTemp->visible(), !normal);
        if (!normal) {
            EXPECT_FLOAT_EQ(game->imgBookTemp->alpha(), 0.4f);
            // The preview stands at the held book's place with the picture of the target: it shows
            // what would arrive there.
            EXPECT_FLOAT_EQ(game->imgBookTemp->x(), a->x());
            EXPECT_EQ(game->imgBookTemp->name(), b->name());
        }
        // Over the held book itself: no preview, the held book's tilt.
        host.touch(TouchPhase::MOVED, pa.x, pa.y + MG_mg_books::shiftY);
        frames(1);
        EXPECT_FALSE(game->imgBookTemp->visible());
        EXPECT_FLOAT_EQ(game->cursorBook->rotation(), a->rotation());
        // Released below the shelf, under no book, with c 80 above the finger: c is the target.
        const platform::Point oldA{a->x(), a->y()}, oldC{c->x(), c->y()};
        // Proves that the finger itself hits nothing. The drop point is 50 - 80 = -30, that is 30
        // above c's foot and inside its picture, so a swap can only come from the shifted point.
        ASSERT_EQ(game->getBookUnderMouse({c->x(), c->y() + 50}), nullptr);
        host.touch(TouchPhase::ENDED, c->x(), c->y() + 50);
        EXPECT_EQ(host.requests.back(), "play_sound snd_bgn_isl04MGcloset_move.mp3");
        EXPECT_FALSE(game->isClickable);
        // The held book jumps to its new place on release, shrunk to 0.7, while c flies. After 31
        // frames, just over half a second, c has landed on a's old place and the game takes
        // presses again.
        EXPECT_EQ(a->x(), oldC.x);
        EXPECT_FLOAT_EQ(a->scaleX(), 0.7f);
        frames(31);
        EXPECT_EQ(c->x(), oldA.x);
        EXPECT_EQ(c->y(), oldA.y);
        EXPECT_FLOAT_EQ(a->alpha(), 1);
        EXPECT_TRUE(game->isClickable || host.tornDown);
        host.sceneClock->purge();
        // A swap may happen to finish the shelf, and the destructor must not run a second time on
        // a game already torn down.
        if (!host.tornDown) game->destructor();
    }
}

TEST_F(BooksGame, PressesOffEveryBookAndDropsOnNothingOrItselfSwapNothing) {
    open();
    settle();
    auto a = game->books()[0];
    const platform::Point where{a->x(), a->y()};
    host.tap(30, 30);
    EXPECT_EQ(game->bookInHand, nullptr);
    EXPECT_EQ(host.requests.size(), 1u);
    const auto pa = on(*a);
    // The first release puts the cursor book back over the held one; the second puts it at 760,
    // near the bottom edge of the stage, over nothing. Both play the move sound and give the book
    // back its full alpha.
    for (float y : {pa.y + MG_mg_books::shiftY, 760.f + MG_mg_books::shiftY}) {
        host.touch(TouchPhase::BEGAN, pa.x, pa.y);
        // No MOVED comes in between, so the target has to be worked out from the release point and
        // not from the last hover.
        host.touch(TouchPhase::ENDED, pa.x, y);
        EXPECT_EQ(host.requests.back(), "play_sound snd_bgn_isl04MGcloset_move.mp3");
        EXPECT_EQ(game->bookInHand, nullptr);
        EXPECT_FLOAT_EQ(a->alpha(), 1);
        EXPECT_TRUE(game->isClickable);
        EXPECT_EQ(a->x(), where.x);
    }
}

TEST_F(BooksGame, SwappingEachMisplacedBookWithTheOneAtItsHomeWinsAfterTheWholeCompletionMovie) {
    open(true);
    settle();
    int swaps = 0;
    // Each swap sends at least one book home for good, and the last one takes its partner along,
    // so 8 books need at most 7 swaps. The guard only stops a game that makes no progress.
    for (int guard = 0; guard < 20 && host.ends.empty(); ++guard) {
        std::shared_ptr<Book> misplaced;
        for (const auto& b : game->books())
            if (!b->isOnPlace()) misplaced = b;
        if (!misplaced) break;
        // Swaps merely exchange places, so every home is always taken by some book and the lookup
        // finds one as long as nothing is in flight.
        auto occupant = bookAt(misplaced->correctPt);
        ASSERT_NE(occupant, nullptr);
        drag(*misplaced, *occupant);
        ++swaps;
        EXPECT_TRUE(misplaced->isOnPlace());
        // Waits out the other book's flight; the next lookup needs both at rest.
        frames(31);
    }
    EXPECT_LE(swaps, 7);
    // The last swap starts the movie and its sound but not the end: the win is reported only when
    // the movie has run out.
    ASSERT_TRUE(host.ends.empty());
    EXPECT_EQ(host.count("play_sound snd_bgn_isl04MGcloset_win.mp3"), 1u);
    auto movie = game->mcCompleteAnima;
    ASSERT_TRUE(movie->visible());
    // The burst grows around the movie's own place.
    const auto burst = movie->getBounds(game.get());
    EXPECT_NEAR(burst.x + burst.width / 2, movie->x(), 1);
    EXPECT_NEAR(burst.y + burst.height / 2, movie->y(), 1);
    EXPECT_FALSE(host.sceneClock->contains(movie.get()));
    // 30 frames at 30 a second: still playing after half a second, ended after one.
    frames(30);
    EXPECT_TRUE(host.ends.empty());
    EXPECT_GT(movie->currentFrame(), 10);
    EXPECT_LT(movie->currentFrame(), 20);
    // With the 30 frames before, 70 have passed, or 1.17 s, longer than the movie's one second.
    frames(40);
    EXPECT_EQ(host.ends, std::vector<std::string>{MinigameAbstract::EVT_MINIGAME_WIN});
}

TEST_F(BooksGame, AnOddShelfLeavesOneBookHomeAndAMissingCompletionMovieStillEndsTheSkip) {
    open(false, "books_odd");
    settle();
    ASSERT_EQ(game->books().size(), 3u);
    // Three books cannot all trade in pairs, so exactly one stays where it belongs, and the game
    // must still become clickable.
    const auto home = std::count_if(game->books().begin(), game->books().end(), [](auto& b) { return b->isOnPlace(); });
    EXPECT_EQ(home, 1);
    EXPECT_TRUE(game->isClickable);
    game->handleClickSkip();
    // Four seconds cover the flights home. With no movie to wait for, the skip still plays the win
    // sound and reports its end.
    frames(4 * 60);
    EXPECT_EQ(host.ends, std::vector<std::string>{MinigameAbstract::EVT_MINIGAME_SKIP});
    EXPECT_EQ(host.count("play_sound snd_bgn_isl04MGcloset_win.mp3"), 1u);
}

TEST_F(BooksGame, TheSkipFliesEveryBookHomeAndEndsThroughTheCompletionMovie) {
    open();
    frames(30);  // mid-shuffle
    auto first = game->books()[0];
    // The skip comes half a second into the shuffle, so it has to take over books that are still
    // flying.
    game->handleClickSkip();
    EXPECT_FALSE(game->isClickable);
    frames(int(3.5 * 60));
    // At 3.5 s the first of the list is still on its way; 12 frames later every book is home. The
    // end then waits for the movie, for which 70 frames are enough.
    EXPECT_FALSE(first->isOnPlace());
    frames(int(0.2 * 60));
    for (const auto& b : game->books()) EXPECT_TRUE(b->isOnPlace()) << b->name();
    EXPECT_TRUE(host.ends.empty());
    frames(70);
    EXPECT_EQ(host.ends, std::vector<std::string>{MinigameAbstract::EVT_MINIGAME_SKIP});
}

}  // namespace
