// The achievements window over a small grid library: the mask is 300 wide and a cell
// 100, so three cells fit exactly across and rows hold two.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Achievements.h"
#include "Core/EngineVars.h"
#include "Core/Locale.h"
#include "Core/PlayerManager.h"
#include "Core/Shop.h"
#include "UI/UIAchievementsWindow.h"
#include "../Core/BusRecorder.h"
#include "platform/anim/Library.h"
#include "platform/assets/AssetStore.h"
#include "platform/input/TouchEvent.h"
#include "platform/text/BitmapFont.h"
#include "platform/text/TextField.h"
#include "utils/LibraryParser.h"
#include "support/TestText.h"
#include "support/Touches.h"

using namespace platform;

namespace {

// Builds a real window over a fixture library and a made-up locale, drives it with synthetic
// touches and reads back its cells, scroll offset and thumb. The library and the asset store are
// loaded once and shared by the suite, while the singletons and globals are filled in SetUp and
// emptied in TearDown, so achievements and players don't leak between tests. A test calls build
// first, because the cells come from the achievements registered by then, and show before it
// touches or drags.
class AchievementsWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        library = anim::Library::loadNow(std::string(QF_TEST_BINARY_DIR) + "/fixtures/libraries/achievements_grid.zip",
                                         1, error);
        ASSERT_TRUE(library) << error;
        // The demo's config/ui.xml sizes the cells' texts to their placeholders.
        assets = std::make_shared<AssetStore>();
        assets->enqueue(std::string(QF_BUILD_DIR) + "/app/config");
        assets->loadQueue([](double) {});
        // Pumping until idle finishes the load here, so the text sizes are ready before a test
        // builds its window.
        ASSERT_TRUE(assets->pumpUntilIdle());
    }
    static void TearDownTestSuite() {
        library.reset();
        assets.reset();
    }

    void SetUp() override {
        qftest::useMiniFonts();
        LibraryParser::setApplicationAssets(assets);
        // Three texts per achievement: for i = 2 the keys N2, P2 and E2 give name 2, pre 2 and
        // earned 2. build uses the same keys, so a count above 7 would need more entries here.
        std::string doc = "<data>";
        for (int i = 1; i <= 7; ++i) {
            const std::string n = std::to_string(i);
            doc += "<localeitem id=\"N" + n + "\">name " + n + "</localeitem><localeitem id=\"P" + n + "\">pre " +
                   n + "</localeitem><localeitem id=\"E" + n + "\">earned " + n + "</localeitem>";
        }
        qftest::useLocaleDocument(doc + "</data>");
        EngineVars::interfaceLibrary = library;
        EngineVars::interfaceJuggler = clock;
        PlayerManager::instance().resetForTests();
        Achievements::instance().clear();
    }
    void TearDown() override {
        Achievements::instance().clear();
        PlayerManager::instance().resetForTests();
        EngineVars::interfaceLibrary.reset();
        EngineVars::interfaceJuggler.reset();
        Locale::resetForTests();
        LibraryParser::setApplicationAssets(nullptr);
    }

    // Registers the achievements before initializing the window, which makes its cells from them.
    // Ids start at 1 and items() at 0, so a2 is items()[1].
    std::shared_ptr<UIAchievementsWindow> build(int count) {
        for (int i = 1; i <= count; ++i) {
            auto a = std::make_shared<Achievement>("a" + std::to_string(i));
            a->name = "N" + std::to_string(i);
            a->description_preearned = "P" + std::to_string(i);
            a->description_earned = "E" + std::to_string(i);
            Achievements::instance().add(a);
        }
        auto w = std::make_shared<UIAchievementsWindow>();
        w->initialize(place);
        return w;
    }
    static void touch(UIAchievementsWindow& w, TouchPhase phase, float x, float y) {
        qftest::dispatchTouch(w, phase, {x, y});
    }
    // The last MOVED already reaches y1, so ENDED adds no travel. From 290 to 110 each of the ten
    // steps is 18 up.
    static void drag(UIAchievementsWindow& w, float x, float y0, float y1) {
        touch(w, TouchPhase::BEGAN, x, y0);
        const int steps = 10;
        for (int i = 1; i <= steps; ++i) touch(w, TouchPhase::MOVED, x, y0 + (y1 - y0) * float(i) / steps);
        touch(w, TouchPhase::ENDED, x, y1);
    }

    static inline std::shared_ptr<anim::Library> library;
    static inline std::shared_ptr<AssetStore> assets;
    std::shared_ptr<AnimationClock> clock = std::make_shared<AnimationClock>();
    std::shared_ptr<DisplayObjectContainer> place = std::make_shared<DisplayObjectContainer>();
};

// A third cell would end exactly at the mask's 300, and the row breaks before it. Seven cells thus
// make four rows, the last with one cell.
TEST_F(AchievementsWindowTest, ThreeCellsExactlyAcrossMakeRowsOfTwoAndTheLastPartialRowCounts) {
    auto w = build(7);
    EXPECT_FALSE(w->visible());
    EXPECT_EQ(w->parent(), place.get());
    EXPECT_FLOAT_EQ(w->frame().x, 100);
    EXPECT_FLOAT_EQ(w->frame().y, 100);
    EXPECT_FLOAT_EQ(w->frame().width, 300);
    EXPECT_FLOAT_EQ(w->frame().height, 200);
    ASSERT_EQ(w->items().size(), 7u);
    // Index i sits at x = (i % 2) * 100 and y = (i / 2) * 80, so i = 5 gives 100 and 160.
    const float expected[7][2] = {{0, 0}, {100, 0}, {0, 80}, {100, 80}, {0, 160}, {100, 160}, {0, 240}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_FLOAT_EQ(w->items()[std::size_t(i)].movie->x(), expected[i][0]) << i;
        EXPECT_FLOAT_EQ(w->items()[std::size_t(i)].movie->y(), expected[i][1]) << i;
    }
    // The bottom of the last (one-cell) row, then two thirds of a cell.
    EXPECT_NEAR(w->itemsHeight(), 320 + 80 / 1.5, 1e-3);
    // Scrolled to the end, the last cell lies wholly inside the frame.
    w->show();
    drag(*w, 200, 290, 110);
    drag(*w, 200, 290, 110);
    const auto& last = w->items().back();
    // The last cell ends at 240 + 80 = 320; shifted by -173.33 that is 146.67, within the 200 high
    // frame.
    EXPECT_LE(last.movie->y() + last.movie->height() + w->scrollOffset(), w->frame().height + 1e-3);
    EXPECT_NEAR(w->scrollOffset(), -(w->itemsHeight() - 200), 1e-3);
}

TEST_F(AchievementsWindowTest, BothScrollLimitsHoldWithTheThumbAtTheMatchingEnd) {
    auto w = build(7);
    w->show();
    EXPECT_FLOAT_EQ(w->scroller()->y(), 100);
    // The thumb travels from 100 to 250, so 150 of track stands for 173.33 of content.
    EXPECT_FLOAT_EQ(w->trackBottom(), 100 + 200 - 50);
    // Content dragged up far past its end: the bottom limit, the thumb at the bottom.
    drag(*w, 200, 290, 110);
    drag(*w, 200, 290, 110);
    drag(*w, 200, 290, 110);
    EXPECT_NEAR(w->scrollOffset(), -(w->itemsHeight() - 200), 1e-3);
    EXPECT_NEAR(w->scroller()->y(), w->trackBottom(), 1e-3);
    // And down past its top: offset 0, the thumb at the top.
    for (int i = 0; i < 4; ++i) drag(*w, 200, 110, 290);
    EXPECT_FLOAT_EQ(w->scrollOffset(), 0);
    EXPECT_NEAR(w->scroller()->y(), w->trackTop(), 1e-3);
    // A small content drag moves the thumb the other way by the ratio.
    drag(*w, 200, 200, 170);
    EXPECT_NEAR(w->scrollOffset(), -30, 1e-3);
    // 30 * 150 / 173.33 = 25.96, which puts the thumb at about 125.96.
    EXPECT_NEAR(w->scroller()->y(), 100 + 30 * 150 / (w->itemsHeight() - 200), 1e-3);
    // The position survives closing and opening again.
    w->hide();
    w->show();
    EXPECT_NEAR(w->scrollOffset(), -30, 1e-3);
}

TEST_F(AchievementsWindowTest, ADragOnTheThumbMovesTheContentTheOtherWayByTheInverseRatio) {
    auto w = build(7);
    w->show();
    const float range = w->itemsHeight() - 200;
    // x = 430 is right of the frame, which ends at 400, so the touch meets the thumb and not the
    // cells. A drag must start where the thumb is by then: the next two begin at 140 and 130
    // because it has moved to 130 and then to 120.
    drag(*w, 430, 120, 150);  // the thumb 30 down
    EXPECT_NEAR(w->scroller()->y(), 130, 1e-3);
    // 30 of track is 30 * 173.33 / 150 = 34.67 of content; after the 10 back up, 20 of track
    // leaves 23.11.
    EXPECT_NEAR(w->scrollOffset(), -30 * range / 150, 1e-3);
    drag(*w, 430, 140, 130);  // 10 back up
    EXPECT_NEAR(w->scroller()->y(), 120, 1e-3);
    EXPECT_NEAR(w->scrollOffset(), -20 * range / 150, 1e-3);
    // Past the track's end the thumb and the content stop together.
    drag(*w, 430, 130, 500);
    EXPECT_NEAR(w->scroller()->y(), w->trackBottom(), 1e-3);
    EXPECT_NEAR(w->scrollOffset(), -range, 1e-3);
}

TEST_F(AchievementsWindowTest, ContentThatFitsTheFrameDoesNotScroll) {
    auto w = build(2);  // one row: 80 + 53 < 200
    // A precondition for the drags below: with 133.33 of content the range itemsHeight - height is
    // negative, and neither the content nor the thumb may move.
    ASSERT_LT(w->itemsHeight(), w->frame().height);
    w->show();
    drag(*w, 200, 290, 110);
    drag(*w, 200, 110, 290);
    drag(*w, 430, 120, 250);
    EXPECT_FLOAT_EQ(w->scrollOffset(), 0);
    EXPECT_FLOAT_EQ(w->scroller()->y(), w->trackTop());
}

TEST_F(AchievementsWindowTest, StatesFollowTheActiveProfileAtEachShowing) {
    auto w = build(7);
    auto first = std::make_shared<Player>();
    first->achievements.add(std::make_shared<IdableObject>("a2"));
    auto second = std::make_shared<Player>();
    second->achievements.add(std::make_shared<IdableObject>("a6"));
    PlayerManager::instance().addPlayer(first);
    PlayerManager::instance().addPlayer(second);
    first->setActive(true);
    // Nothing changes before the window is shown again.
    EXPECT_FLOAT_EQ(w->items()[1].movie->alpha(), 0.4f);
    w->show();
    // Compares opacity and description as one value, and reads the cell afresh on each call, so it
    // can be used again after the profile changes.
    auto state = [&](int i) {
        const auto& c = w->items()[std::size_t(i)];
        return std::make_pair(c.movie->alpha(), c.tfDescription->text());
    };
    EXPECT_EQ(state(1), std::make_pair(1.0f, std::string("earned 2")));
    EXPECT_EQ(state(5), std::make_pair(0.4f, std::string("pre 6")));
    w->hide();
    first->setActive(false);
    second->setActive(true);
    w->show();
    EXPECT_EQ(state(1), std::make_pair(0.4f, std::string("pre 2")));
    EXPECT_EQ(state(5), std::make_pair(1.0f, std::string("earned 6")));
    // An achievement without an icon symbol: no icon, no title, its description all the same.
    const auto& bare = w->items()[4];
    EXPECT_FALSE(bare.icon);
    EXPECT_EQ(bare.tfName->text(), "");
    EXPECT_EQ(bare.tfDescription->text(), "pre 5");
    EXPECT_TRUE(w->items()[0].icon);
    EXPECT_EQ(w->items()[0].tfName->text(), "name 1");
}

TEST_F(AchievementsWindowTest, ATapOnOkClosesItADragEndingOnOkDoesNot) {
    auto w = build(2);
    BusRecorder bus;
    w->show();
    // This gesture starts at 330, outside the button, and ends on it at 420. The next one starts
    // and ends on it, and its shift of 5 each way still counts as a tap.
    touch(*w, TouchPhase::BEGAN, 150, 330);
    touch(*w, TouchPhase::MOVED, 150, 400);
    touch(*w, TouchPhase::ENDED, 150, 420);
    EXPECT_TRUE(w->visible());
    touch(*w, TouchPhase::BEGAN, 150, 420);
    touch(*w, TouchPhase::ENDED, 155, 425);
    EXPECT_FALSE(w->visible());
    EXPECT_NE(bus.joined().find("hide_achievements"), std::string::npos) << bus.joined();
    // Closing hides the window alone, not the container it was placed in.
    EXPECT_TRUE(place->visible());
}

}  // namespace
