// The handlers behind the rows that take more than one call: their edge cases, each case
// on a fresh controller, with what the fakes heard and what the game then holds.
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <unistd.h>

#include "Constants.h"
#include "Core/Dialogs.h"
#include "Core/Diary.h"
#include "Core/ExternalUtils.h"
#include "Core/Inventory.h"
#include "game/ControllerFixture.h"
#include "platform/display/Quad.h"
#include "platform/util/MainThread.h"
#include "support/LogCapture.h"

namespace {

// Adds to the controller's fixture what the longer handlers need: objects placed in the shown
// scene, sounds that are counted instead of played, and frames that let background loads finish.
// Its members are plain fields of one fixture object that the cases of the table share, so the
// loop clears them for each case.
class HandlersTest : public ControllerFixture {
public:
    // A display object of the shown scene's root, 40 by 20 at (x, y).
    void place(const std::shared_ptr<fakes::SceneView>& view, const std::string& name, float x, float y) {
        shown = view;
        auto object = std::make_shared<platform::DisplayObjectContainer>();
        object->setName(name);
        // The quad gives the otherwise empty container its size, from which the zoom case gets a
        // centre.
        object->addChild(std::make_shared<platform::Quad>(40, 20, 0xFFFFFF));
        object->setPosition(x, y);
        view->root->addChild(object);
        mc->scenePlace->addChild(view->root);
    }
    // Loads and decoded sounds of the effect store (the mixer stays out of it).
    void countSounds() {
        Constants::EXTERNAL_STORAGE_URL = std::string(QF_BUILD_DIR) + "/assets_external/";
        // Each decoded sound raises `made` and each start raises `plays`, so a load can be told
        // from a repeat of a sound already held. The maker captures the fixture and must not be
        // used after it is gone.
        SoundManager::instance().setSoundMaker([this](const std::string&, const platform::AssetStore::Bytes&) {
            ++made;
            return std::make_shared<CountingSound>(plays);
        });
    }
    // Frames with the loaders' results delivered between them.
    void pump(double seconds) {
        // The 1e-9 keeps rounding from adding a frame: 0.3 s is six steps of 0.05. In a step the
        // background work finishes first, its results are then delivered, and only then does the
        // clock move, so waits on the clock see finished loads.
        for (double t = 0; t < seconds - 1e-9; t += 0.05) {
            platform::BackgroundWorker::shared().waitIdle();
            platform::MainThread::drain();
            stage->advanceTime(0.05);
        }
    }
    void TearDown() override {
        // The base goes first, while the globals are still as the controller used them; after that
        // they are put back to neutral values for the next case.
        ControllerFixture::TearDown();
        Constants::EXTERNAL_STORAGE_URL = "";
        Variables::difficultNorm = false;
        EngineVars::soundAssets = std::make_shared<platform::AssetStore>();
        ExternalUtils::resetForTests();
    }
    struct CountingSound : platform::Sound {
        // Refers to the fixture's counter, so a sound must not be played after the fixture is
        // gone.
        int& plays;
        explicit CountingSound(int& p) : plays(p) {}
        std::shared_ptr<platform::SoundChannel> play(double, int, double, double) override {
            ++plays;
            return std::make_shared<fakes::Channel>();
        }
        double lengthMs() const override { return 400; }
    };
    int made = 0, plays = 0;
    std::vector<std::string> opened;
    std::shared_ptr<fakes::SceneView> shown;
    // Set by a case whose action has to carry an owner; left empty, the action is sent as it was
    // built.
    std::optional<qx::Value> owner;
};

// Like a row of the dispatch table, but with a name for the trace and the preparation first.
// `calls` covers the one action under test; calls that `check` provokes are gathered separately,
// since the log is emptied in between.
struct HandlerCase {
    const char* name;
    std::function<void(HandlersTest&)> before;
    const char* type;
    std::vector<std::string> params;
    const char* calls;  // what the fakes heard, in order
    std::function<void(HandlersTest&)> check = {};
};

}  // namespace

TEST_F(HandlersTest, EdgeCasesOfTheHandlers) {
    const std::vector<HandlerCase> cases = {
        // Zoom.
        {"zoom about a named object's centre, 1.3 times its time locked",
         [](HandlersTest& t) { t.place(t.showScene("sc_hall"), "mc_door", 100, 50); }, "zoom", {"2", "", "500", "mc_door"},
         "Scroller.zoom 2 0.5 120;60",
         [](HandlersTest& t) {
             // 500 ms gives a zoom of 0.5 s and a lock of 0.65 s: held at 0.6, gone at 0.7. The
             // centre of the 40 by 20 object at (100, 50) is 100 + 20 = 120 and 50 + 10 = 60.
             t.run(0.6);
             EXPECT_TRUE(Locker::actionsLocked());
             t.run(0.1);
             EXPECT_FALSE(Locker::actionsLocked());
         }},
        {"zoom to a point without \";\": y is 0", {}, "zoom", {"1.5", "300", "0"}, "Scroller.zoom 1.5 0 300;0"},
        {"zoom naming an object with no scene shown", {}, "zoom", {"2", "", "500", "mc_door"}, "",
         [](HandlersTest&) { EXPECT_FALSE(Locker::actionsLocked()); }},

        // The tutorial offer and the tutorials after it.
        {"the offer answered Cancel: a plain tutorial then shows nothing, \"showAlways\" does",
         [](HandlersTest& t) {
             // The offer is used up and refused here, so the action under test is a second
             // tutorial and not the first.
             t.dispatch("show_tutorial", {"TUT_LAMP", "mc_tutorial"});
             t.alertText->cancel();
         },
         "show_tutorial", {"TUT_DOOR", "mc_tutorial"}, "",
         [](HandlersTest& t) {
             EXPECT_FALSE(Locker::actionsLocked());
             EXPECT_FALSE(Variables::showTutorial);
             EXPECT_EQ(t.var("VAR_GL_USER_WANTS_TUTOR"), "false");
             t.dispatch("show_tutorial", {"TUT_KEY", "mc_tutorial", "showAlways"});
             EXPECT_EQ(t.log.joined(), "UITutorial.show mc_tutorial TUT_KEY");
             EXPECT_TRUE(Locker::actionsLocked()) << "until the overlay closes";
         }},
        {"a later tutorial with no overlay to show leaves the queue free",
         [](HandlersTest& t) {
             // The flag skips the offer, so the missing overlay is what the action meets. Locking
             // the actions then would leave no overlay whose closing could unlock them.
             t.mc->gameCore->firstTutorialShown = true;
             t.mc->uiTutorial.reset();
         },
         "show_tutorial", {"TUT_DOOR", "mc_tutorial"}, "", [](HandlersTest&) { EXPECT_FALSE(Locker::actionsLocked()); }},
        {"a tutorial action with one parameter only is marked and does nothing", {}, "show_tutorial", {"TUT_DOOR"}, "",
         [](HandlersTest& t) { EXPECT_FALSE(t.mc->gameCore->firstTutorialShown); }},

        // Effect sounds: loaded once, one load at a time.
        {"the same effect twice, the second while the first loads: one load, both heard",
         [](HandlersTest& t) { t.countSounds(); }, "play_sound", {"gen_ho_found_2.mp3"}, "",
         [](HandlersTest& t) {
             EXPECT_TRUE(t.mc->soundQueueLoading);
             // Sent while the first load runs, so it has to wait. By 1.1 s the load has ended and
             // both have been heard: two plays from one decoding.
             t.dispatch("play_sound", {"gen_ho_found_2.mp3"});
             t.pump(1.1);
             EXPECT_FALSE(t.mc->soundQueueLoading);
             EXPECT_EQ(t.made, 1);
             EXPECT_EQ(t.mc->loadedSounds.count(), 1);
             EXPECT_EQ(t.plays, 2);
             t.dispatch("play_sound", {"gen_ho_found_2.mp3"});
             EXPECT_FALSE(t.mc->soundQueueLoading) << "the store holds it";
             EXPECT_EQ(t.plays, 3) << "played at once";
             EXPECT_EQ(t.made, 1);
         }},
        {"an effect whose file is missing registers nothing and frees the queue",
         [](HandlersTest& t) { t.countSounds(); }, "play_sound", {"no_such_effect.mp3"}, "",
         [](HandlersTest& t) {
             // A failed load has to clear soundQueueLoading too, or later effects would go on
             // waiting for it.
             t.pump(0.3);
             EXPECT_FALSE(t.mc->soundQueueLoading);
             EXPECT_EQ(t.made, 0);
             EXPECT_EQ(t.mc->loadedSounds.count(), 1) << "the id is listed, nothing under it plays";
             EXPECT_EQ(t.plays, 0);
         }},

        // Messages.
        {"a speaker that is no character item falls back to the top panel",
         [](HandlersTest& t) { t.place(t.showScene("sc_hall"), "mc_lamp", 10, 10); }, "show_message", {"MSG_A", "lamp"},
         "UIDialogueBubble.hideClip | IfcTextInformer.showText MSG_A"},
        {"the default character speaks from its place in the scene",
         [](HandlersTest& t) {
             t.place(t.showScene("sc_hall"), "mc_keeper", 100, 50);
             t.chapter->getSceneById("sc_hall")->defaultCharacter = "keeper";
         },
         "show_message", {"MSG_DEFAULT"}, "UIDialogueBubble.hideClip | UIDialogueBubble.setClip 3 | UIDialogueBubble.setText MSG_DEFAULT",
         [](HandlersTest& t) {
             EXPECT_EQ(t.bubble->clip->x(), 100);
             EXPECT_EQ(t.bubble->clip->y(), 50);
         }},

        // Taking items.
        {"a duplicate allowed by p2 \"false\" is taken and flies",
         [](HandlersTest& t) {
             // The lamp is already held, so this is a duplicate; without the third parameter
             // "false" it would not fly, as the dispatch table shows.
             t.mc->gameCore->inventory->putItem(t.item("lamp"));
             t.mc->touchEndPoint = {7, 9};
         },
         "put_item_to_inventory", {"lamp", "", "false"}, "UIDialogueBubble.hideClip | UIInventory.processPutItem 7,9 lamp",
         [](HandlersTest& t) {
             EXPECT_FALSE(t.item("lamp")->removeDuplicate);
             EXPECT_EQ(t.mc->gameCore->inventory->itemsCount(), 1) << "the very object is held once";
         }},
        {"an item with its display object flies from that object's place, which hides",
         [](HandlersTest& t) {
             t.place(t.showScene("sc_hall"), "mc_lamp", 30, 40);
             t.log.calls.clear();
         },
         "put_item_to_inventory", {"mc_lamp"},
         "SceneMovie.activateDeactivate lamp false | SceneMovie.showHide lamp false | UIDialogueBubble.hideClip | "
         "UIInventory.processPutItem 30,40 lamp",
         [](HandlersTest& t) { EXPECT_FALSE(t.shown->getChildByName("mc_lamp")->visible()); }},
        {"no item by instance or id: the action's owner is taken",
         [](HandlersTest& t) {
             // mc_nothing matches no item, so the owner that the loop attaches to the action is
             // taken. With no object in a scene, the flight begins at touchEndPoint, 1,2.
             t.mc->touchEndPoint = {1, 2};
             t.owner = qx::Value(t.item("lamp"));
         },
         "put_item_to_inventory", {"mc_nothing"}, "UIDialogueBubble.hideClip | UIInventory.processPutItem 1,2 lamp",
         [](HandlersTest& t) { EXPECT_FALSE(t.item("lamp")->visible); }},
        {"no item at all: nothing", {}, "put_item_to_inventory", {"mc_nothing"}, "",
         [](HandlersTest& t) { EXPECT_EQ(t.mc->gameCore->inventory->itemsCount(), 0); }},

        // Diary, dialogue lines, rate window.
        {"a record already listed is shown, not listed twice",
         [](HandlersTest& t) { t.dispatch("hide_diary_item", {"d_old"}); }, "show_diary_item", {"d_old"},
         "UIIngame.animateDiaryButton | UIDiary.showHideDiaryRecord d_old true",
         [](HandlersTest& t) {
             const auto& diary = *t.mc->gameCore->gameMap->diary;
             int n = 0;
             // The comparison adds 1 for a match, so a second entry would show as 2; getItemById
             // alone could not tell.
             for (int i = 0; i < diary.itemsCount(); ++i) n += diary.getItem(i)->id == "d_old";
             EXPECT_EQ(n, 1);
             EXPECT_TRUE(diary.getItemById("d_old")->visible);
         }},
        {"a line no dialogue has: nothing changes, the visible screen redraws",
         [](HandlersTest& t) {
             t.dialogScreen->shown = true;
             t.dialogScreen->current = t.mc->gameCore->gameMap->dialogs->getDialogById("d_keeper");
         },
         "enable_citate", {"c_none", "d_missing"}, "UIDialog.redraw",
         [](HandlersTest& t) {
             EXPECT_FALSE(t.mc->gameCore->gameMap->dialogs->getDialogById("d_keeper")->getCitateById("c_bye")->enabled);
         }},
        {"the rate window's OK opens the review page of the application id, Cancel nothing",
         [](HandlersTest& t) {
             const std::string app = qftest::binaryDir() + "/rate_" + std::to_string(getpid());
             std::filesystem::create_directories(app);
             std::ofstream(app + "/application.xml") << "<application><id>org.quenfell.game</id></application>";
             ExternalUtils::setAppFolder(app);
             // Records the address in place of opening a page.
             t.mc->openStorePage = [&t](const std::string& address) { t.opened.push_back(address); };
         },
         "open_rate_window", {}, "uiAlert.show RATE_DESCRIPTION 1",
         [](HandlersTest& t) {
             EXPECT_TRUE(t.opened.empty());
             // The alert may carry no Cancel handler, and calling an empty std::function throws,
             // hence the test first.
             if (t.alert->cancel) t.alert->cancel();
             EXPECT_TRUE(t.opened.empty());
             ASSERT_TRUE(t.alert->ok);
             t.alert->ok();
             EXPECT_EQ(t.opened, std::vector<std::string>{Constants::RATE_STORE_ADDRESS + "org.quenfell.game"});
             std::filesystem::remove_all(qftest::binaryDir() + "/rate_" + std::to_string(getpid()));
         }},
        {"no application id: OK says so and opens nothing",
         [](HandlersTest& t) {
             t.mc->openStorePage = [&t](const std::string& address) { t.opened.push_back(address); };
         },
         "open_rate_window", {}, "uiAlert.show RATE_DESCRIPTION 1",
         [](HandlersTest& t) {
             // The capture begins just before OK, so the message counted comes from the answer and
             // not from opening the window.
             qftest::LogCapture logged;
             t.alert->ok();
             EXPECT_TRUE(t.opened.empty());
             EXPECT_EQ(logged.count("no usable application id"), 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        opened.clear();
        made = plays = 0;
        shown.reset();
        owner.reset();
        if (c.before) c.before(*this);
        log.calls.clear();
        auto a = action(c.type, c.params);
        if (owner) a->owner = *owner;
        mc->doProcessAction(a);
        EXPECT_EQ(log.joined(), c.calls);
        log.calls.clear();
        if (c.check) c.check(*this);
        Locker::resetActionLocks();
        Locker::resetTouchLocks();
    }
}

// The interface clock is one of the game's globals: a retry or an answer waiting on it
// finds no controller once the game has gone.
TEST_F(HandlersTest, WaitsOnTheInterfaceClockDoNothingOnceTheControllerIsGone) {
    // Holds the clock on its own, because the controller's member goes with it while the clock
    // must still run.
    auto clock = mc->interfaceJuggler;
    // Marks a load as running, so the effect sent next starts to wait and retry on the clock.
    mc->soundQueueLoading = true;
    dispatch("play_sound", {"fx_door.mp3"});
    dispatch("show_tutorial", {"TUT_LAMP", "mc_tutorial"});
    alertText->ok();
    // The menu comes 0.1 s after the call.
    dispatch("show_main_menu");
    // Three waits are open at this point: the sound's retry, the accepted tutorial and the menu.
    // The second that follows is past the menu's 0.1 s, and none of them may reach the destroyed
    // controller.
    mc.reset();
    log.calls.clear();
    clock->advanceTime(1.0);
    EXPECT_FALSE(Variables::showTutorial) << "the held-back tutorial is not shown for a controller that is gone";
    EXPECT_EQ(log.joined(), "");
}
