/*
 * Supplies tests of the menu and profile screens with a clean player list, an empty save folder
 * and a log of fired actions. SetUp resets the player and file singletons and adds one listener,
 * which records each action and also answers save_players by writing the players file, as no
 * controller runs here. Tests add profiles in memory, send touches straight to a window with tap()
 * or drag(), and move time with run(). TearDown takes the listener off first, then clears pending
 * calls and windows, and resets the singletons last.
 */
#pragma once
// The main menu and the profile windows built from the demo libraries on a stage of
// their own, a save folder of their own, the interface clock stepped by hand and the
// action types they fire recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AnimationManager.h"
#include "Constants.h"
#include "Core/EngineVars.h"
#include "Core/EventEx.h"
#include "Core/EventManager.h"
#include "Core/ExternalUtils.h"
#include "Core/Locale.h"
#include "Core/Locker.h"
#include "Core/Player.h"
#include "Core/PlayerManager.h"
#include "Core/Variables.h"
#include "TextFieldQB.h"
#include "platform/anim/Library.h"
#include "platform/assets/AssetStore.h"
#include "platform/display/Stage.h"
#include "platform/input/TouchEvent.h"
#include "platform/text/BitmapFont.h"
#include "game/InterfaceFixture.h"
#include "support/BuiltContent.h"
#include "support/TestText.h"
#include "support/Touches.h"
#include "support/TempDir.h"
#include "utils/LibraryParser.h"

class ProfileScreensFixture : public TextInterfaceFixture {
protected:
    // Loads the archive before returning, so no queue needs pumping. A failure is reported with
    // the loader's own text and gives null.
    static std::shared_ptr<platform::anim::Library> menuLibrary() {
        std::string error;
        auto lib = platform::anim::Library::loadNow(std::string(QF_BUILD_DIR) + "/assets_external/ui_mainmenu.zip", 1,
                                                    error);
        EXPECT_TRUE(lib) << error;
        return lib;
    }

    void SetUp() override {
        TextInterfaceFixture::SetUp();
        useText(
            "<data><localeitem id=\"IALERT_WRONGNAME\">The name %username% is not allowed</localeitem>"
            "<localeitem id=\"I_PLAYER\">PLAYER 1</localeitem>"
            "<localeitem id=\"IM_SELECT_PROFILE\">Hello %username%</localeitem></data>");
        ExternalUtils::resetForTests();
        // Set after the reset, so that it is the value that holds. From here on the players file
        // and the saves land in this test's own folder.
        ExternalUtils::setSaveFolder(dir / "Quenfell");
        PlayerManager::instance().resetForTests();
        // Remembered because tests switch the language; TearDown puts it back.
        language = Constants::LANGUAGE;
        EngineVars::dy = 0;
        Variables::difficultNorm = false;
        Locker::resetTouchLocks();
        Locker::resetActionLocks();
        listener = EventManager::instance().addEventListener(EventManager::ON_ACTION, [this](platform::Event& e) {
            auto* ex = e.as<EventEx>();
            auto a = ex ? ex->action() : nullptr;
            if (!a) return;
            fired.push_back(a->type);
            // The first parameter is the text shown, so a test can check the wording and not only
            // that a box was asked for.
            if (a->type == "show_messagebox") messages.push_back(a->getParameter(0));
            // Read while the action is being fired, because the global may have another value by
            // the time the test looks.
            if (a->type == "action_start_game") startedNormal.push_back(Variables::difficultNorm);
            if (a->type == "save_players") {
                auto& players = PlayerManager::instance();
                // With no profiles, or none active, nothing is written, so an existing players
                // file stays as it was.
                if (players.playersCount() > 0 && players.activePlayer()) players.writePlayersFile();
            }
        });
    }

    void TearDown() override {
        // The callback uses this fixture's members and the manager outlives them, so it must not
        // stay registered.
        EventManager::instance().removeEventListener(EventManager::ON_ACTION, listener);
        AnimationManager::purge();
        clock->purge();
        stage->removeChildren(0, -1, true);
        Constants::LANGUAGE = language;
        Variables::difficultNorm = false;
        Locker::resetTouchLocks();
        PlayerManager::instance().resetForTests();
        ExternalUtils::resetForTests();
        TextInterfaceFixture::TearDown();
    }

    // Adds to the manager first and activates second. Nothing is written to disk; a file appears
    // only through a save.
    std::shared_ptr<Player> addProfile(const std::string& name, bool active = false) {
        auto p = std::make_shared<Player>();
        p->name = name;
        PlayerManager::instance().addPlayer(p);
        if (active) p->setActive(true);
        return p;
    }
    // In the manager's order, which the tests rely on to tell rows and new profiles apart.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        auto& players = PlayerManager::instance();
        for (int i = 0; i < players.playersCount(); ++i) out.push_back(players.getPlayer(i)->name);
        return out;
    }
    std::string activeName() const {
        auto p = PlayerManager::instance().activePlayer();
        // An empty string stands for no active profile, so tests can compare without a null check.
        return p ? p->name : "";
    }

    void run(double seconds) {
        // Whole frames of 16 ms, rounded up: run(0.3) takes 19 of them, 0.304 s. The margin
        // absorbs rounding errors when the time is an exact multiple.
        for (double t = 0; t < seconds - 1e-9; t += 0.016) {
            clock->advanceTime(0.016);
            stage->advanceTime(0.016);
        }
    }
    static platform::Point centre(const std::shared_ptr<platform::DisplayObject>& o, const platform::Stage& s) {
        auto b = o->getBounds(&s);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    void touch(platform::DisplayObject& target, platform::TouchPhase phase, platform::Point at) {
        // Sent to the given object directly, not through the stage, so the caller decides which
        // screen receives the touch.
        qftest::dispatchTouch(target, phase, at);
    }
    void tap(platform::DisplayObject& target, platform::Point at) {
        touch(target, platform::TouchPhase::BEGAN, at);
        touch(target, platform::TouchPhase::ENDED, at);
    }
    void tapOn(platform::DisplayObject& target, const std::shared_ptr<platform::DisplayObject>& what) {
        // A fatal check ends only this helper: the tap is skipped and the test goes on with a
        // failure noted.
        ASSERT_TRUE(what);
        tap(target, centre(what, *stage));
    }
    void drag(platform::DisplayObject& target, platform::Point from, platform::Point to) {
        touch(target, platform::TouchPhase::BEGAN, from);
        // The move between press and release is what sets a drag apart from a tap.
        touch(target, platform::TouchPhase::MOVED, to);
        touch(target, platform::TouchPhase::ENDED, to);
    }
    int count(const std::string& type) const { return int(std::count(fired.begin(), fired.end(), type)); }

    // A directory for this one test; the save folder is set below it in SetUp.
    qftest::TempDir dir{"profile-screens"};
    std::vector<std::string> fired, messages;
    // One entry for each action_start_game, in step with its order in fired.
    std::vector<bool> startedNormal;
    std::string language;
    platform::ListenerId listener = 0;
};
