/*
 * Plays the Othello coin and the two-pan counter against a hand-driven clock and checks what they
 * show and when. The fixture loads the graphics library, builds coins from it and writes each coin
 * event down as a line with the coin's name, the event type and the time in tenths of a second.
 * Tests change a state, advance the clock and then compare the event list and the child objects.
 * Coins and counter share one clock, so several animations can overlap within a test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TextFieldQB.h"
#include "mg/othello/Coin.h"
#include "mg/othello/OCounter.h"
#include "platform/anim/Library.h"
#include "support/LibraryFixtures.h"
#include "utils/LibraryParser.h"

namespace {

struct Board : ::testing::Test {
    // A fatal failure here makes the test framework skip the test body, so the tests can use the
    // library without checking it again.
    void SetUp() override {
        library = qftest::loadLibraryFixture("mg_othello");
        ASSERT_TRUE(library);
    }

    // The order matters: the graphics and the name must be in place before init, as the cell is
    // read from the name, and the listeners are attached before it so that no event from init is
    // missed.
    std::shared_ptr<Coin> coin(const std::string& name) {
        auto c = std::make_shared<Coin>();
        LibraryParser::parseGraphicsMovie(library, c, clock, "mc_coin");
        c->setName(name);
        c->juggler = clock;
        for (const char* type : {"EVT_COMPLETE", "EVT_FLIP", "EVT_DOC"})
            c->addEventListener(type, [this, type, raw = c.get()](platform::Event& e) {
                std::string line = std::string(type) + "@" + std::to_string(int(std::lround(time * 10)));
                // The type is tested first, since any_cast throws when the event carries something
                // other than a bool.
                if (e.type() == Coin::EVT_COMPLETE && std::any_cast<bool>(e.data()) == false) line += " unchanged";
                events.push_back(raw->name() + " " + line);
            });
        c->init();
        return c;
    }

    // Counts whole steps of 0.01 s, rounding so that a product such as 28.999 still gives 29. The
    // time moves before the clock does, so an event fired during a step is stamped with the end of
    // that step.
    void advance(double seconds) {
        for (int i = 0, n = int(std::lround(seconds * 100)); i < n; ++i) {
            time += 0.01;
            clock->advanceTime(0.01);
        }
    }

    std::shared_ptr<platform::anim::Library> library;
    std::shared_ptr<platform::AnimationClock> clock = std::make_shared<platform::AnimationClock>();
    std::vector<std::string> events;
    // Seconds since the test last set it to 0. The clock itself is never rewound; only the labels
    // start again.
    double time = 0;
};

using OthelloCoin = Board;
using OthelloCounter = Board;

TEST_F(OthelloCoin, ReadsItsCellFromItsNameAndStartsEmpty) {
    auto c = coin("coin36");
    // The first digit of the name is the row and the second the column.
    EXPECT_EQ(c->cY, 3);
    EXPECT_EQ(c->cX, 6);
    EXPECT_EQ(c->getChildByName("i_txt_mgrev_debug_tf"), nullptr);
    EXPECT_FALSE(c->touchable());
    EXPECT_EQ(c->currStateInt, 0);
    EXPECT_EQ(c->currState, c->getChildByName("i_zero"));
    EXPECT_FLOAT_EQ(c->getChildByName("i_zero")->alpha(), 0);
    EXPECT_FALSE(c->getChildByName("i_possible")->visible());
    EXPECT_FLOAT_EQ(c->getChildByName("i_one")->alpha(), 0);
    EXPECT_FALSE(c->getChildByName("i_hand_hold")->visible());
}

TEST_F(OthelloCoin, EachAnimationReportsItsEndOnceAtItsTime) {
    auto doctor = coin("coin00");
    EXPECT_TRUE(doctor->updateVisualState(2));
    EXPECT_EQ(events, (std::vector<std::string>{"coin00 EVT_DOC@0"}));
    advance(1.3);
    // Still only the opening event after 1.3 s; the completion comes within the next 0.15 s.
    EXPECT_EQ(events.size(), 1u);
    advance(0.15);
    EXPECT_EQ(events.back(), "coin00 EVT_COMPLETE@14");
    EXPECT_FALSE(doctor->getChildByName("i_hand_release")->visible());
    EXPECT_FLOAT_EQ(doctor->getChildByName("i_two")->y(), 0);

    events.clear(), time = 0;
    auto player = coin("coin01");
    EXPECT_TRUE(player->updateVisualState(1));
    advance(1);
    EXPECT_EQ(events, (std::vector<std::string>{"coin01 EVT_COMPLETE@4"}));
    EXPECT_FLOAT_EQ(player->getChildByName("i_one")->alpha(), 1);

    // Times in tenths of a second. Flips start at once and move 0.1 s apart; the same
    // state ends at once.
    events.clear(), time = 0;
    EXPECT_TRUE(doctor->updateVisualState(1, 0));
    EXPECT_TRUE(player->updateVisualState(2, 0.1));
    // The coin already counts as state 2 while its flip is still running. The repeated call
    // reports an unchanged end but leaves the flip alone, which still completes at 5. State 3 is
    // refused without any event.
    EXPECT_FALSE(player->updateVisualState(2));
    EXPECT_FALSE(player->updateVisualState(3));
    advance(1);
    EXPECT_EQ(events, (std::vector<std::string>{"coin00 EVT_FLIP@0", "coin01 EVT_FLIP@0", "coin01 EVT_COMPLETE@0 unchanged",
                                                "coin00 EVT_COMPLETE@4", "coin01 EVT_COMPLETE@5"}));
    EXPECT_FLOAT_EQ(doctor->getChildByName("i_one")->alpha(), 1);
    EXPECT_FLOAT_EQ(doctor->getChildByName("i_two")->alpha(), 0);
    EXPECT_EQ(doctor->currStateInt, 1);

    doctor->reset();
    // No clock step comes between, so reset takes effect at once instead of fading.
    EXPECT_EQ(doctor->currStateInt, 0);
    EXPECT_FLOAT_EQ(doctor->getChildByName("i_one")->alpha(), 0);
}

TEST_F(OthelloCoin, TheMarkerFadesInAndOut) {
    auto c = coin("coin77");
    auto marker = c->getChildByName("i_possible");
    c->setPossible(true);
    EXPECT_TRUE(c->isPossible);
    advance(0.2);
    EXPECT_TRUE(marker->visible());
    EXPECT_FLOAT_EQ(marker->alpha(), 0.5f);
    c->setPossible(false);
    advance(0.2);
    EXPECT_FALSE(c->isPossible);
    EXPECT_FLOAT_EQ(marker->alpha(), 0);
}

TEST_F(OthelloCounter, PansFollowTheLeadWithinThirtyUnits) {
    auto box = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(
        library->createDisplay("mc_counter"));
    ASSERT_NE(box, nullptr);
    LibraryParser::parseGraphicsMovie(library, box, clock, "mc_counter");
    OCounter counter(box, clock);
    const double rest = counter.yDef;
    auto white = box->getChildByName("i_white"), black = box->getChildByName("i_black");
    auto text = [&](const char* name) { return LibraryParser::getTextField(box.get(), name)->text(); };
    // The offset is twice the difference, limited to 30 either way: 12 to 7 gives 10, while 40 to
    // 24 would give 32 and stops at 30. The leading pan gets the larger y.
    struct Case {
        int w, b;
        double whiteY, blackY;
    } cases[] = {{2, 2, rest, rest},        {20, 5, rest + 30, rest - 30}, {5, 25, rest - 30, rest + 30},
                 {12, 7, rest + 10, rest - 10}, {40, 24, rest + 30, rest - 30}};
    // The rows run on one counter, so each movement starts where the previous one ended.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << ":" << c.b);
        counter.update(c.w, c.b);
        advance(0.3);
        EXPECT_NEAR(white->y(), c.whiteY, 1e-3);
        EXPECT_NEAR(black->y(), c.blackY, 1e-3);
        EXPECT_NEAR(box->getChildByName("i_white_cup")->y(), c.whiteY, 1e-3);
        // A pan grows with its count: 20 discs give a scale of 0.8.
        EXPECT_NEAR(white->scaleX(), 0.5 + 0.015 * c.w, 1e-4);
        EXPECT_NEAR(black->scaleY(), 0.5 + 0.015 * c.b, 1e-4);
        auto line = box->getChildByName("i_line");
        EXPECT_NEAR(line->y(), c.whiteY + 12, 1e-3);
        // The line starts at the white pan and is turned, in radians, toward the black one.
        EXPECT_NEAR(line->rotation(), std::atan2(c.blackY - c.whiteY, black->x() - white->x()), 1e-4);
        EXPECT_EQ(text("i_txt_mgrev_counter_white"), std::to_string(c.w));
        EXPECT_EQ(text("i_txt_mgrev_counter_black"), std::to_string(c.b));
    }
    // 0 to 0 moves nothing, but the texts follow.
    counter.update(0, 0);
    advance(0.3);
    // Still at the offset left by 40 to 24, whereas the tie of 2 to 2 brought the pans to rest.
    EXPECT_NEAR(white->y(), rest + 30, 1e-3);
    EXPECT_EQ(text("i_txt_mgrev_counter_white"), "0");
}

}  // namespace
