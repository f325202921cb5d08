// The tutorial overlay over a controller: the demo interface library's pages, touches
// delivered through the stage as the touch processor delivers them, and the action lock
// the controller takes for every page.
#include <gtest/gtest.h>

#include "Constants.h"
#include "Core/Locker.h"
#include "UI/UITutorial.h"
#include "game/ControllerFixture.h"
#include "platform/anim/Library.h"
#include "game/InterfaceFixture.h"
#include "support/LogCapture.h"
#include "support/Touches.h"

using platform::TouchPhase;

namespace {

// A scene view that writes down the phase of every touch it is handed.
struct PhaseView : fakes::SceneView {
    std::vector<std::string> phases;
    PhaseView(fakes::CallLog& l, ScenePtr s) : fakes::SceneView(l, std::move(s)) {}
    void handleSceneTouch(platform::TouchEvent& e) override {
        for (const auto& t : e.touches()) phases.push_back(platform::touchPhaseName(t.phase));
    }
};

class Tutorial : public WithInterfaceLibrary<ControllerFixture> {
protected:

    void SetUp() override {
        WithInterfaceLibrary::SetUp();
        // As the interface build wires it.
        mc->tutorialPlace->addChild(overlay);
        overlay->addEventListener(UITutorial::ON_CLOSE, [this](platform::Event&) {
            ++closes;
            mc->handleTutorialClose();
        });
        mc->uiTutorial = overlay;
        view = std::make_shared<PhaseView>(log, chapter->getSceneById("sc_hall"));
        mc->setCurrentSceneMovie(view);
        EngineVars::shownTexts.clear();
    }
    void TearDown() override {
        EngineVars::shownTexts.clear();
        WithInterfaceLibrary::TearDown();
    }

    // Shows a page with the lock the controller takes for it, and lets it grow.
    void showPage(const std::string& symbol, const std::string& text) {
        Locker::lockActions();
        overlay->show(symbol, text);
        run(0.4);
    }
    std::shared_ptr<platform::DisplayObject> part(const std::string& name) const { return overlay->getChildByName(name); }
    platform::Point centreOf(const std::string& name) const {
        auto b = part(name)->getBounds(stage.get());
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    // One touch as the touch processor sends it: the target is what lies under the
    // point where the finger went down.
    void touch(TouchPhase phase, platform::Point at) {
        if (phase == TouchPhase::BEGAN) {
            platform::DisplayObject* hit = stage->hitTest(at);
            target = hit ? hit->sharedSelf() : nullptr;
        }
        platform::TouchEvent e({qftest::touchAt(phase, at, target)});
        stage->deliverTouch(e);
    }
    void press(platform::Point from, platform::Point to) {
        touch(TouchPhase::BEGAN, from);
        touch(TouchPhase::ENDED, to);
        // The controller locks touches for 0.2 s after every release.
        run(0.3);
    }
    std::string targetName() const { return target ? target->name() : ""; }

    std::shared_ptr<UITutorial> overlay = std::make_shared<UITutorial>();
    std::shared_ptr<PhaseView> view;
    std::shared_ptr<platform::DisplayObject> target;
    int closes = 0;
};

}  // namespace

TEST_F(Tutorial, ATextShowsOncePerGameAndAgainAfterANewGame) {
    showPage("mc_tutor_demo_hole", "Tap the key");
    press(centreOf("i_btn_close"), centreOf("i_btn_close"));
    EXPECT_FALSE(overlay->onStage());
    EXPECT_FALSE(Locker::actionsLocked());
    // Shown before in this game: the lock taken for it goes at once, no page, no close.
    Locker::lockActions();
    overlay->show("mc_tutor_demo_hole", "Tap the key");
    EXPECT_FALSE(Locker::actionsLocked());
    EXPECT_FALSE(overlay->visible());
    EXPECT_EQ(closes, 1);
    // A new game forgets the texts shown (its scene load holds a lock of its own).
    dispatch("action_start_game");
    Locker::resetActionLocks();
    showPage("mc_tutor_demo_hole", "Tap the key");
    EXPECT_TRUE(overlay->onStage());
    EXPECT_TRUE(Locker::actionsLocked());
}

TEST_F(Tutorial, AHoleTouchClosesThePageAndReachesTheGameWholeWhileTheBackdropKeepsItsTouches) {
    showPage("mc_tutor_demo_hole", "Tap the key");
    // Beside the page: the dimmed backdrop takes the touch, the game never sees it, and
    // the release does not count as a release on the stage either.
    press({100, 400}, {100, 400});
    EXPECT_EQ(targetName(), UITutorial::BACKDROP);
    EXPECT_TRUE(view->phases.empty());
    EXPECT_EQ(log.joined().find("IfcTextInformer.hide"), std::string::npos) << log.joined();
    // The page's own text is no target: the backdrop beneath it is.
    press(centreOf("i_txt_tutor"), centreOf("i_txt_tutor"));
    EXPECT_EQ(targetName(), UITutorial::BACKDROP);
    EXPECT_TRUE(overlay->onStage());
    EXPECT_TRUE(Locker::actionsLocked());
    EXPECT_EQ(closes, 0);

    // In the hole: the page closes as the finger goes down, and the game gets the press
    // and the release.
    const auto hole = centreOf("i_hole_0");
    touch(TouchPhase::BEGAN, hole);
    EXPECT_EQ(targetName(), "i_hole_0");
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(Locker::actionsLocked());
    touch(TouchPhase::ENDED, hole);
    EXPECT_EQ(view->phases, (std::vector<std::string>{"began", "ended"}));
    EXPECT_NE(log.joined().find("IfcTextInformer.hide"), std::string::npos);
    run(0.3);
    EXPECT_FALSE(overlay->onStage());
    EXPECT_FALSE(overlay->visible());
    EXPECT_FLOAT_EQ(part("i_hole_0")->alpha(), 0);
}

TEST_F(Tutorial, TheCloseButtonTakesAPressThatEndsWithinFortyUnits) {
    struct Case {
        float slide;
        bool closes;
    } cases[] = {{39, true}, {40, false}};
    for (const auto& c : cases) {
        const std::string text = "slide " + std::to_string(int(c.slide));
        showPage("mc_tutor_demo_hole", text);
        const auto at = centreOf("i_btn_close");
        press(at, {at.x, at.y + c.slide});
        EXPECT_EQ(overlay->onStage(), !c.closes) << text;
        EXPECT_EQ(Locker::actionsLocked(), !c.closes) << text;
        overlay->hide();
        run(0.3);
        Locker::resetActionLocks();
    }
    EXPECT_TRUE(Variables::showTutorial);
}

TEST_F(Tutorial, DoNotShowAgainAndADeclinedOfferLeaveOnlyThePagesThatShowAlways) {
    auto tutorial = [&](const std::string& text, bool always) {
        std::vector<std::string> params{text, "mc_tutor_demo_hole"};
        if (always) params.push_back("showAlways");
        dispatch("show_tutorial", params);
        run(0.4);
        const bool shown = overlay->onStage();
        if (shown) {
            press(centreOf("i_btn_close"), centreOf("i_btn_close"));
            run(0.3);
        }
        EXPECT_FALSE(Locker::actionsLocked()) << text;
        return shown;
    };
    // Accepted, then "do not show again" on the first page.
    dispatch("show_tutorial", {"TUT_ONE", "mc_tutor_demo_hole"});
    ASSERT_TRUE(alertText->ok);
    alertText->ok();
    run(0.5);
    ASSERT_TRUE(overlay->onStage());
    press(centreOf("i_btn_dontshow"), centreOf("i_btn_dontshow"));
    EXPECT_FALSE(Variables::showTutorial);
    EXPECT_FALSE(Locker::actionsLocked());
    EXPECT_FALSE(tutorial("TUT_TWO", false));
    EXPECT_TRUE(tutorial("TUT_THREE", true));

    // A new game whose offer is declined.
    dispatch("action_start_game");
    Locker::resetActionLocks();
    alertText->ok = nullptr;
    dispatch("show_tutorial", {"TUT_ONE", "mc_tutor_demo_hole"});
    ASSERT_TRUE(alertText->cancel);
    EXPECT_TRUE(Locker::actionsLocked());
    alertText->cancel();
    run(0.5);
    EXPECT_FALSE(overlay->onStage());
    EXPECT_FALSE(Locker::actionsLocked());
    EXPECT_EQ(var("VAR_GL_USER_WANTS_TUTOR"), "false");
    EXPECT_FALSE(tutorial("TUT_TWO", false));
    EXPECT_TRUE(tutorial("TUT_THREE", true));
}

TEST_F(Tutorial, ThePageGrowsFromItsFirstHoleOrItsBorder) {
    struct Case {
        const char* symbol;
        const char* focus;
    } cases[] = {{"mc_tutor_demo_hole", "i_hole_0"}, {"mc_tutor_demo_border", "tutor_border"}};
    for (const auto& c : cases) {
        Locker::lockActions();
        overlay->show(c.symbol, c.symbol);
        // Grown in full, pivot and position sit on the focus's centre.
        run(0.4);
        const auto focus = centreOf(c.focus);
        EXPECT_NEAR(overlay->pivotX(), focus.x, 0.5) << c.symbol;
        EXPECT_NEAR(overlay->pivotY(), focus.y, 0.5) << c.symbol;
        EXPECT_FLOAT_EQ(overlay->x(), overlay->pivotX()) << c.symbol;
        EXPECT_FLOAT_EQ(overlay->scaleX(), 1) << c.symbol;
        if (std::string(c.symbol) == "mc_tutor_demo_border") EXPECT_FALSE(part("i_hole_0"));
        overlay->hide();
        run(0.3);
    }
}

TEST_F(Tutorial, APageThatIsMissingOrLacksItsPartsIsLoggedAndNeverHoldsTheQueue) {
    qftest::LogCapture capture;
    Locker::lockActions();
    overlay->show("mc_no_such_page", "Nowhere");
    EXPECT_FALSE(overlay->visible());
    EXPECT_FALSE(Locker::actionsLocked());
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(capture.count("mc_no_such_page"), 1);
    // No text, no hole, no border: shown, logged, grown from its centre, and it closes.
    showPage("mc_universal_alert", "Plain");
    EXPECT_TRUE(overlay->onStage());
    EXPECT_EQ(capture.count(UITutorial::TEXT), 1);
    EXPECT_EQ(capture.count(UITutorial::BORDER), 1);
    EXPECT_NEAR(overlay->pivotX(), 683, 1);
    overlay->hide();
    EXPECT_FALSE(Locker::actionsLocked());
}

TEST_F(Tutorial, EveryPageShownSendsOneCloseWhateverEndsIt) {
    // Another step holds a lock of its own throughout; the pages must leave it held.
    Locker::lockActions();
    // "item_found" during the closing shrink.
    showPage("mc_tutor_demo_hole", "First");
    press(centreOf("i_btn_close"), centreOf("i_btn_close"));
    dispatch("item_found", {"ho_cup"});
    run(0.1);
    dispatch("item_found", {"ho_cup"});
    run(0.3);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(Locker::actionsLocked());
    // A page shown over one that is still up: the first one's close comes first.
    showPage("mc_tutor_demo_hole", "Second");
    showPage("mc_tutor_demo_border", "Third");
    EXPECT_EQ(closes, 2);
    EXPECT_TRUE(overlay->onStage());
    dispatch("item_found", {"ho_cup"});
    run(0.3);
    EXPECT_EQ(closes, 3);
    // Only the other step's lock is left.
    EXPECT_TRUE(Locker::actionsLocked());
    Locker::unlockActions();
    EXPECT_FALSE(Locker::actionsLocked());
}
