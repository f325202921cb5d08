// The controller's calls on the real bubble, top panel, alert and dialogue screen, built
// from the demo interface library: what the player sees after each scripted action.
#include <gtest/gtest.h>

#include "Core/Dialogs.h"
#include "Core/GameMap.h"
#include "Core/Player.h"
#include "Core/SceneItemCharacter.h"
#include "TextFieldQB.h"
#include "UI/IfcTextInformer.h"
#include "UI/UIAlert.h"
#include "UI/UIDialog.h"
#include "UI/UIDialogCitate.h"
#include "UI/UIDialogueBubble.h"
#include "game/ControllerFixture.h"
#include "platform/anim/Library.h"
#include "platform/input/TouchEvent.h"
#include "platform/text/TextField.h"
#include "platform/util/RealTime.h"
#include "utils/LibraryParser.h"
#include "game/InterfaceFixture.h"
#include "support/Touches.h"

namespace {

// Puts real UI screens into mc and keeps typed pointers to them, so a test dispatches an action
// and then reads the screen itself.
class SpeechController : public WithInterfaceLibrary<ControllerFixture> {
protected:
    void SetUp() override {
        // Has to run first: the lines below use library and mc with its place containers, which
        // come from the base fixture.
        WithInterfaceLibrary::SetUp();
        // Game time in steps, so that the bubble's 3000 ms and the 500 ms between picks pass.
        platform::RealTime::useFixedStep(true);
        // The clock now moves when a test moves it: 3000 for the bubble's minimum time, 1100 and
        // 500 between picks.
        platform::RealTime::advanceFixedStep(10000);
        Time::instance().resetForTests();
        // The screens as the interface build makes them.
        realBubble = std::make_shared<UIDialogueBubble>();
        // Unlike the other screens, the bubble is given no parent here; the first test checks that
        // a message puts it into bubblesPlace.
        mc->messagesBubble = realBubble;
        realInformer = std::make_shared<IfcTextInformer>();
        realInformer->initialize(
            LibraryParser::parseGraphicsMovie(library, nullptr, EngineVars::interfaceJuggler, "text_informer"));
        mc->textInformerPlace->addChild(realInformer);
        mc->textInformer = realInformer;
        realAlert = std::make_shared<UIAlert>("mc_universal_alert");
        mc->messagesPlace->addChild(realAlert);
        mc->uiAlert = realAlert;
        realDialog = std::make_shared<UIDialog>();
        realDialog->initialize(LibraryParser::parseGraphicsMovie(
            library, std::make_shared<platform::DisplayObjectContainer>(), EngineVars::interfaceJuggler,
            "mc_dialogue_ui"));
        mc->dialogsPlace->addChild(realDialog);
        // Starts hidden, so that a visible dialogue later can be credited to start_dialog.
        realDialog->hide();
        mc->uiDialog = realDialog;
    }
    // The fixed step is a process-wide switch; left on, it would hold the clock still for tests
    // that run after these.
    void TearDown() override {
        WithInterfaceLibrary::TearDown();
        platform::RealTime::useFixedStep(false);
    }
    // A scene with the keeper's marker at (100, 50).
    void hallWithKeeper() {
        // Both the display object and the scene item get (100, 50), so the bubble's expected place
        // is the same whichever of them it is taken from. If there is no SceneItemCharacter called
        // "keeper", the item part is skipped without a failure.
        auto view = showScene("sc_hall");
        auto keeper = std::make_shared<platform::DisplayObjectContainer>();
        keeper->setName("mc_keeper");
        keeper->setPosition(100, 50);
        view->root->addChild(keeper);
        if (auto c = std::dynamic_pointer_cast<SceneItemCharacter>(view->scene()->getItemById("keeper"))) {
            c->x = 100;
            c->y = 50;
        }
    }
    // A full press is a BEGAN followed by an ENDED at the same point. The dialogue's buttons are
    // pressed with the default (0, 0); the alert's buttons are given their centre.
    void endTouch(const std::shared_ptr<platform::DisplayObject>& target, platform::Point at = {0, 0}) {
        for (auto phase : {platform::TouchPhase::BEGAN, platform::TouchPhase::ENDED})
            qftest::dispatchTouch(*target, phase, at, target);
    }
    // Hands the controller's stage handler one ended touch directly, so no button or other target
    // takes part.
    void stageTouchEnds() {
        platform::Touch t;
        t.phase = platform::TouchPhase::ENDED;
        platform::TouchEvent e({t});
        mc->handleStageTouch(e);
    }
    // n counts from 1, as the answers do: pick(2) presses buttons()[1]. It must not exceed the
    // number of buttons, since the index is not checked.
    void pick(int n) { endTouch(realDialog->buttons()[std::size_t(n - 1)]->button()); }
    // Returns "-" for an answer with no button or a hidden one, so one comparison covers both the
    // text and whether the player can see it.
    std::string label(int n) const {
        auto b = realDialog->buttons()[std::size_t(n - 1)];
        return b->button() && b->button()->visible() ? b->text() : "-";
    }
    // Bounds are taken in stage coordinates, so the object has to be on the stage. Bounds starting
    // at x 10 with width 40 give 30.
    static platform::Point centre(const std::shared_ptr<platform::DisplayObject>& o) {
        auto b = o->getBounds(o->stage());
        return {b.x + b.width / 2, b.y + b.height / 2};
    }

    // These point to the same objects that mc holds, so they show what the controller's calls did.
    std::shared_ptr<UIDialogueBubble> realBubble;
    std::shared_ptr<IfcTextInformer> realInformer;
    std::shared_ptr<UIAlert> realAlert;
    std::shared_ptr<UIDialog> realDialog;
};

TEST_F(SpeechController, AMessageGoesToTheSpeakersBubbleOrToThePanelAndATouchHidesWhatMayGo) {
    hallWithKeeper();
    dispatch("show_message", {"MSG_A", "keeper"});
    // Asserted rather than expected, because the checks below go through clip() and tf().
    ASSERT_TRUE(realBubble->clip());
    EXPECT_EQ(realBubble->anchor(), "3");
    EXPECT_EQ(realBubble->parent(), mc->bubblesPlace.get());
    EXPECT_EQ(mc->scenePlace->getChildAt(-1), mc->bubblesPlace) << "the bubble layer on top of the scene layer";
    EXPECT_FLOAT_EQ(realBubble->x(), 100);
    EXPECT_FLOAT_EQ(realBubble->y(), 50);
    EXPECT_EQ(realBubble->tf()->text(), "MSG_A");
    EXPECT_FALSE(realBubble->clip()->visible()) << "shown 0.1 s later";
    // 0.15 s passes the 0.1 s delay before the clip appears.
    run(0.15);
    EXPECT_TRUE(realBubble->clip()->visible());
    // No speaker in a scene without a default one: the panel, with the face; "nude": without.
    dispatch("show_message", {"MSG_B"});
    // Looked up once and read again after MSG_C, so the same face object has to be switched off
    // rather than replaced.
    auto face = realInformer->container()->getChildByName("i_mc_skinnable_top_message");
    EXPECT_EQ(realInformer->txt()->text(), "MSG_B");
    EXPECT_TRUE(face->visible());
    // "nude" sits where a speaker's id would be, yet it selects the panel without the face.
    dispatch("show_message", {"MSG_C", "nude"});
    EXPECT_EQ(realInformer->txt()->text(), "MSG_C");
    EXPECT_FALSE(face->visible());
    run(0.6);
    // A touch anywhere: the panel goes, the bubble (shown under 3 s ago) stays.
    stageTouchEnds();
    EXPECT_FALSE(realInformer->onScreen());
    EXPECT_TRUE(realBubble->clip()->visible());
    // Takes the bubble past its 3000 ms, so the same touch that left it alone before now hides it.
    platform::RealTime::advanceFixedStep(3000);
    stageTouchEnds();
    EXPECT_FALSE(realBubble->clip()->visible());
}

TEST_F(SpeechController, TheMessageBoxShowsAtItsScaleAndItsOkRunsTheEventParameterOneNames) {
    // The second parameter has two readings: "0.7" is taken as the message's scale, while "ge_ok"
    // further down is taken as an event and leaves the scale at 1.
    dispatch("show_messagebox", {"MSG_BOX", "0.7"});
    EXPECT_TRUE(realAlert->isVisible());
    EXPECT_TRUE(mc->messagesPlace->visible());
    EXPECT_FLOAT_EQ(realAlert->message()->scaleX(), 0.7f);
    run(0.5);
    endTouch(realAlert->btnOk(), centre(realAlert->btnOk()));
    run(0.3);
    EXPECT_FALSE(realAlert->isVisible()) << "a number names no event: OK only closes";
    // The trail grows through the whole test, so each later check compares the full history:
    // "log", then "log+ok", then "log+ok+ok".
    EXPECT_EQ(trail(), "log");
    dispatch("show_messagebox", {"MSG_BOX", "ge_ok"});
    EXPECT_FLOAT_EQ(realAlert->message()->scaleX(), 1);
    run(0.5);
    endTouch(realAlert->btnOk(), centre(realAlert->btnOk()));
    // The OK press is followed by processActions so that the event's actions have run before the
    // trail is read.
    mc->processActions();
    EXPECT_EQ(trail(), "log+ok");
    // The chest's question: OK and Cancel run the events of parameters 1 and 2.
    run(0.3);
    dispatch("show_alert", {"Q", "", "ge_ok"});
    run(0.5);
    endTouch(realAlert->btnOk(), centre(realAlert->btnOk()));
    mc->processActions();
    EXPECT_EQ(trail(), "log+ok") << "an empty OK event runs nothing";
    run(0.3);
    // The OK press closed the first question, so it is asked again to try Cancel, which adds the
    // second "ok".
    dispatch("show_alert", {"Q", "", "ge_ok"});
    run(0.5);
    endTouch(realAlert->btnCancel(), centre(realAlert->btnCancel()));
    mc->processActions();
    EXPECT_EQ(trail(), "log+ok+ok");
}

TEST_F(SpeechController, ADialoguePlaysThroughTheScreenAndASaveReopensItWithTheLastReply) {
    hallWithKeeper();
    dispatch("start_dialog", {"d_keeper"});
    ASSERT_TRUE(realDialog->visible());
    ASSERT_TRUE(realDialog->bubble()->tf());
    EXPECT_EQ(realDialog->bubble()->tf()->text(), "D_HELLO");
    EXPECT_FLOAT_EQ(realDialog->bubble()->x(), 100);
    EXPECT_EQ(realDialog->bubble()->anchor(), "3");
    EXPECT_EQ(label(1), "-") << "c_ask has no label: no button";
    // Give the answer a label, as the demo's answers have.
    auto dialog = mc->gameCore->gameMap->dialogs->getDialogById("d_keeper");
    ASSERT_TRUE(dialog);
    dialog->getCitateById("c_ask")->short_txt = "ASK";
    dialog->getCitateById("c_bye")->short_txt = "BYE";
    // The labels were changed in the dialogue's data alone; the screen has to be redrawn to turn
    // them into buttons.
    realDialog->redraw();
    EXPECT_EQ(label(1), "ASK");
    EXPECT_EQ(label(2), "-") << "c_bye is disabled";
    // 1100 ms is well over the 500 ms required between picks, so this pick is accepted.
    platform::RealTime::advanceFixedStep(1100);
    pick(1);
    EXPECT_EQ(trail(), "log+c");
    EXPECT_EQ(realDialog->bubble()->tf()->text(), "D_ANSWER") << "dialogue_show_npc_text";
    EXPECT_EQ(dialog->npcCitate, "D_ANSWER");
    // No redraw is called here: enabling c_bye has to refresh the open screen by itself.
    dispatch("enable_citate", {"c_bye", ""});
    EXPECT_EQ(label(2), "BYE");
    // Saved now (the game names the dialogue on screen), and loaded into a fresh world.
    auto player = std::make_shared<Player>();
    // An active player is in place before save() and load() are called.
    PlayerManager::instance().addPlayer(player);
    player->setActive(true);
    pugi::xml_document doc;
    auto root = doc.append_child("data");
    root.append_attribute("savedScene") = "sc_hall";
    root.append_child("vars").append_attribute("scene") = "sc_hall";
    mc->gameCore->save(root);
    auto loaded = std::make_shared<GameCore>();
    ASSERT_EQ(loaded->load(doc), GameCore::LoadResult::Ok);
    ASSERT_TRUE(loaded->currentDialog);
    EXPECT_EQ(loaded->currentDialog->id, "d_keeper");
    // Held separately because end_dialog below acts on the old core, which mc still uses; the
    // loaded dialogue must come through that untouched.
    const auto resumed = loaded->currentDialog;
    dispatch("end_dialog");
    EXPECT_FALSE(realDialog->visible());
    // What the load asks for: the dialogue again, as not shown yet.
    mc->gameCore = loaded;
    // Clearing shown makes start_dialog treat the dialogue as one to open, while its saved
    // npcCitate supplies the text.
    resumed->shown = false;
    dispatch("start_dialog", {"d_keeper"});
    ASSERT_TRUE(realDialog->visible());
    EXPECT_EQ(realDialog->dialog(), resumed);
    EXPECT_EQ(realDialog->bubble()->tf()->text(), "D_ANSWER") << "the last reply opens it";
    EXPECT_TRUE(resumed->getCitateById("c_bye")->enabled) << "the saved enabled flag";
    // Goodbye ends it through its own actions, inside the pick.
    resumed->getCitateById("c_bye")->short_txt = "BYE";
    realDialog->redraw();
    platform::RealTime::advanceFixedStep(500);
    // Neither end_dialog nor processActions follows, so the screen must already be closed when the
    // pick returns.
    pick(2);
    EXPECT_FALSE(realDialog->visible());
}

}  // namespace
