// The profile window and the new-player window.
#include "game/UI/ProfileScreensFixture.h"

#include "Core/GameVariable.h"
#include "Core/GlobalVariables.h"
#include "UI/UINewPlayer.h"
#include "UI/UIPlayerItem.h"
#include "UI/UIPlayers.h"
#include "platform/controls/TextInput.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/input/TextInputEvent.h"

namespace {

// Makes the two windows without a menu around them and counts the calls to their okFunction, the
// only link back to an owner.
class ProfileWindows : public ProfileScreensFixture {
protected:
    std::shared_ptr<UINewPlayer> newPlayerWindow() {
        auto w = std::make_shared<UINewPlayer>();
        stage->addChild(w);
        // On the stage before initialize(), and not shown yet: a test that needs it visible calls
        // show() itself.
        w->initialize();
        w->okFunction = [this] { ++created; };
        return w;
    }
    std::shared_ptr<UIPlayers> playersWindow() {
        auto w = std::make_shared<UIPlayers>();
        stage->addChild(w);
        w->initialize();
        w->okFunction = [this] { ++okCalls; };
        return w;
    }
    void type(const std::string& text) {
        platform::TextInputEvent e(text);
        // The whole text arrives as one event, as from an input method, and reaches the field by
        // way of the stage and the focus.
        stage->dispatchEvent(e);
    }
    void key(const std::string& name) {
        // Only the press is sent; the code is looked up from the name so that the two agree.
        platform::KeyboardEvent e(platform::KeyboardEvent::KEY_DOWN, platform::Keyboard::codeOf(name), name);
        stage->dispatchEvent(e);
    }
    int created = 0, okCalls = 0;
};

}  // namespace

TEST_F(ProfileWindows, NameRulesPerLanguage) {
    struct Case {
        const char* language;
        const char* typed;
        bool accepted;
        const char* stored = "";
    };
    // Three rules are mixed here. Outer spaces are cut before storing, the language decides which
    // letters pass ("Jörg" is refused in en but accepted in ko), and a name that differs from an
    // existing one only in case is refused, as "ANNA" is beside "Anna".
    const Case cases[] = {
        {"en", "  Alice Bob  ", true, "Alice Bob"},
        {"en", "agent_007", true, "agent_007"},
        {"en", "Jörg", false},
        {"en", "a\tb", false},
        {"en", "a\nb", false},
        {"en", "     ", false},
        {"en", "ANNA", false},  // "Anna" exists
        {"en", "한글", false},
        {"ru", "Ёжик", true, "Ёжик"},
        {"ru", "іїєґ ІЇЄҐ", true, "іїєґ ІЇЄҐ"},
        {"ru", "Ёж\u2028ик", false},
        {"ru", "aнна", true, "aнна"},  // a Latin a and Cyrillic, not Anna
        {"de", "Müller", false},
        {"de", "Muller 2", true, "Muller 2"},
        {"ko", "한글 이름", true, "한글 이름"},
        {"ko", "Jörg", true, "Jörg"},
        {"ko", "한\t글", false},
        {"ko", "한\r\n", false},
        {"ko", "   ", false},
        {"ko", "anna", false},
    };
    for (const auto& c : cases) {
        // Each row starts from Anna alone, so an accepted name cannot turn a later row into a
        // duplicate.
        PlayerManager::instance().resetForTests();
        addProfile("Anna", true);
        Constants::LANGUAGE = c.language;
        messages.clear();
        auto w = newPlayerWindow();
        // The counter belongs to the fixture and runs on across the windows, so it starts again
        // for each row.
        created = 0;
        const bool accepted = w->confirm(c.typed);
        EXPECT_EQ(accepted, c.accepted) << c.language << " '" << c.typed << "'";
        if (c.accepted) {
            EXPECT_EQ(names(), (std::vector<std::string>{"Anna", c.stored}));
            // A new profile becomes the active one at once; a refused name, below, leaves Anna
            // active.
            EXPECT_EQ(activeName(), c.stored);
            EXPECT_EQ(created, 1);
            EXPECT_TRUE(messages.empty());
        } else {
            EXPECT_EQ(names(), (std::vector<std::string>{"Anna"}));
            EXPECT_EQ(activeName(), "Anna");
            // Not the refused name: the message goes out with its placeholder emptied.
            EXPECT_EQ(messages, (std::vector<std::string>{"The name  is not allowed"})) << c.typed;
        }
        // Off the stage, so a window from an earlier row gets no events meant for the next.
        w->removeFromParent(true);
    }
}

TEST_F(ProfileWindows, TheProposedNameCountsOnFromTheLayoutText) {
    // A closing number is the place to count from and is added when missing: "GUEST" becomes
    // "GUEST 1". In "GUEST x" the last word is replaced, and 1 being taken gives "GUEST 2". Taken
    // names are compared without regard to case, so "player 2" pushes the proposal on to 3.
    struct Case {
        std::vector<std::string> existing;
        const char* layout;
        const char* proposed;
    } cases[] = {
        {{}, "PLAYER 1", "PLAYER 1"},
        {{"PLAYER 1", "player 2"}, "PLAYER 1", "PLAYER 3"},
        {{}, "GUEST", "GUEST 1"},
        {{"GUEST 1"}, "GUEST x", "GUEST 2"},
        {{"P 5", "P 6"}, "P 5", "P 7"},
    };
    for (const auto& c : cases) {
        PlayerManager::instance().resetForTests();
        for (const auto& n : c.existing) addProfile(n);
        EXPECT_EQ(UINewPlayer::proposeName(c.layout), c.proposed) << c.layout;
    }
    PlayerManager::instance().resetForTests();
    // Twenty taken names use up the search. The result is then a name that already exists, so a
    // proposal is not certain to be free.
    for (int i = 1; i <= 20; ++i) addProfile("P " + std::to_string(i));
    EXPECT_EQ(UINewPlayer::proposeName("P 1"), "P 1");  // all twenty taken: the text stays
}

TEST_F(ProfileWindows, TheInputSwapsInAfterHalfASecondTakesTenCharactersAndEnterConfirms) {
    auto w = newPlayerWindow();
    ASSERT_EQ(w->defaultName(), "PLAYER 1");
    w->show();
    ASSERT_TRUE(w->textInput());
    EXPECT_FALSE(w->textInput()->visible());
    EXPECT_EQ(w->textInput()->text(), "PLAYER 1");
    // 29 frames, 0.464 s, end just before the swap at half a second; the 7 frames below reach
    // 0.576 s.
    run(0.45);
    EXPECT_FALSE(w->textInput()->hasFocus());
    run(0.1);
    EXPECT_TRUE(w->textInput()->visible());
    EXPECT_TRUE(w->textInput()->hasFocus());
    EXPECT_FALSE(w->tfText()->visible());

    // "PLAYER 1" has eight characters, so this empties the field.
    for (int i = 0; i < 8; ++i) key("Backspace");
    type("Ёлка 한글 ABCDEFG");
    // The limit counts characters, not bytes: four Cyrillic letters, a space, two Hangul, a space
    // and "AB" make ten, and the rest is dropped.
    EXPECT_EQ(w->textInput()->text(), "Ёлка 한글 AB");
    // A refused name keeps the text and the focus.
    key("Enter");
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(PlayerManager::instance().playersCount(), 0);
    EXPECT_TRUE(w->textInput()->hasFocus());
    EXPECT_EQ(w->textInput()->text(), "Ёлка 한글 AB");

    // Takes off "AB", the space and the two Hangul, five characters in all. The space before them
    // stays, and confirming cuts it from the stored name.
    for (int i = 0; i < 5; ++i) key("Backspace");
    EXPECT_EQ(w->textInput()->text(), "Ёлка ");
    key("Enter");
    EXPECT_EQ(names(), (std::vector<std::string>{"Ёлка"}));
    EXPECT_EQ(activeName(), "Ёлка");
    EXPECT_EQ(created, 1);
    // Acceptance gives up the focus, while the refusal above kept it so that typing could go on.
    EXPECT_FALSE(w->textInput()->hasFocus());
    EXPECT_EQ(count("save_players"), 1);
    EXPECT_TRUE(ExternalUtils::fileExists("players.xml"));
    // It counts as open for a second after hide.
    run(0.5);
    EXPECT_TRUE(w->visible());
    run(0.6);
    EXPECT_FALSE(w->visible());
}

TEST_F(ProfileWindows, OkEqualsEnterAndCancelIsInertWithoutProfiles) {
    auto w = newPlayerWindow();
    w->show();
    run(0.6);
    // Dimmed because there is no profile to go back to.
    EXPECT_FLOAT_EQ(w->btnCancel()->alpha(), 0.7f);
    tapOn(*w, w->btnCancel());
    // Longer than the second a hide takes, so a window that had reacted to Cancel would be gone by
    // now.
    run(1.1);
    EXPECT_TRUE(w->visible());
    EXPECT_EQ(count("save_players"), 0);

    tapOn(*w, w->btnOK());
    // The untouched proposal is taken as the name, the same as if it had been typed.
    EXPECT_EQ(names(), (std::vector<std::string>{"PLAYER 1"}));

    // With a profile Cancel closes, dimmed no more.
    w->show();
    run(0.6);
    EXPECT_FLOAT_EQ(w->btnCancel()->alpha(), 1.0f);
    // The proposal is worked out anew at each show: "PLAYER 1" now exists, so the count moves on.
    EXPECT_EQ(w->textInput()->text(), "PLAYER 2");
    tapOn(*w, w->btnCancel());
    run(1.1);
    EXPECT_FALSE(w->visible());
    EXPECT_EQ(names(), (std::vector<std::string>{"PLAYER 1"}));
}

TEST_F(ProfileWindows, OnlyExactlyFiveProfilesHideTheNewPlayerButton) {
    // Values on both sides of five: with six profiles the button is back, so the rule is equality
    // and not an upper limit.
    for (int count : {4, 5, 6}) {
        PlayerManager::instance().resetForTests();
        for (int i = 0; i < count; ++i) addProfile("P" + std::to_string(i), i == 0);
        auto w = playersWindow();
        w->show();
        EXPECT_EQ(w->btnNew()->visible(), count != 5) << count;
        EXPECT_EQ(w->btnNew()->touchable(), count != 5) << count;
        // Fatal, because the loop below fetches each row by index.
        ASSERT_EQ(w->uiItems().count(), count);
        // Every row is listed, sixty units apart.
        for (int i = 0; i < count; ++i) EXPECT_FLOAT_EQ(w->uiItems().getItem(i)->y(), 60.0f * float(i));
        EXPECT_TRUE(w->uiItems().getItem(0)->selected());
        w->removeFromParent(true);
    }
}

TEST_F(ProfileWindows, ARowTapSwitchesTheProfileAndTheActiveRowReappliesIt) {
    auto anna = addProfile("Anna", true);
    auto bob = addProfile("Bob");
    auto w = playersWindow();
    w->show();
    run(0.5);
    // Row 1 is Bob, as rows follow the order in which the profiles were added.
    tapOn(*w, w->uiItems().getItem(1));
    EXPECT_EQ(activeName(), "Bob");
    EXPECT_TRUE(w->uiItems().getItem(1)->selected());
    EXPECT_FALSE(w->uiItems().getItem(0)->selected());
    EXPECT_EQ(w->selectedPlayer(), w->uiItems().getItem(1));
    EXPECT_EQ(LibraryParser::getTextField(w.get(), "i_txt_select_title")->text(), "Hello Bob");

    // The active row again: deactivated and activated, which applies its variables anew.
    run(1.1);
    auto& globals = GlobalVariables::instance();
    globals.clear();
    // The global value 9 and Bob's own 3 differ, so finding 3 afterwards proves that his variables
    // were applied again although he was already active.
    globals.addItem(std::make_shared<GameVariable>("VAR_GL_COLLECT_HAVE", "9"));
    bob->variables = GlobalVariables();
    bob->variables.addItem(std::make_shared<GameVariable>("VAR_GL_COLLECT_HAVE", "3"));
    tapOn(*w, w->uiItems().getItem(1));
    EXPECT_EQ(activeName(), "Bob");
    EXPECT_FALSE(anna->active());
    EXPECT_EQ(globals.getVariableByName("VAR_GL_COLLECT_HAVE")->value(), "3");
    // The variables are a singleton and the fixture does not clear them, so the test does.
    globals.clear();
}

TEST_F(ProfileWindows, EveryTouchEndLocksTheWindowForASecondADragToo) {
    addProfile("Anna", true);
    auto w = playersWindow();
    w->show();
    drag(*w, {10, 10}, {300, 300});
    EXPECT_FALSE(w->touchable());
    // 57 frames make 0.912 s, still locked; the 13 frames below bring it to 1.12 s.
    run(0.9);
    EXPECT_FALSE(w->touchable());
    run(0.2);
    EXPECT_TRUE(w->touchable());
    tap(*w, {5, 5});
    EXPECT_FALSE(w->touchable());
    // OK closes: touchable again at once, the players file written.
    run(1.1);
    tapOn(*w, w->btnOk());
    // OK ends the touch as well, but closing lifts the lock at once, so the window is usable when
    // it is next shown.
    EXPECT_TRUE(w->touchable());
    EXPECT_EQ(okCalls, 1);
    EXPECT_EQ(count("save_players"), 1);
}

TEST_F(ProfileWindows, DeleteRemovesTheActiveProfileAndHandsActivityToTheLast) {
    addProfile("Anna");
    auto bob = addProfile("Bob", true);
    addProfile("Cleo");
    // Bob needs a save on disk for its removal to be seen.
    ASSERT_TRUE(ExternalUtils::saveText("<data/>", bob->saveFileName()));
    auto w = playersWindow();
    w->show();
    tapOn(*w, w->btnDelete());
    // Nothing asked, nothing gone yet.
    EXPECT_EQ(names().size(), 3u);
    // 33 frames, 0.528 s, just past the half second between the tap and the deletion.
    run(0.52);
    EXPECT_EQ(names(), (std::vector<std::string>{"Anna", "Cleo"}));
    EXPECT_FALSE(ExternalUtils::fileExists(bob->saveFileName()));
    EXPECT_EQ(activeName(), "Cleo");
    // The lock is the global one, not the window's own, and is still on right after the deletion.
    // It lifts within the next second.
    EXPECT_TRUE(Locker::touchLocked());
    EXPECT_EQ(w->uiItems().count(), 2);
    EXPECT_TRUE(w->uiItems().getItem(1)->selected());
    // The deletion calls okFunction too, which is how an owner learns that the active profile has
    // changed.
    EXPECT_EQ(okCalls, 1);
    run(1.0);
    EXPECT_FALSE(Locker::touchLocked());
}

TEST_F(ProfileWindows, DeletingTheLastProfileAsksForANewOneAndARestartFindsNone) {
    auto anna = addProfile("Anna", true);
    // Anna is on disk as well as in memory, so the restart below would bring her back if the
    // deletion changed only the list in memory.
    ASSERT_TRUE(PlayerManager::instance().writePlayersFile());
    ASSERT_TRUE(ExternalUtils::saveText("<data/>", anna->saveFileName()));
    auto w = playersWindow();
    w->show();
    tapOn(*w, w->btnDelete());
    run(0.6);
    EXPECT_EQ(PlayerManager::instance().playersCount(), 0);
    // With nobody left to activate, the window asks for a new player instead.
    EXPECT_EQ(count("create_new_player"), 1);
    EXPECT_EQ(w->selectedPlayer(), nullptr);
    EXPECT_EQ(w->uiItems().count(), 0);
    // A delete with nothing selected does nothing.
    run(1.1);
    tapOn(*w, w->btnDelete());
    run(0.6);
    EXPECT_EQ(count("create_new_player"), 1);

    // The next start of the program.
    PlayerManager::instance().resetForTests();
    // Reads only what is on disk. The fixture writes no players file while there are no profiles,
    // so the deletion itself must have kept Anna from being found.
    PlayerManager::instance().loadPlayers();
    EXPECT_EQ(PlayerManager::instance().playersCount(), 0);
    EXPECT_FALSE(ExternalUtils::fileExists(anna->saveFileName()));
}
