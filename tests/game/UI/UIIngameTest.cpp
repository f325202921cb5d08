// The HUD on the demo interface library: its states, buttons, instructions panel and popups.
#include "HudFixture.h"

#include "Core/Achievements.h"
#include "TextFieldQB.h"

using platform::DisplayObject;

namespace {

// The HUD is built but given no state, so each test picks its own. Parts are looked up by their
// names in the interface library.
class Hud : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        build();
    }
    std::shared_ptr<DisplayObject> part(const std::string& name) const { return hud->getChildFromMainMovie(name); }
    std::string text(const std::string& holder, const std::string& field) const {
        auto h = holder.empty() ? nullptr : part(holder);
        auto f = LibraryParser::getTextField(h ? h->asContainer() : nullptr, field);
        return f ? f->text() : "<none>";
    }
    std::string popupText() const {
        auto pop = hud->hintControl().unavailablePopup();
        return static_cast<platform::TextField*>(pop->getChildAt(0).get())->text();
    }
};

TEST_F(Hud, EachStateShowsItsPartsAndTheSameStateChangesNothing) {
    // The rows run in this order on one HUD, so each state also has to undo what the one before it
    // left: the quest state brings back the location plate and the diary button that the mini-game
    // state hid.
    struct Row {
        std::string state;
        bool location, instructions, showAll, hoPanel, diary, drawer;
        std::string unavailable;
    } rows[] = {
        {UIIngame::UI_INGAME_STATE_MINIGAME, false, true, false, false, false, false, "skip later"},
        {UIIngame::UI_INGAME_STATE_QUEST, true, false, true, false, true, true, "hint later"},
        {UIIngame::UI_INGAME_STATE_HO, true, false, true, true, true, false, "hint later"},
    };
    EXPECT_EQ(hud->state(), "");
    for (const auto& r : rows) {
        hud->setState(r.state);
        SCOPED_TRACE(r.state);
        EXPECT_EQ(hud->state(), r.state);
        EXPECT_EQ(part("i_mc_location")->visible(), r.location);
        EXPECT_EQ(hud->instructionsPanel()->visible(), r.instructions);
        EXPECT_EQ(part("i_btn_ingmame_show")->visible(), r.showAll);
        EXPECT_EQ(part("i_ho_panel")->visible(), r.hoPanel);
        EXPECT_EQ(part("i_btn_ingame_diary")->visible(), r.diary);
        EXPECT_EQ(hud->inventory().visible(), r.drawer);
        EXPECT_EQ(popupText(), r.unavailable);
    }
    EXPECT_FLOAT_EQ(hud->instructionsPanel()->y(), -100);  // as the mini-game state left it
    // The go-back button is the controller's; the mini-game state only hides it.
    EXPECT_FALSE(part("i_btn_ingame_back")->visible());
    // A text that no state sets serves as a marker. Entering the same state again would write
    // "hint later" over it if the state's work were done twice.
    hud->hintControl().setUnavailableText("changed");
    hud->setState(UIIngame::UI_INGAME_STATE_HO);
    EXPECT_EQ(popupText(), "changed");
}

TEST_F(Hud, ButtonsFireOnTapsOnlyWhileTheyShow) {
    hud->setState(UIIngame::UI_INGAME_STATE_QUEST);
    struct Case {
        const char* button;
        const char* action;
    } cases[] = {{"i_btn_ingame_menu", "show_options"}, {"i_btn_ingame_back", "go_back"},
                 {"i_btn_ingame_diary", "show_diary"}, {"i_btn_ingmame_show", "show_all"}};
    // Each button is tapped twice, to pin the limit between a tap and a drag: a release 19 units
    // from the press fires the action, one at 20 units does not.
    for (const auto& c : cases) {
        fired.clear();
        auto p = centreOf(part(c.button));
        tap(p.x, p.y, hud->movie(), 19);
        EXPECT_EQ(fired, std::vector<std::string>{c.action}) << c.button;
        fired.clear();
        tap(p.x, p.y, hud->movie(), 20);
        EXPECT_TRUE(fired.empty()) << c.button << " released 20 units away";
    }
    // The mini-game state hides go-back, diary and show-all: taps on their places do nothing.
    hud->setState(UIIngame::UI_INGAME_STATE_MINIGAME);
    for (const char* hidden : {"i_btn_ingame_back", "i_btn_ingame_diary", "i_btn_ingmame_show"}) {
        fired.clear();
        auto p = centreOf(part(hidden));
        tap(p.x, p.y, hud->movie());
        EXPECT_TRUE(fired.empty()) << hidden;
    }
    // The shop button of the hidden collectible window, and every button of a hidden HUD.
    fired.clear();
    auto shop = static_cast<platform::DisplayObjectContainer*>(part("i_collectible_window").get())->getChildByName("i_btn_shop_popup");
    // The point is taken while the window is hidden and used again once it shows, so the two taps
    // differ only in whether the window is up.
    auto p = centreOf(shop);
    tap(p.x, p.y, hud->movie());
    EXPECT_TRUE(fired.empty());
    hud->showCollectible();
    run(0.3);
    tap(p.x, p.y, hud->movie());
    EXPECT_EQ(fired, std::vector<std::string>{"open_shop"});
    fired.clear();
    hud->hide();
    p = centreOf(part("i_btn_ingame_menu"));
    tap(p.x, p.y, hud->movie());
    EXPECT_TRUE(fired.empty());
}

TEST_F(Hud, TheInstructionsPanelTogglesOnlyInTheMiniGameState) {
    auto panel = hud->instructionsPanel();
    hud->setState(UIIngame::UI_INGAME_STATE_QUEST);
    // The quest state hides the panel. Showing it by hand makes sure that the tap is ignored
    // because of the state and not because the panel cannot be seen.
    panel->setVisible(true);
    // The panel slides by 100 units, so the point has to be measured again after each move. The
    // last tap can reuse its point because the panel stayed where it was.
    auto at = [&] { return centreOf(panel->getChildAt(0)); };
    auto p = at();
    tap(p.x, p.y);
    run(0.6);
    EXPECT_FLOAT_EQ(panel->y(), 0);
    EXPECT_FALSE(Locker::touchLocked());

    hud->setState(UIIngame::UI_INGAME_STATE_MINIGAME);
    // Entering the state puts the panel at its raised place at once; the clock has not been
    // stepped yet.
    EXPECT_FLOAT_EQ(panel->y(), -100);
    p = at();
    tap(p.x, p.y);
    // Touches are locked from the tap that starts the slide until the slide ends, so no second tap
    // can turn the panel round halfway.
    EXPECT_TRUE(Locker::touchLocked());
    run(0.52);
    EXPECT_FLOAT_EQ(panel->y(), 0);
    EXPECT_FALSE(Locker::touchLocked());
    p = at();
    tap(p.x, p.y, nullptr, 25);  // no tap: released too far
    run(0.52);
    EXPECT_FLOAT_EQ(panel->y(), 0);
    tap(p.x, p.y);
    run(0.52);
    EXPECT_FLOAT_EQ(panel->y(), -100);
}

TEST_F(Hud, CollectiblesShowTheFirstTextOnceAndTwoWithinThreeSecondsHideAfterTheFirst) {
    auto window = part("i_collectible_window");
    // As long as collectibleShown is unset the first-time text wins over the text passed in. The
    // call sets the flag, and later calls show their own text, or "a paw" when given none.
    hud->showCollectible("IGNORED_THE_FIRST_TIME");
    EXPECT_TRUE(window->visible());
    EXPECT_EQ(text("i_collectible_window", "i_txt_got_collectible"), "first paw");
    EXPECT_TRUE(Variables::collectibleShown);
    run(1);
    hud->showCollectible();
    EXPECT_EQ(text("i_collectible_window", "i_txt_got_collectible"), "a paw");
    // The check comes 3.3 s after the first call, whose hide is over at 3.2 s. Had the second
    // call, made at 1 s, started the three seconds anew, the window would still be up until 4.2 s.
    run(2.3);  // 3 s after the first call plus its 0.2 s hide
    EXPECT_FALSE(window->visible());
    hud->showCollectible("HO_KEY");
    EXPECT_EQ(text("i_collectible_window", "i_txt_got_collectible"), "Key");
}

TEST_F(Hud, AchievementsWaitTheirTurnOnTheStage) {
    // The achievements are one shared instance that lives on between tests, so each id is added
    // only if it is not there yet.
    auto& all = Achievements::instance();
    for (const char* id : {"ach_a", "ach_b"})
        if (!all.getAchievementById(id)) {
            auto a = std::make_shared<Achievement>();
            a->setId(id);
            a->name = std::string("name ") + id;
            all.add(a);
        }
    auto window = part("i_achievement_window");
    hud->showAchievement("ach_a", nullptr);
    hud->showAchievement("ach_b", nullptr);
    // Showing an achievement moves the window out of the HUD and makes it the stage's last child,
    // which draws above everything else there.
    EXPECT_EQ(window->parent(), stage.get());
    EXPECT_EQ(stage->getChildIndex(window.get()), stage->numChildren() - 1);
    auto name = [&] { return LibraryParser::getTextField(window->asContainer(), "i_txt_achieve_name")->text(); };
    EXPECT_EQ(name(), "name ach_a");
    // The achievement on show stays in the queue until its turn is over, so both are counted.
    EXPECT_EQ(hud->achievementsQueue().count(), 2);
    // At 2.9 s the first is still up, at 3.4 s the second has taken its place, and at 6.7 s both
    // turns are over and the queue is empty.
    run(2.9);
    EXPECT_EQ(name(), "name ach_a");
    run(0.5);
    EXPECT_TRUE(window->visible());
    EXPECT_EQ(name(), "name ach_b");
    run(3.3);
    EXPECT_FALSE(window->visible());
    EXPECT_EQ(hud->achievementsQueue().count(), 0);
    EXPECT_EQ(window->parent(), stage.get());  // it stays on the stage
}

TEST_F(Hud, TheSameTaskTwiceShowsTheInformerOnce) {
    auto informer = part("i_diary_informer");
    auto task = std::make_shared<DiaryTask>("TASK_ONE", "");
    // With false the task is remembered but not announced, which is why passing the same object
    // again shows nothing.
    hud->setDiaryTask(task, false);
    EXPECT_FALSE(informer->visible());
    hud->setDiaryTask(task);
    EXPECT_FALSE(informer->visible());  // already the last task given
    auto other = std::make_shared<DiaryTask>("HO_KEY", "");
    hud->setDiaryTask(other);
    EXPECT_TRUE(informer->visible());
    EXPECT_EQ(text("i_diary_informer", "i_txt_informer_task"), "Key");
    run(0.35);
    EXPECT_FLOAT_EQ(informer->alpha(), 1);
    // After 5.75 s in all the informer has faded to alpha 0 but still counts as visible, so it
    // could still catch touches. The loop below checks that it does not.
    run(5.4);
    EXPECT_FLOAT_EQ(informer->alpha(), 0);
    EXPECT_TRUE(informer->visible());
    // Faded out it stays over the scene's top, and so does the location plate: neither
    // takes the taps meant for the scene's objects beneath.
    for (const char* panel : {"i_diary_informer", "i_mc_location"}) {
        SCOPED_TRACE(panel);
        auto shown = part(panel);
        ASSERT_TRUE(shown->visible());
        const auto b = shown->getBounds(stage.get());
        const auto* hit = stage->hitTest({b.x + b.width / 2, b.y + b.height / 2});
        // Walks from the object hit up through its parents, because a hit on a child of the panel
        // would count as well. When nothing is hit the loop has nothing to check.
        for (const auto* o = hit; o; o = o->parent()) EXPECT_NE(o, shown.get());
    }
    // What the controller hands over is a new task every time.
    informer->setVisible(false);
    // The text is the same as that of the task before, yet the informer shows: tasks are compared
    // as objects, not by their text.
    hud->setDiaryTask(DiaryTask("HO_KEY", ""));
    EXPECT_TRUE(informer->visible());
}

// The task plate shows below the location plate (both come up on a scene's entry), and
// its text, lifted 40 units when shown, still lies on the plate.
TEST_F(Hud, TheTaskPlateStandsClearOfTheLocationPlateWithItsTextOnIt) {
    auto informer = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(part("i_diary_informer"));
    ASSERT_TRUE(informer);
    hud->setDiaryTask(std::make_shared<DiaryTask>("HO_KEY", ""));
    run(0.35);
    const auto location = part("i_mc_location")->getBounds(stage.get());
    const auto plate = informer->getChildByName("back")->getBounds(stage.get());
    // y grows downwards, so the plate's top edge must not lie above the lower edge of the location
    // plate.
    EXPECT_GE(plate.y, location.bottom());
    const auto words = informer->getChildByName("i_txt_informer_task")->getBounds(stage.get());
    EXPECT_GE(words.x, plate.x);
    EXPECT_LE(words.right(), plate.right());
    // Above and below, the text must keep 10 units from the plate's edges; at the sides it only
    // has to stay within them.
    EXPECT_GE(words.y, plate.y + 10);
    EXPECT_LE(words.bottom(), plate.bottom() - 10);
}

TEST_F(Hud, TheFadedTaskInformerLeavesTouchesToWhatLiesUnderIt) {
    auto informer = part("i_diary_informer");
    hud->setState(UIIngame::UI_INGAME_STATE_MINIGAME);
    hud->setDiaryTask(std::make_shared<DiaryTask>("HO_KEY", ""));
    const auto p = centreOf(informer);
    // True when the object hit at the informer's centre is the informer or lies anywhere inside
    // it; a hit on nothing gives false.
    auto inInformer = [&] {
        for (auto* o = stage->hitTest(p); o; o = o->parent())
            if (o == informer.get()) return true;
        return false;
    };
    // Here the informer is tested fully shown as well as faded, so letting touches through does
    // not depend on its alpha.
    run(0.35);
    EXPECT_FALSE(inInformer()) << "while it shows";
    run(5.4);
    ASSERT_TRUE(informer->visible());
    EXPECT_FALSE(inInformer()) << "once faded out";
}

TEST_F(Hud, TheLeftGroupStartsAtTheStageEdgeAndBothMoveInByTheCrop) {
    auto left = hud->movie()->getChildByName("ifc_ui_left_container");
    // Measured on the stage, since the group's own x says nothing about where its parent stands.
    EXPECT_FLOAT_EQ(left->localToGlobal({0, 0}).x, 0);
    // The old HUD and everything on the stage go first, and the crop is set before build(), so the
    // second HUD is laid out with it from the start.
    hud.reset();
    stage->removeChildren();
    EngineVars::dx = 50;
    build();
    left = hud->movie()->getChildByName("ifc_ui_left_container");
    auto right = hud->movie()->getChildByName("ifc_ui_right_container");
    EXPECT_FLOAT_EQ(left->localToGlobal({0, 0}).x, 50);
    // The right group moves inwards too, which for it means a negative x of its own.
    EXPECT_FLOAT_EQ(right->x(), -50);
    // The crop is global, so it is set back to 0 for the tests that follow.
    EngineVars::dx = 0;
}

}  // namespace

namespace {

TEST_F(Hud, TheDiaryBlinkPlaysOnceAndHidesItself) {
    auto blink = part("mc_diary_blink_animation");
    EXPECT_FALSE(blink->visible());
    hud->animateDiaryButton();
    EXPECT_TRUE(blink->visible());
    // Nothing but the clock moves between the two checks, so the blink has to hide itself within
    // this second.
    run(1.0);
    EXPECT_FALSE(blink->visible());
}

}  // namespace
