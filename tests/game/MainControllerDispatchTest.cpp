// The action dispatcher: each row's effect or the calls it makes, and the rows
// carried out by the controller itself.
#include <functional>

#include "Core/Achievement.h"
#include "Core/Dialogs.h"
#include "Core/Diary.h"
#include "Core/HOScene.h"
#include "Core/Player.h"
#include "game/ControllerFixture.h"
#include "support/LogCapture.h"

namespace {

class DispatchTest : public ControllerFixture {};

// One action and what it must cause. `before` arranges the game on a fresh controller, `calls` is
// compared as one string joined by " | ", and `check` looks at the state afterwards; both
// functions may be left empty. An empty `calls` is an expectation too: the fakes must hear
// nothing.
struct RowCase {
    const char* type;
    std::vector<std::string> params;
    const char* calls;  // what the fakes heard, in order
    std::function<void(DispatchTest&)> check = {};
    std::function<void(DispatchTest&)> before = {};
};

}  // namespace

// The rows run in one loop inside a single test, so they are isolated by hand: the fixture is
// taken down and set up again before each. A type appears more than once where the outcome depends
// on its parameters or on the state prepared, such as "go_back" with and without backLocked.
TEST_F(DispatchTest, EachRowDoesItsOneThing) {
    const std::vector<RowCase> cases = {
        {"open_rate_window", {}, "uiAlert.show RATE_DESCRIPTION 1",
         [](DispatchTest&) { EXPECT_TRUE(EngineVars::rated); }},
        {"open_rate_window", {}, "", {}, [](DispatchTest&) { EngineVars::rated = true; }},
        {"complete_HO", {}, "",
         [](DispatchTest& t) {
             EXPECT_EQ(t.chapter->getSceneById("sc_cellar")->foundCount, 1);
         },
         [](DispatchTest& t) { t.showScene("sc_cellar"); t.log.calls.clear(); }},
        {"lock_back", {}, "", [](DispatchTest& t) { EXPECT_TRUE(t.mc->backLocked); }},
        {"hide_back", {}, "UIIngame.showHideGoBack false"},
        {"update_skin", {}, "SkinFactory.applySkin"},
        {"set_emotion", {"happy", "cat"}, "SkinFactory.setEmotion cat happy"},
        {"freeze_save", {}, "", [](DispatchTest&) { EXPECT_TRUE(EngineVars::saveFrozen); }},
        {"reset_zoom", {}, "Scroller.reset"},
        {"process_player_created", {}, "UIPlayers.draw"},
        {"open_shop", {}, "UIShopControl.show"},
        {"create_new_player", {}, "UIMain.showNewPlayerWindow"},
        {"disable_tap", {}, "", [](DispatchTest&) { EXPECT_TRUE(Locker::touchLocked()); }},
        {"action_start_game_pressed", {}, "UIMain.showDifficultyScreen"},
        {"show_options", {}, "UIOptions.show"},
        {"process_options_hide", {}, ""},
        {"show_achievements", {}, "UIAchievementsWindow.show"},
        {"show_main_menu", {}, "",
         [](DispatchTest& t) {
             // With no scene shown the touch lock is brief: taken at once and gone by 0.12 s.
             EXPECT_TRUE(Locker::touchLocked());
             t.run(0.12);
             EXPECT_FALSE(Locker::touchLocked());
         }},
        {"show_main_menu", {}, "",
         [](DispatchTest& t) {
             // With a scene on show the lock lasts longer: still held at 1.9 s and released by 1.9
             // + 0.15 = 2.05 s.
             t.run(1.9);
             EXPECT_TRUE(Locker::touchLocked());
             t.run(0.15);
             EXPECT_FALSE(Locker::touchLocked());
         },
         [](DispatchTest& t) { t.showScene("sc_hall"); }},
        {"unlock_back", {}, "", [](DispatchTest& t) { EXPECT_FALSE(t.mc->backLocked); },
         [](DispatchTest& t) { t.mc->backLocked = true; }},
        {"unfreeze_save", {}, "", [](DispatchTest&) { EXPECT_FALSE(EngineVars::saveFrozen); },
         [](DispatchTest&) { EngineVars::saveFrozen = true; }},
        {"enable_tap", {}, "", [](DispatchTest&) { EXPECT_FALSE(Locker::touchLocked()); },
         [](DispatchTest&) { Locker::lockTouch(); }},
        // A new game: the game reset, then the first chapter's opening and its first
        // scene's load, which covers the scene layer; the hint control gets the casual time.
        {"action_start_game", {}, "UIMain.hide | SkinFactory.applySkin | UIInventory.clear | UIDiary.initWithDiary | "
         "UIInventory.putItemBack false | Scroller.userInputEnabled false | Scroller.reset | "
         "UIInventory.putItemBack false | UIIngame.hide | UIIngame.setHintTimeout 30000"},
        {"deactivate_object", {"lamp"}, "", [](DispatchTest& t) { EXPECT_FALSE(t.item("lamp")->active()); }},
        {"show_object", {"lamp"}, "SceneMovie.showHide lamp true",
         [](DispatchTest& t) { EXPECT_TRUE(t.item("lamp")->visible); },
         [](DispatchTest& t) {
             // Hidden first, so that turning visible is an effect of the action and not the item's
             // starting state. The scene has to be shown for the SceneMovie call to be heard.
             t.item("lamp")->visible = false;
             t.showScene("sc_hall");
         }},
        {"hide_object", {"lamp"}, "", [](DispatchTest& t) { EXPECT_FALSE(t.item("lamp")->visible); }},
        {"play_sound", {"../fx.mp3"}, ""},
        {"play_sound", {"fx_door.mp3"}, "",
         [](DispatchTest& t) {
             // The queue was marked as loading beforehand and no load finishes here, so after 0.55
             // s the sound is still waiting and nothing has been registered.
             t.run(0.55);
             EXPECT_EQ(t.mc->loadedSounds.count(), 0) << "it waits for the load that runs";
             EXPECT_TRUE(t.mc->soundQueueLoading);
         },
         [](DispatchTest& t) { t.mc->soundQueueLoading = true; }},
        {"show_alert", {"ALERT_TEXT", "ge_ok", ""}, "uiAlert.show ALERT_TEXT 1",
         [](DispatchTest& t) {
             // Both buttons are pressed, but the trail gains only "+ok": the second parameter
             // names the event of OK, and the empty third leaves Cancel without one.
             t.alert->ok();
             t.alert->cancel();
             EXPECT_EQ(trail(), "log+ok");
         }},
        {"show_messagebox", {"BOX_TEXT", "2"}, "uiAlert.show BOX_TEXT 2",
         [](DispatchTest& t) { EXPECT_EQ(t.mc->messagesPlace->parent(), t.stage.get()); }},
        {"show_messagebox", {"BOX_TEXT", "big"}, "uiAlert.show BOX_TEXT 1"},
        {"show_all", {}, "SceneMovie.glowAll", {}, [](DispatchTest& t) { t.showScene("sc_hall"); }},
        {"show_all", {}, ""},
        {"item_found", {"ho_cup"}, "UITutorial.hide | UIHOBottomMenu.itemFound ho_cup", {},
         [](DispatchTest& t) { t.tutorial->shown = true; }},
        {"got_collectible", {}, "UIIngame.showCollectible []"},
        {"load_chapter", {"ch1"},
         "UIInventory.clear | UIInventory.putItemBack false | Scroller.userInputEnabled false | Scroller.reset | "
         "UIInventory.putItemBack false | UIIngame.hide",
         [](DispatchTest& t) { EXPECT_EQ(t.mc->gameCore->inventory->itemsCount(), 0); },
         [](DispatchTest& t) { t.mc->gameCore->inventory->putItem(t.item("lamp")); }},
        {"show_new_task", {"TASK_COMMENT", "TASK_ID"}, "UIIngame.setDiaryTask TASK_ID/",
         [](DispatchTest&) {
             EXPECT_EQ(EngineVars::diaryTask, "TASK_ID");
             EXPECT_EQ(EngineVars::diaryTaskComment, "TASK_COMMENT");
         }},
        {"go_back", {}, "",
         [](DispatchTest& t) {
             // Going back is not done directly but queued as a "load_scene" action. From sc_hall
             // its target is sc_yard.
             ASSERT_EQ(t.mc->actionsQueue.count(), 1);
             EXPECT_EQ(t.mc->actionsQueue.head()->type, "load_scene");
             EXPECT_EQ(t.mc->actionsQueue.head()->getParameter(0), "sc_yard");
         },
         [](DispatchTest& t) {
             // Locked actions keep the new entry in the queue; without the lock it could be
             // carried out before the check reads it.
             t.showScene("sc_hall");
             Locker::lockActions();
         }},
        {"go_back", {}, "", [](DispatchTest& t) { EXPECT_EQ(t.mc->actionsQueue.count(), 0); },
         [](DispatchTest& t) {
             t.showScene("sc_hall");
             Locker::lockActions();
             t.mc->backLocked = true;
         }},
        {"put_item_back", {"true"}, "UIInventory.putItemBack true"},
        {"put_item_back", {"-", "-"}, "UIInventory.putItemBack false"},
        {"show_diary", {}, "UIInventory.hide | UIInventory.putItemBack false | UIDiary.show"},
        {"hide_diary", {}, "UIDiary.hide"},
        {"zoom", {"2", "683;384", "1000"}, "Scroller.zoom 2 1 683;384",
         [](DispatchTest& t) {
             // 1000 ms becomes a zoom of 1 s, and the actions stay locked for 1.3 times that. At
             // 1.25 s the lock still holds; at 1.25 + 0.1 = 1.35 s it is past 1.3 s and gone.
             EXPECT_TRUE(Locker::actionsLocked());
             t.run(1.25);
             EXPECT_TRUE(Locker::actionsLocked());
             t.run(0.1);
             EXPECT_FALSE(Locker::actionsLocked());
         }},
        {"zoom", {"2", "10;20", ""}, "Scroller.zoom 2 0 10;20"},
        {"zoom", {"x2", "10;20", "100"}, "", [](DispatchTest&) { EXPECT_FALSE(Locker::actionsLocked()); }},
        {"zoom", {"2", "", "100", "mc_nothing"}, "", [](DispatchTest&) { EXPECT_FALSE(Locker::actionsLocked()); },
         [](DispatchTest& t) { t.showScene("sc_hall"); }},
        {"play_sound_external", {"vo_keeper.mp3"}, "",
         [](DispatchTest&) { EXPECT_EQ(SoundManager::voSoundAssetId, "vo_keeper"); }},
        {"play_sound_external", {"../../etc/passwd"}, "",
         [](DispatchTest&) { EXPECT_EQ(SoundManager::voSoundAssetId, ""); }},
        {"set_hint_timeout", {"45000"}, "UIIngame.setHintTimeout 45000",
         [](DispatchTest&) {
             // One parameter sets both globals. In the rows below, an empty one counts as 0, while
             // one that is no number or is absent leaves the control uncalled.
             EXPECT_EQ(EngineVars::HINT_TIME, 45000);
             EXPECT_EQ(EngineVars::SKIP_TIME, 45000);
         }},
        {"set_hint_timeout", {""}, "UIIngame.setHintTimeout 0"},
        {"set_hint_timeout", {"soon"}, ""},
        {"set_hint_timeout", {}, ""},
        {"set_hint_text", {"HINT_X"}, "", [](DispatchTest&) { EXPECT_EQ(Variables::hintMessage, "HINT_X"); }},
        {"reset_casual_hint", {"lamp"}, "",
         [](DispatchTest& t) {
             auto lamp = t.item("lamp");
             EXPECT_TRUE(lamp->casualHintShow);
             EXPECT_FALSE(lamp->hintShown);
             EXPECT_FALSE(lamp->userInteracted);
         },
         [](DispatchTest& t) {
             t.item("lamp")->hintShown = true;
             t.item("lamp")->userInteracted = true;
         }},
        {"show_diary_item", {"d_new"}, "UIIngame.animateDiaryButton | UIDiary.showHideDiaryRecord d_new true",
         [](DispatchTest& t) {
             auto record = t.mc->gameCore->gameMap->diary->getItemById("d_new");
             ASSERT_TRUE(record);
             EXPECT_TRUE(record->visible);
             EXPECT_EQ(record->chapter, "ch1");
         }},
        {"hide_diary_item", {"d_new"}, "UIIngame.animateDiaryButton | UIDiary.showHideDiaryRecord d_new false"},
        {"hide_messages", {}, "UIDialogueBubble.hideClip | IfcTextInformer.hide"},
        {"hide_hint_button", {}, "", [](DispatchTest&) { EXPECT_FALSE(Variables::hintButtonVisible); }},
        {"run_game_event", {"ge_ok"}, "", [](DispatchTest&) { EXPECT_EQ(trail(), "log+ok"); }},
        {"show_message", {"MSG_A"}, "IfcTextInformer.showText MSG_A"},
        {"show_message", {"MSG_A", "nude"}, "IfcTextInformer.showText MSG_A",
         [](DispatchTest& t) { EXPECT_FALSE(t.informer->face->visible()); }},
        {"show_message", {"MSG_A", "keeper"}, "UIDialogueBubble.hideClip | IfcTextInformer.showText MSG_A", {},
         [](DispatchTest& t) { t.showScene("sc_hall"); }},
        {"show_message", {"MSG_A", "keeper"},
         "UIDialogueBubble.hideClip | UIDialogueBubble.setClip 3 | UIDialogueBubble.setText MSG_A",
         [](DispatchTest& t) {
             // The bubble is attached to its own layer and takes the speaker's x, 100. Its text is
             // set at once, but it is shown later: showClip is the last call only after 0.12 s
             // have run.
             EXPECT_EQ(t.bubble->clip->parent(), t.mc->bubblesPlace.get());
             EXPECT_EQ(t.bubble->clip->x(), 100);
             t.run(0.12);
             EXPECT_EQ(t.log.calls.back(), "UIDialogueBubble.showClip");
         },
         [](DispatchTest& t) {
             // The speaker is looked for in the scene as a display object named "mc_" plus the
             // character id, so one is built at (100, 50). The root is attached to scenePlace as
             // well, which makes it part of the displayed tree.
             auto view = t.showScene("sc_hall");
             auto keeper = std::make_shared<platform::DisplayObjectContainer>();
             keeper->setName("mc_keeper");
             keeper->setPosition(100, 50);
             view->root->addChild(keeper);
             t.mc->scenePlace->addChild(view->root);
         }},
        {"show_message", {"MSG_DEFAULT"},
         "UIDialogueBubble.hideClip | IfcTextInformer.showText MSG_DEFAULT", {},
         [](DispatchTest& t) {
             // The message itself names no speaker, so the scene's default is used; as no
             // mc_keeper object was placed in the scene, the text goes to the informer instead of
             // a bubble.
             t.showScene("sc_hall");
             t.chapter->getSceneById("sc_hall")->defaultCharacter = "keeper";
         }},
        {"activate_object", {"lamp"}, "", [](DispatchTest& t) { EXPECT_TRUE(t.item("lamp")->active()); },
         [](DispatchTest& t) { t.item("lamp")->setActive(false); }},
        {"turnOff", {"ho_cup"},
         "SceneMovie.showHide ho_cup false | SceneMovie.activateDeactivate ho_cup false | "
         "UIHOBottomMenu.setItemActiveInactive ho_cup",
         [](DispatchTest& t) {
             EXPECT_FALSE(t.item("ho_cup")->visible);
             EXPECT_FALSE(t.item("ho_cup")->active());
         },
         [](DispatchTest& t) { t.showScene("sc_cellar"); }},
        {"turnOn", {"lamp"}, "SceneMovie.showHide lamp true | SceneMovie.activateDeactivate lamp true", {},
         [](DispatchTest& t) { t.showScene("sc_hall"); }},
        {"play_animation", {"mc_door"}, "UIDialogueBubble.hideClip | SceneMovie.playAnimation mc_door", {},
         [](DispatchTest& t) { t.showScene("sc_hall"); }},
        {"play_animation", {"mc_door"}, ""},
        {"fade_in", {"mc_door", "", "true"}, "SceneMovie.tweenFade mc_door 0.5 0 true", {},
         [](DispatchTest& t) { t.showScene("sc_hall"); }},
        {"fade_out", {"mc_door", "250"}, "SceneMovie.tweenFade mc_door 0.25 1 false", {},
         [](DispatchTest& t) { t.showScene("sc_hall"); }},
        {"fade_in", {}, "", {}, [](DispatchTest& t) { t.showScene("sc_hall"); }},
        {"remove_from_inventory", {"lamp"}, "UIInventory.removeItem lamp",
         [](DispatchTest& t) { EXPECT_EQ(t.mc->gameCore->inventory->itemsCount(), 0); },
         [](DispatchTest& t) { t.mc->gameCore->inventory->putItem(t.item("lamp")); }},
        {"put_item_to_inventory", {"mc_lamp"},
         "UIDialogueBubble.hideClip | UIInventory.processPutItem 7,9 lamp",
         [](DispatchTest& t) {
             // The parameter is the instance name mc_lamp, while the inventory is asked by the id
             // lamp. The item taken is also deactivated and hidden. With no scene shown, the
             // flight starts from touchEndPoint, 7,9.
             EXPECT_EQ(t.mc->gameCore->inventory->getItemById("lamp"), t.item("lamp"));
             EXPECT_FALSE(t.item("lamp")->active());
             EXPECT_FALSE(t.item("lamp")->visible);
         },
         [](DispatchTest& t) { t.mc->touchEndPoint = {7, 9}; }},
        {"put_item_to_inventory", {"lamp"}, "UIDialogueBubble.hideClip", {},
         [](DispatchTest& t) { t.mc->gameCore->inventory->putItem(t.item("lamp")); }},
        {"tween", {"mc_door", "1.5", "x:+10", "easeOut", "ge_ok"}, "SceneMovie.tween mc_door 1.5 x:+10 easeOut ge_ok",
         {}, [](DispatchTest& t) { t.showScene("sc_hall"); }},
        {"tween", {"mc_door", "slow", "x:+10"}, "", {}, [](DispatchTest& t) { t.showScene("sc_hall"); }},
        {"enable_citate", {"c_bye", "d_keeper"}, "",
         [](DispatchTest& t) {
             auto c = t.mc->gameCore->gameMap->dialogs->getDialogById("d_keeper")->getCitateById("c_bye");
             EXPECT_TRUE(c->enabled);
             EXPECT_TRUE(c->stateChanged);
         }},
        {"disable_citate", {"c_ask", ""}, "UIDialog.redraw",
         [](DispatchTest& t) {
             EXPECT_FALSE(t.mc->gameCore->gameMap->dialogs->getDialogById("d_keeper")->getCitateById("c_ask")->enabled);
         },
         [](DispatchTest& t) {
             // An empty dialogue id still reaches c_ask in d_keeper. The dialogue screen is made
             // visible with that dialogue, and so it is asked to redraw; the row above, which does
             // not show the screen, calls nothing.
             t.dialogScreen->shown = true;
             t.dialogScreen->current = t.mc->gameCore->gameMap->dialogs->getDialogById("d_keeper");
         }},
        {"end_dialog", {}, "Scroller.userInputEnabled false | UIDialog.hide | UIIngame.show",
         [](DispatchTest& t) {
             EXPECT_EQ(t.mc->gameCore->currentDialog, nullptr);
             EXPECT_FALSE(SoundManager::instance().soundIsPlaying("vo"));
         },
         [](DispatchTest& t) {
             // The voice is started with a fake sound and checked as playing here, so that its
             // silence afterwards is the action's doing.
             t.mc->gameCore->currentDialog = t.mc->gameCore->gameMap->dialogs->getDialogById("d_keeper");
             SoundManager::instance().addSound("vo", std::make_shared<fakes::Sound>());
             SoundManager::instance().playSound("vo");
             EXPECT_TRUE(SoundManager::instance().soundIsPlaying("vo"));
         }},
        {"hide_interface", {}, "UIIngame.hide", [](DispatchTest&) { EXPECT_FALSE(Variables::interfaceVisible); }},
        {"show_interface", {}, "UIIngame.show", [](DispatchTest&) { EXPECT_TRUE(Variables::interfaceVisible); }},
        {"start_dialog", {"d_keeper"},
         "Scroller.reset | UIIngame.hide | Scroller.userInputEnabled false | UIDialog.hide | "
         "UIDialog.start d_keeper [] sc_hall | UIIngame.hide",
         [](DispatchTest& t) {
             // `shown` is what stops a second run: the row after this one sets it beforehand, and
             // then only the Scroller reset is heard.
             auto d = t.mc->gameCore->gameMap->dialogs->getDialogById("d_keeper");
             EXPECT_TRUE(d->shown);
             EXPECT_EQ(t.mc->gameCore->currentDialog, d);
         },
         [](DispatchTest& t) { t.showScene("sc_hall"); t.log.calls.clear(); }},
        {"start_dialog", {"d_keeper"}, "Scroller.reset", {},
         [](DispatchTest& t) { t.mc->gameCore->gameMap->dialogs->getDialogById("d_keeper")->shown = true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + (c.params.empty() ? "" : c.params[0]));
        // The test's own SetUp has already run, so the loop begins by undoing it. The fresh pair
        // keeps an item, queue or inventory prepared for one row from carrying over into the next.
        TearDown();
        SetUp();
        if (c.before) c.before(*this);
        // Calls made by `before`, such as those of showing a scene, are dropped here so that only
        // the action's own are compared.
        log.calls.clear();
        dispatch(c.type, c.params);
        // Compared before `check` runs, because a check may advance the clock and so cause further
        // calls, as the bubble case does with showClip.
        EXPECT_EQ(log.joined(), c.calls);
        if (c.check) c.check(*this);
        // Some rows end with actions or touch locked. The locks are static, not part of the
        // controller, so they are released here.
        Locker::resetActionLocks();
        Locker::resetTouchLocks();
    }
}

// A leading sign means arithmetic only when both sides are numbers. From 5, "+2" gives 7 and "-7"
// gives -2; "abc" with "+1" becomes "abc+1", and "+x" leaves 5 as it was. The name of another
// variable is stored as text, not replaced by its value.
TEST_F(DispatchTest, SetVariableTakesItsParametersLiterally) {
    struct Case {
        const char* name;
        const char* value;
        const char* expected;
    } cases[] = {
        {"VAR_COUNT", "+2", "7"},      {"VAR_TEXT", "+1", "abc+1"}, {"VAR_COUNT", "+x", "5"},
        {"VAR_COUNT", "", ""},         {"VAR_COUNT", "-7", "-2"},   {"VAR_TEXT", "VAR_OTHER", "VAR_OTHER"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.value);
        // Puts the starting values back, so each case counts from 5 and not from the result of the
        // one before.
        GlobalVariables::loadFromXML(nullptr);
        dispatch("set_variable", {c.name, c.value});
        EXPECT_EQ(var(c.name), c.expected);
    }
    dispatch("set_variable", {"VAR_NOBODY", "1"});
    EXPECT_EQ(GlobalVariables::instance().getVariableByName("VAR_NOBODY"), nullptr);
    // Other types read a parameter naming a variable as its value.
    dispatch("set_hint_text", {"VAR_OTHER"});
    EXPECT_EQ(Variables::hintMessage, "other");
}

// The second of two equal dispatches finds the achievement earned and does nothing: one
// announcement, one count, one entry in the profile.
TEST_F(DispatchTest, AnAchievementIsGivenOnce) {
    pugi::xml_document doc;
    doc.load_string("<data><achievements><achievement id=\"ach_first\"/></achievements></data>");
    Achievements::instance().load(doc.document_element());
    auto player = std::make_shared<Player>();
    player->name = "Ann";
    PlayerManager::instance().addPlayer(player);
    player->setActive(true);

    dispatch("give_achievement", {"ach_first"});
    dispatch("give_achievement", {"ach_first"});
    EXPECT_EQ(log.joined(), "UIIngame.showAchievement ach_first");
    EXPECT_EQ(var("VAR_ACHIEVEMENTS_EARNED"), "1");
    EXPECT_TRUE(Achievements::instance().getAchievementById("ach_first")->earned);
    EXPECT_EQ(player->achievements.count(), 1);
    EXPECT_EQ(player->variables.getVariableByName("VAR_ACHIEVEMENTS_EARNED")->value(), "1");

    // With no profile it is still earned, counted and shown.
    PlayerManager::instance().resetForTests();
    // Clears the earned flag so the same id can be given again. The counter is left alone, which
    // is why it goes from 1 to 2 below.
    Achievements::instance().resetAll();
    log.calls.clear();
    qftest::LogCapture trace;
    dispatch("give_achievement", {"ach_first"});
    EXPECT_EQ(log.joined(), "UIIngame.showAchievement ach_first");
    EXPECT_EQ(var("VAR_ACHIEVEMENTS_EARNED"), "2");
    EXPECT_EQ(trace.count("no active profile"), 1);
    // The root of an empty document is a null node, so the shared list is reloaded without the
    // test's achievement.
    Achievements::instance().load(pugi::xml_document().document_element());
}

TEST_F(DispatchTest, AnIdIsReportedEvenWithoutARow) {
    // A type with no row still strikes its id: the hint chain moves on.
    auto a = action("item_on_scene_interaction");
    a->setId("a_lamp");
    mc->doProcessAction(a);
    EXPECT_TRUE(chapter->getHint(0)->actionPassed);
    // Which text stands afterwards depends on a constant: with HINTS_ACTIVATE_NEXT the chain shows
    // the next hint, otherwise the first one's text stays.
    EXPECT_EQ(Variables::hintMessage, VersionDifs::HINTS_ACTIVATE_NEXT ? "HINT_DOOR" : "HINT_LAMP");
    // ... and a game event awaiting it runs.
    auto b = action("hide_achievements");
    b->setId("a_amulet");
    mc->doProcessAction(b);
    EXPECT_EQ(trail(), "log+ge");
}

// A mistake sent twice is logged once, both for a type that is unknown and for a number that
// cannot be read. A known type that has no row, hide_achievements, is not logged at all.
TEST_F(DispatchTest, TyposAndBadNumbersAreLoggedOnce) {
    qftest::LogCapture trace;
    dispatch("shwo_object", {"lamp"});
    dispatch("shwo_object", {"lamp"});
    dispatch("hide_achievements");
    dispatch("zoom", {"huge"});
    dispatch("zoom", {"huge"});
    EXPECT_EQ(trace.count("unknown action type \"shwo_object\""), 1);
    EXPECT_EQ(trace.count("hide_achievements"), 0);
    EXPECT_EQ(trace.count("\"huge\" is no number"), 1);
}

// Seven types are sent, so the count of 7 means one message for each. With no game they must also
// leave no trace: nothing is recorded for saving, though set_default_character otherwise records
// itself, and the fakes hear nothing.
TEST_F(DispatchTest, RowsNeedingAGameWaitForOne) {
    mc->gameCore.reset();
    mc->currentChapter.reset();
    qftest::LogCapture trace;
    for (const char* type : {"complete_HO", "load_chapter", "load_scene", "load_subscene", "open_minigame",
                             "run_game_event", "set_default_character"})
        dispatch(type, {"x", "y"});
    EXPECT_EQ(trace.count("no game is running"), 7);
    EXPECT_EQ(mc->actionsForSave.count(), 0);
    EXPECT_EQ(log.joined(), "");
}

// The list for saving holds one default-character record for a scene. Three runs of `first` add
// one entry, the cellar adds a second, and `later` takes the hall's place at index 0 instead of
// being appended, so the count stays 2 and the order is kept.
TEST_F(DispatchTest, DefaultCharacterKeepsOneRecordPerScene) {
    auto first = action("set_default_character", {"sc_hall", "keeper"});
    for (int i = 0; i < 3; ++i) mc->doProcessAction(first);
    auto other = action("set_default_character", {"sc_cellar", "keeper"});
    mc->doProcessAction(other);
    auto later = action("set_default_character", {"sc_hall", "nobody"});
    mc->doProcessAction(later);
    ASSERT_EQ(mc->actionsForSave.count(), 2);
    // Compares the pointer: the stored record is the new action itself, so a replay gives the hall
    // its last character.
    EXPECT_EQ(mc->actionsForSave.getItem(0), later);
    EXPECT_EQ(mc->actionsForSave.getItem(1), other);
    EXPECT_EQ(chapter->getSceneById("sc_hall")->defaultCharacter, "nobody");
    // A scene that does not exist is still recorded, for the replay after a load.
    mc->doProcessAction(action("set_default_character", {"sc_gone", "keeper"}));
    EXPECT_EQ(mc->actionsForSave.count(), 3);
}

// The first tutorial action asks the player before it shows anything. Until the answer, actions
// stay locked and VAR_GL_USER_WANTS_TUTOR reads "false"; OK turns it to "true" and shows the
// held-back tutorial after a short wait.
TEST_F(DispatchTest, TheTutorialIsOfferedOnceThenShown) {
    auto first = action("show_tutorial", {"TUT_LAMP", "mc_tutorial"});
    mc->doProcessAction(first);
    EXPECT_EQ(log.joined(), "UIInventory.putItemBack false | uiAlertText.show IALERT_WANTTUTORIAL 1");
    // Marked as fired when the offer is made, not when the tutorial is seen, so a second run of
    // the same action does nothing.
    EXPECT_TRUE(first->fired);
    EXPECT_TRUE(Locker::actionsLocked());
    EXPECT_EQ(var("VAR_GL_USER_WANTS_TUTOR"), "false");
    alertText->ok();
    run(0.12);
    EXPECT_EQ(log.calls.back(), "UITutorial.show mc_tutorial TUT_LAMP");
    EXPECT_TRUE(Variables::showTutorial);
    EXPECT_EQ(var("VAR_GL_USER_WANTS_TUTOR"), "true");

    // The same action does nothing again; normal difficulty shows nothing but marks.
    log.calls.clear();
    mc->doProcessAction(first);
    Variables::difficultNorm = true;
    auto normal = action("show_tutorial", {"TUT_DOOR", "mc_tutorial"});
    mc->doProcessAction(normal);
    EXPECT_TRUE(normal->fired);
    EXPECT_EQ(log.joined(), "");
}
