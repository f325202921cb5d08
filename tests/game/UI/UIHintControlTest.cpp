// The hint control on a stepped real-time clock: uses, the unavailable popup, when taps
// count, and the length of a recharge.
#include "HudFixture.h"

#include <algorithm>

namespace {

// The tests use two ways to move time: run() plays the stage's animations, such as the activation
// movie, while wait() moves the real-time clock that the recharge counts on.
class Hint : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        build();
        hud->setState(UIIngame::UI_INGAME_STATE_QUEST);
        // A missing zone fails the set-up, and the test body is then skipped instead of tapping on
        // a null object.
        zone = hint().clip()->getChildByName("i_hint_tapzone");
        ASSERT_TRUE(zone);
    }
    UIHintControl& hint() { return hud->hintControl(); }
    void tapHint() {
        auto p = centreOf(zone);
        tap(p.x, p.y);
    }
    // Counts over the whole test, since no test here clears the list of fired actions; a second
    // use therefore reads 2.
    int uses() const { return int(std::count(fired.begin(), fired.end(), "use_hint")); }
    std::string popupText() {
        // The cast is unchecked and relies on the popup's first child being its text field.
        return static_cast<platform::TextField*>(hint().unavailablePopup()->getChildAt(0).get())->text();
    }
    // Real time only, as behind an open window.
    void wait(double ms) {
        // The timers are polled after every 100 ms, so no tick of 100 or 500 ms is jumped over. A
        // time that is no multiple of 100 is rounded up.
        for (double t = 0; t < ms; t += 100) {
            nowMs += 100;
            hint().pollTimers();
        }
    }
    std::shared_ptr<platform::DisplayObject> zone;
};

TEST_F(Hint, TwoQuickTapsUseItOnceAndTheSecondRaisesThePopup) {
    EXPECT_EQ(hint().timeoutTicks(), 60u);
    EXPECT_EQ(hint().tickDelay(), 500u);  // the casual time until a game sets its own
    tapHint();
    EXPECT_EQ(uses(), 1);
    EXPECT_TRUE(hint().isActivating());
    EXPECT_NE(std::find(fired.begin(), fired.end(), "play_sound"), fired.end());
    // This tap falls into the activation movie, before any counting has begun, and is already
    // refused.
    tapHint();
    EXPECT_EQ(uses(), 1);
    EXPECT_TRUE(hint().unavailablePopup()->visible());
    EXPECT_EQ(popupText(), "hint later");
    run(0.5);  // the activation movie ends: counting
    EXPECT_TRUE(hint().isCounting());
    tapHint();
    EXPECT_EQ(uses(), 1);
    // The popup's text follows the state at once, even in the middle of a recharge.
    hud->setState(UIIngame::UI_INGAME_STATE_MINIGAME);
    EXPECT_EQ(popupText(), "skip later");
}

TEST_F(Hint, ARechargeLastsOneTickLessThanTheClockHasFrames) {
    tapHint();
    // Small steps stop within 16 ms of the start of counting, so the times below are measured from
    // there. The limit of 100 steps ends the loop if the movie never finishes, and the assertion
    // then reports it.
    for (int i = 0; i < 100 && !hint().isCounting(); ++i) run(0.016);
    ASSERT_TRUE(hint().isCounting());
    // The recharge takes 59 ticks of 500 ms, which is 29500 ms. At 29400 ms 58 ticks have passed
    // and ticks() reads 59, so the count runs one ahead of the ticks gone by.
    wait(29500 - 100);
    EXPECT_TRUE(hint().isCounting());
    EXPECT_EQ(hint().ticks(), 59);
    EXPECT_EQ(hint().clockMovie()->currentFrame(), 58);  // never the last frame
    wait(100);
    EXPECT_TRUE(hint().isReady());
    EXPECT_FALSE(hint().clockMovie()->visible());
    tapHint();
    EXPECT_EQ(uses(), 2);
}

TEST_F(Hint, TapsCountOnlyOnAShownZoneNearThePressAndWithSomethingLeftToFind) {
    struct Case {
        const char* name;
        std::function<void()> before, after;
        float releaseDx;
    } cases[] = {
        {"clip hidden", [&] { hint().setVisible(false); }, [&] { hint().setVisible(true); }, 0},
        {"HUD hidden", [&] { hud->hide(); }, [&] { hud->show(); }, 0},
        {"released 20 units away", [] {}, [] {}, 20},
    };
    // Each case undoes its change after the tap, so the next one is refused for its own reason
    // alone.
    for (const auto& c : cases) {
        c.before();
        auto p = centreOf(zone);
        tap(p.x, p.y, nullptr, c.releaseDx);
        c.after();
        EXPECT_EQ(uses(), 0) << c.name;
    }
    auto scene = std::make_shared<HOScene>();
    scene->type = "hiddenobject";
    auto only = item("cup", "HO_CUP", "cup");
    scene->addItem(only);
    // Only the scene's count says that everything is found; the item's own flag is left alone.
    // Setting the count back to 0 is enough to make the same tap work.
    scene->foundCount = 1;
    EngineVars::currentSceneMovie = std::make_shared<FakeSceneView>(scene);
    tapHint();
    EXPECT_EQ(uses(), 0);
    scene->foundCount = 0;
    tapHint();
    EXPECT_EQ(uses(), 1);
}

TEST_F(Hint, ANewTimeWhileCountingWaitsForTheNextRecharge) {
    tapHint();
    run(0.5);
    // 6000 ms over 60 ticks gives the new delay of 100 ms.
    hud->setHintTimeout(6000);
    EXPECT_EQ(hint().tickDelay(), 100u);
    // 59 ticks of 100 ms would end the recharge here if the new delay had taken effect at once.
    // The second wait fills up the old 29500 ms.
    wait(5900);
    EXPECT_TRUE(hint().isCounting());  // the running recharge keeps its 500 ms ticks
    wait(29500 - 5900);
    ASSERT_TRUE(hint().isReady());
    tapHint();
    run(0.5);
    wait(5900);
    EXPECT_TRUE(hint().isReady());
}

TEST_F(Hint, AHiddenObjectSceneEnteredMidRechargeMakesItReady) {
    tapHint();
    run(0.5);
    // Only 3000 of the 29500 ms have passed, so the ready state below can come only from the
    // change of state.
    wait(3000);
    ASSERT_TRUE(hint().isCounting());
    hud->setState(UIIngame::UI_INGAME_STATE_HO);
    EXPECT_TRUE(hint().isReady());
    EXPECT_FALSE(hint().clockMovie()->visible());
    EXPECT_TRUE(hint().activateMovie()->visible());
    // A ready call during the activation lets it play on into a recharge.
    hud->setState(UIIngame::UI_INGAME_STATE_QUEST);
    // The hint stayed ready when the state went back, so this tap starts a new activation.
    tapHint();
    hint().setAvailable();
    EXPECT_TRUE(hint().isActivating());
    run(0.5);
    EXPECT_TRUE(hint().isCounting());
}

}  // namespace
