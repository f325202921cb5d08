// The main menu: its build, the order of its controls, the difficulty screen and hide.
#include "game/UI/ProfileScreensFixture.h"

#include <sys/stat.h>

#include "Core/GameVariable.h"
#include "UI/UIMain.h"
#include "UI/UINewPlayer.h"
#include "UI/UIPlayers.h"
#include "platform/anim/Movie.h"
#include "platform/util/MainThread.h"
#include "support/LogCapture.h"

namespace {

// Adds a built UIMain to the profile fixture and keeps the external storage address, which some
// tests redirect, from leaking into later ones.
class MainMenu : public ProfileScreensFixture {
protected:
    void SetUp() override {
        ProfileScreensFixture::SetUp();
        storage = Constants::EXTERNAL_STORAGE_URL;
    }
    void TearDown() override {
        Constants::EXTERNAL_STORAGE_URL = storage;
        ProfileScreensFixture::TearDown();
    }
    // Builds directly from a loaded library, without the background load that show() starts, so
    // the menu is complete when this returns.
    std::shared_ptr<UIMain> builtMenu() {
        auto menu = std::make_shared<UIMain>();
        stage->addChild(menu);
        menu->build(menuLibrary());
        run(0.3);  // the profile window's hide effect
        // The build itself fires save_players; dropping it here lets a test compare fired with
        // just the actions it caused.
        fired.clear();
        return menu;
    }
    std::shared_ptr<platform::DisplayObject> c(const UIMain& menu, const std::string& name) {
        auto control = menu.control(name);
        // A non-fatal check, because a helper that returns a value cannot use ASSERT. A missing
        // control is reported by name and still returned as null.
        EXPECT_TRUE(control) << name;
        return control;
    }
    // The way through the real load: show() only starts it, and the build follows on the main
    // thread's queue, which is pumped here until built() holds. Callers assert the result, since
    // nothing after it makes sense without a menu.
    bool showAndWait(UIMain& menu) {
        Constants::EXTERNAL_STORAGE_URL = std::string(QF_BUILD_DIR) + "/assets_external/";
        menu.show();
        return platform::MainThread::pumpUntil([&] { return menu.built(); });
    }
    std::string storage;
};

}  // namespace

TEST_F(MainMenu, ControlsAnswerInTheirOrderAndEachScreenGuardsTheOnesBelow) {
    // One row is one tap: open names the screen put up first, control the button whose centre is
    // tapped, fired the expected actions, and after the screen left visible.
    struct Case {
        const char* name;
        const char* open;  // "", "credits", "difficulty"
        const char* control;
        std::vector<std::string> fired;
        const char* after = "";  // what is visible afterwards
    };
    // The rows pair up: the same play button that fires action_start_game_pressed on the bare menu
    // fires nothing under the credits or the difficulty screen. The shop is blocked by the credits
    // but still answers over the difficulty screen.
    const Case cases[] = {
        {"play", "", "i_btn_main_play", {"action_start_game_pressed"}},
        {"achievements", "", "i_btn_main_achievements", {"show_achievements"}},
        {"options", "", "i_btn_main_options", {"show_options"}},
        {"shop", "", "i_btn_main_shop", {"open_shop"}},
        {"change player", "", "i_btn_main_changeplayer", {"players"}, "players"},
        {"credits", "", "i_btn_main_credits", {}, "credits"},
        {"credits guard", "credits", "i_btn_main_play", {}, "credits"},
        {"credits guard, shop", "credits", "i_btn_main_shop", {}, "credits"},
        {"credits OK", "credits", "i_btn_credits_ok", {}, ""},
        {"difficulty cancel", "difficulty", "i_btn_cancel", {}, ""},
        {"shop over the difficulty", "difficulty", "i_btn_main_shop", {"open_shop"}, "difficulty"},
        {"difficulty guard", "difficulty", "i_btn_main_play", {}, "difficulty"},
        {"difficulty guard, credits", "difficulty", "i_btn_main_credits", {}, "difficulty"},
        {"easy", "difficulty", "i_btn_diff_easy", {"action_start_game"}, "difficulty"},
        // A hidden control never answers, even where it would lie.
        {"easy while closed", "", "i_btn_diff_easy", {}},
    };
    for (const auto& k : cases) {
        // Each row has its own menu, so a lock or an open screen from the row before has no
        // effect.
        auto menu = builtMenu();
        if (std::string(k.open) == "credits") {
            AnimationManager::animateShowCredits(menu->mcCredits());
            run(0.6);
        }
        if (std::string(k.open) == "difficulty") menu->showDifficultyScreen();
        // Cleared again after the screen was opened, so only the tap is judged.
        fired.clear();
        auto target = c(*menu, k.control);
        const auto at = centre(target, *stage);
        if (std::string(k.control) == "i_btn_diff_easy" && std::string(k.open).empty()) {
            // Lay it out as if shown, then hide it again.
            target->setVisible(false);
        }
        // The tap goes to the menu at a point, not to the control, so the menu's own order and
        // guards decide who answers.
        tap(*menu, at);
        run(0.3);
        std::vector<std::string> got;
        // save_players is left out, since it is about storage and not about which control
        // answered.
        for (const auto& f : fired)
            if (f != "save_players") got.push_back(f);
        // An open profile window is entered as "players", which lets the change player row state a
        // window in the same list as the actions.
        if (menu->playersWindow()->visible()) got.push_back("players");
        EXPECT_EQ(got, k.fired) << k.name;
        const std::string after = k.after;
        // Time for a closing screen's effect to end; visibility read earlier could still show it.
        run(0.5);
        EXPECT_EQ(menu->mcCredits()->visible(), after == "credits") << k.name;
        EXPECT_EQ(menu->isDifficultyVisible(), after == "difficulty") << k.name;
        menu->removeFromParent(true);
        // Calls still waiting belong to the menu just removed and must not run during the next
        // row.
        clock->purge();
    }
}

TEST_F(MainMenu, OverlappingControlsAllActPlayFirst) {
    auto menu = builtMenu();
    auto play = c(*menu, "i_btn_main_play");
    // Options is moved before achievements, yet achievements fires first below: the order is the
    // menu's own, not that of the moves.
    for (const char* other : {"i_btn_main_options", "i_btn_main_achievements"})
        c(*menu, other)->setPosition(play->x(), play->y());
    tapOn(*menu, play);
    EXPECT_EQ(fired, (std::vector<std::string>{"action_start_game_pressed", "show_achievements", "show_options"}));
}

TEST_F(MainMenu, ATapLocksTheMenuForSevenTenthsOfASecondADragNot) {
    auto menu = builtMenu();
    // The drag begins and ends on the menu but does not lock it, unlike the tap below, which locks
    // it without hitting a control.
    drag(*menu, {10, 10}, {200, 10});
    EXPECT_TRUE(menu->touchable());
    tap(*menu, {10, 10});  // empty space
    EXPECT_FALSE(menu->touchable());
    // In whole frames this is 41 x 0.016 = 0.656 s, still inside the lock. The 0.1 s below brings
    // it to 0.768 s, past 0.7.
    run(0.65);
    EXPECT_FALSE(menu->touchable());
    run(0.1);
    EXPECT_TRUE(menu->touchable());
    // While a profile window is open the menu leaves the touches to it.
    menu->playersWindow()->show();
    tap(*menu, {10, 10});
    EXPECT_TRUE(menu->touchable());
}

TEST_F(MainMenu, TheHardButtonPopsInOnTheEasyMoviesLastFrameOnly) {
    auto menu = builtMenu();
    auto easy = menu->animDifficultyEasy();
    auto hard = menu->animDifficultyHard();
    ASSERT_TRUE(easy && hard);
    ASSERT_GE(easy->numFrames(), 15);
    EXPECT_FALSE(easy->visible());
    EXPECT_FALSE(easy->isPlaying());

    menu->showDifficultyScreen();
    auto hardButton = c(*menu, "i_btn_diff_hard");
    EXPECT_TRUE(c(*menu, "i_btn_diff_easy")->visible());
    EXPECT_FALSE(hardButton->visible());
    EXPECT_FALSE(hard->visible());
    // Where the hard button will be: nothing yet.
    hardButton->setVisible(true);
    const auto at = centre(hardButton, *stage);
    hardButton->setVisible(false);
    // Tapping the future place of the hard button proves that being hidden also means not
    // answering.
    tap(*menu, at);
    EXPECT_EQ(count("action_start_game"), 0);

    // The running time in seconds: 15 frames at 30 per second, for instance, give 0.5. The cast
    // keeps the fraction.
    const double movie = double(easy->numFrames()) / easy->frameRate();
    // The two runs put the last frame between them: about 0.1 s before the end there is no button,
    // about 0.1 s after it there is.
    run(movie - 0.1);
    EXPECT_FALSE(hardButton->visible());
    run(0.2);
    EXPECT_TRUE(hardButton->visible());
    EXPECT_TRUE(hard->visible());
    EXPECT_EQ(easy->currentFrame(), easy->numFrames() - 1);
    EXPECT_FALSE(easy->isPlaying());
    // The hard movie started when the easy one ended, so it gets a movie's length of its own to
    // reach its last frame and stop there.
    run(movie + 0.2);
    EXPECT_EQ(hard->currentFrame(), hard->numFrames() - 1);
    EXPECT_FALSE(hard->isPlaying());

    tap(*menu, at);
    EXPECT_FALSE(menu->touchable());
    // Outlasts the 0.7 s lock that the tap on the hard button set; without it the next tap would
    // be lost.
    run(0.8);
    tapOn(*menu, c(*menu, "i_btn_diff_easy"));
    // The fixture noted Variables::difficultNorm at the moment each game start was fired: true
    // from the hard button, then false from the easy one.
    EXPECT_EQ(startedNormal, (std::vector<bool>{true, false}));
}

TEST_F(MainMenu, HideDropsEveryScreensPendingCallsAndLeavesTheMenuTouchable) {
    auto menu = builtMenu();
    bool otherScreen = false;
    // A call that has nothing to do with the menu, on the same clock. It shows that hide() empties
    // the clock as a whole.
    clock->delayedCall([&] { otherScreen = true; }, 0.5);
    // The tap locks the menu and leaves the unlocking to a delayed call. As hide() drops that call
    // too, it has to make the menu touchable itself, or the menu would stay locked.
    tap(*menu, {10, 10});
    ASSERT_FALSE(menu->touchable());
    menu->hide();
    EXPECT_TRUE(menu->touchable());
    EXPECT_FALSE(menu->visible());
    EXPECT_FALSE(menu->built());
    // The library is let go along with the tree, so the next show has to load it again.
    EXPECT_EQ(menu->library(), nullptr);
    // Longer than both the foreign call's 0.5 s and the lock's 0.7 s, so a surviving call would
    // have run by now.
    run(1.0);
    EXPECT_FALSE(otherScreen);
    EXPECT_TRUE(menu->touchable());
}

TEST_F(MainMenu, EveryShowLoadsAndRebuildsAndWritesThePlayersFile) {
    addProfile("Anna", true);
    auto menu = std::make_shared<UIMain>();
    stage->addChild(menu);
    ASSERT_TRUE(showAndWait(*menu));
    // Holding on to the first tree keeps its address in use, so the comparison after the second
    // show cannot be fooled by a new tree at the same place.
    auto first = menu->menuTree();
    auto name = LibraryParser::getTextField(first.get(), "i_txt_mmenu_playername");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), "Anna");
    EXPECT_EQ(count("save_players"), 1);
    ASSERT_TRUE(ExternalUtils::fileExists("players.xml"));
    // Deleted so that its presence after the second show can only come from a second write.
    ASSERT_TRUE(ExternalUtils::deleteFile("players.xml"));

    menu->hide();
    ASSERT_TRUE(showAndWait(*menu));
    // A different tree shows that the menu was really built anew and not just made visible again.
    EXPECT_NE(menu->menuTree(), first);
    EXPECT_EQ(count("save_players"), 2);
    EXPECT_TRUE(ExternalUtils::fileExists("players.xml"));
}

// The build closes the profile window it makes, which must not flash it over a menu
// already on screen (the way back from a game), and it opens as before when asked.
TEST_F(MainMenu, ABuildClosesTheNewProfileWindowWithoutShowingIt) {
    addProfile("Anna", true);
    auto menu = std::make_shared<UIMain>();
    stage->addChild(menu);
    // Built without the helper, which lets 0.3 s pass and would step over the very frames this
    // test looks at.
    menu->build(menuLibrary());
    auto players = menu->playersWindow();
    ASSERT_TRUE(players);
    EXPECT_EQ(count("save_players"), 1);
    // Looks before each single frame, from right after the build to 0.3 s later, so that even a
    // flash of one frame is caught.
    for (int frame = 0; frame < 20; ++frame) {
        EXPECT_FALSE(players->visible()) << frame;
        run(0.016);
    }
    run(1.0);
    tapOn(*menu, c(*menu, "i_btn_main_changeplayer"));
    run(0.5);
    EXPECT_TRUE(players->visible());
    // Hiding fades the window; opening it must bring back full opacity and not what an earlier
    // fade left.
    EXPECT_FLOAT_EQ(players->alpha(), 1.0f);
    EXPECT_EQ(players->uiItems().count(), 1);
}

// Built again with nothing changed, the menu leaves the players file as it is; a change
// is written at the next build.
TEST_F(MainMenu, ABuildRewritesThePlayersFileOnlyWhenAProfileChanged) {
    auto anna = addProfile("Anna", true);
    // The file's inode number, or 0 when there is no file. Saving changed profiles puts a new file
    // in place, so an unchanged number means that nothing was written.
    auto inode = [] {
        struct stat st {};
        return ::stat((ExternalUtils::saveFolder() + "/players.xml").c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    auto menu = std::make_shared<UIMain>();
    stage->addChild(menu);
    menu->build(menuLibrary());
    const ino_t first = inode();
    ASSERT_NE(first, ino_t(0));
    menu->hide();
    menu->build(menuLibrary());
    // The action is fired at both builds; it is the writing behind it that finds nothing new and
    // leaves the file alone.
    EXPECT_EQ(count("save_players"), 2);
    EXPECT_EQ(inode(), first);

    // Changed only in memory. No save is asked for here, so the next build has to notice it.
    anna->variables.addItem(std::make_shared<GameVariable>("VAR_GL_COLLECT_HAVE", "4"));
    menu->hide();
    menu->build(menuLibrary());
    EXPECT_NE(inode(), first);
    // The new number alone would not prove that the change itself reached the file.
    EXPECT_NE(ExternalUtils::getData("players.xml").find("VAR_GL_COLLECT_HAVE"), std::string::npos);
}

TEST_F(MainMenu, ANewPlayerWindowAskedForBeforeTheLibraryArrivesOpensAfterTheBuild) {
    auto menu = std::make_shared<UIMain>();
    stage->addChild(menu);
    // The window object exists before the build but has no layout yet, so the request is
    // remembered and carried out once the menu is built.
    menu->showNewPlayerWindow();
    EXPECT_FALSE(menu->newPlayerWindow()->visible());
    ASSERT_TRUE(showAndWait(*menu));
    EXPECT_TRUE(menu->newPlayerWindow()->visible());
    // The window hangs in the freshly built tree, not on the menu itself, and so goes away with
    // that tree.
    EXPECT_EQ(menu->newPlayerWindow()->parent(), menu->menuTree().get());
    // With no profile the name field keeps the layout's text.
    EXPECT_FALSE(LibraryParser::getTextField(menu->menuTree().get(), "i_txt_mmenu_playername")->text().empty());
}

TEST_F(MainMenu, AMenuLibraryThatFailsToLoadBuildsNothingAndSaysWhy) {
    qftest::LogCapture log;
    auto menu = std::make_shared<UIMain>();
    stage->addChild(menu);
    // A folder inside the test's own directory that was never made, so the load must fail.
    Constants::EXTERNAL_STORAGE_URL = dir / "nowhere/";
    bool failed = false;
    menu->show();
    // The assignment inside the condition is intended: it keeps the outcome for the check below.
    // The wait ends with the first log entry that names the archive, or after 5 s.
    platform::MainThread::pumpUntil([&] { return (failed = log.count("ui_mainmenu.zip") > 0); },
                                    std::chrono::milliseconds(5000));
    EXPECT_TRUE(failed);
    EXPECT_EQ(log.count("did not load"), 1);
    EXPECT_FALSE(menu->built());
    // A failed load must not leave half a menu behind.
    EXPECT_EQ(menu->numChildren(), 0);
}

TEST_F(MainMenu, TheProfileCallbacksShowTheActiveNameOrNothing) {
    auto anna = addProfile("Anna", true);
    auto menu = builtMenu();
    auto field = LibraryParser::getTextField(menu->menuTree().get(), "i_txt_mmenu_playername");
    auto players = menu->playersWindow();
    players->show();
    run(1.1);
    // The tap is sent straight to the window, so the menu's own touch handling plays no part.
    tapOn(*players, players->btnDelete());
    // The deletion follows the tap after about half a second.
    run(0.6);
    EXPECT_EQ(field->text(), "");
    // The deletion asked for the new-player window; the controller's answer opens it.
    EXPECT_EQ(count("create_new_player"), 1);
    // The test answers the create_new_player action itself, as no controller runs here.
    menu->showNewPlayerWindow();
    run(0.6);
    EXPECT_TRUE(menu->newPlayerWindow()->confirm("Bea"));
    // The name field follows the new active profile without the menu being built again.
    EXPECT_EQ(field->text(), "Bea");
    EXPECT_EQ(count("process_player_created"), 1);
}
