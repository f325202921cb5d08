// Game saves and the mini-game host on the demo content: what a save writes of the
// controller's state, what a load gives back and where, hostile save files, and a
// mini-game's opening, requests, end and close.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include <pugixml.hpp>

#include "Constants.h"
#include "Core/Dialog.h"
#include "Core/Dialogs.h"
#include "Core/EventEx.h"
#include "Core/ExternalUtils.h"
#include "Core/GlobalVariables.h"
#include "Core/Player.h"
#include "Core/Shop.h"
#include "Core/ShopItem.h"
#include "Core/Time.h"
#include "Core/Variables.h"
#include "game/DemoControllerFixture.h"
#include "mg/MinigameAbstract.h"
#include "platform/anim/Library.h"
#include "platform/util/MainThread.h"
#include "support/TempDir.h"

namespace {

using platform::MainThread;

// Each test gets its own temporary save folder and one active player whose filename makes every
// save land in annsgame01.xml. Tests drive the controller in two ways: run() steps the game clock
// for covers and queued actions, while arrive() and gameRuns() wait for libraries. They then check
// the saved XML, the controller's state, and the records in fired and log.
class SaveLoadTest : public DemoControllerFixture {
protected:
    void SetUp() override {
        setUpDemo({"on_open", "on_complete"});
        // The reset comes before setSaveFolder, so it cannot take away the folder just chosen.
        ExternalUtils::resetForTests();
        ExternalUtils::setSaveFolder(dir / "Quenfell");
        player = std::make_shared<Player>();
        player->name = "Ann";
        player->filename = "annsgame01";
        PlayerManager::instance().addPlayer(player);
        // A save needs an active player: without one saveGame writes no game file, as the
        // frozen-saving test shows.
        player->setActive(true);
        log.calls.clear();
    }
    void TearDown() override {
        ExternalUtils::resetForTests();
        // The shop is a singleton that outlives the test. A worn article left in it would change
        // the hint times of whichever test runs next.
        Shop::instance().items.clear();
        DemoControllerFixture::TearDown();
    }

    // A game exists only once its library has been delivered through the main thread, which
    // stepping the clock does not bring about. Hence the pump, which returns as soon as
    // currentGame() is set and gives false after 20 s of waiting.
    bool gameRuns() {
        return MainThread::pumpUntil([&] { return mc->currentGame() != nullptr; }, std::chrono::milliseconds(20000));
    }
    // A new game in the hall, the tutorial offer declined, the queue idle.
    void newGameInTheHall() {
        // The steps follow the load: 0.55 s passes the switch-over at 0.5 s, arrive() waits for
        // the library, 0.1 s lets the opening script put up the tutorial offer, and 1.7 s outlasts
        // the hall's blocking sound of 1.5 s. Cut one short and the queue is still held when the
        // test body starts.
        mc->openChapter("ch1", "sc_hall");
        run(0.55);
        ASSERT_TRUE(arrive("sc_hall"));
        run(0.1);
        if (alertText->cancel) std::exchange(alertText->cancel, nullptr)();
        run(1.7);
        ASSERT_FALSE(Locker::actionsLocked());
    }
    // The cover takes the first 0.55 s, and only then is the library worth waiting for. A failed
    // ASSERT in a helper like this returns from the helper alone; the calling test carries on.
    void openGame(const std::string& id) {
        mc->processOpenMinigameAction(id);
        run(0.55);
        ASSERT_TRUE(gameRuns());
    }
    // A missing file gives an empty string, which saved() then reports as a failed parse.
    std::string saveText() const {
        std::ifstream f(dir / "Quenfell/annsgame01.xml");
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    // The returned node is a handle into savedDoc. A second call resets that document, so nodes
    // from an earlier call must not be used after it; edits made through the node are in savedDoc
    // and can be written back with ExternalUtils::save.
    pugi::xml_node saved() {
        savedDoc.reset();
        EXPECT_TRUE(savedDoc.load_string(saveText().c_str()));
        return savedDoc.child("data");
    }
    // The main menu's play button on an existing save.
    void load() {
        // With no file the same button would start a new game, and the checks after it would be
        // about the wrong thing. Clearing fired and log next makes what they hold afterwards the
        // work of the load.
        ASSERT_TRUE(ExternalUtils::fileExists("annsgame01.xml"));
        fired.clear();
        log.calls.clear();
        dispatch("action_start_game_pressed");
    }
    ScenePtr scene(const std::string& id) const { return mc->gameCore->getSceneById(id); }
    // The count is set directly on the action, so tests can queue one that is already spent (0) or
    // carries -1.
    static std::shared_ptr<Action> queued(const std::string& type, std::vector<std::string> params, double repeat) {
        auto a = action(type, std::move(params));
        a->repeatCount = repeat;
        return a;
    }

    qftest::TempDir dir{"save-load"};
    std::shared_ptr<Player> player;
    pugi::xml_document savedDoc;
};

}  // namespace

// Five actions are queued and saved, four come back. They return through the scene's "on_open"
// event rather than straight into the queue, so the scene sets itself up before they run.
TEST_F(SaveLoadTest, QueuedActionsComeBackAfterTheScenesOwnOpeningWithTheirCountsAndParameters) {
    newGameInTheHall();
    // Waiting in the queue while actions are held, as during a scene load.
    Locker::lockActions();
    // Seven parameters are more than the five slots a record without a count gets, so the last one
    // survives only if paramCount is written and read. Here paramCount is "7" and index 6 gives
    // "7" back.
    const std::vector<std::string> seven{"1", "2", "3", "4", "5", "6", "7"};
    mc->actionsQueue.add(queued("show_message", {"VAR_CAT_MOOD"}, -1));
    mc->actionsQueue.add(queued("show_message", {"MSG_SPENT"}, 0));
    mc->actionsQueue.add(queued("show_message", seven, 3));
    mc->actionsQueue.add(queued("hide_interface", {}, -1));
    mc->actionsQueue.add(queued("set_sound", {"scene", "sc_hall", "x.mp3"}, 5));
    // The variable changes after the action was queued and before the save. Finding "purring" in
    // the record therefore shows that the name is not resolved when the action is queued.
    GlobalVariables::instance().setVarValue("VAR_CAT_MOOD", "purring");
    mc->saveGame();
    Locker::resetActionLocks();

    auto root = saved();
    ASSERT_TRUE(root);
    EXPECT_STREQ(root.attribute("savedScene").as_string(), "sc_hall");
    EXPECT_STREQ(root.first_child().name(), "vars");
    EXPECT_STREQ(root.child("vars").attribute("scene").as_string(), "sc_hall");
    EXPECT_FALSE(root.attribute("minigame"));
    EXPECT_EQ(player->playingChapter, "ch1");
    struct Row {
        std::string type, repeat, count, param0;
    };
    std::vector<Row> rows;
    // The save can hold set_default_character records besides the actions queued here. They are
    // skipped so that the row numbers match the test's own actions.
    for (auto q : root.children("queueAction"))
        if (std::string(q.attribute("type").as_string()) != "set_default_character")
            rows.push_back({q.attribute("type").as_string(), q.attribute("repeatCount").as_string(),
                            q.attribute("paramCount").as_string(), q.attribute("param0").as_string()});
    // hide_interface leaves no record, so the rows in queue order are the variable message, the
    // spent message, the one with seven parameters and the sound.
    ASSERT_EQ(rows.size(), 4u) << saveText();
    EXPECT_EQ(rows[0].param0, "purring") << "a variable is written as its value";
    EXPECT_EQ(rows[0].repeat, "-1");
    EXPECT_EQ(rows[1].repeat, "0");
    EXPECT_EQ(rows[2].count, "7");
    EXPECT_EQ(rows[3].type, "set_sound");
    // The sound was queued with a count of 5. The record does not keep it, unlike the messages,
    // whose -1 and 0 are written as they stand.
    EXPECT_EQ(rows[3].repeat, "1") << "a sound record runs once";
    EXPECT_EQ(saveText().find("hide_interface"), std::string::npos);

    load();
    // The load itself fires no opening: the chapter's comes with the first scene build.
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(mc->actionsQueue.empty()) << "the old queue is gone";
    // The restored actions are looked up in the event because load() has already put them there,
    // before any scene is built.
    auto onOpen = scene("sc_hall")->events->getEventById("on_open");
    ASSERT_TRUE(onOpen);
    const int n = onOpen->actionsCount();
    ASSERT_GE(n, 9);
    // The scene's own opening actions first, every restored one after them.
    EXPECT_FALSE(onOpen->getAction(0)->isFromSave) << "the scene's own first";
    // Comparing the last own index with the first restored one rules out any mixing. With own
    // actions at 0 to 4 and restored ones from 5 on, 4 < 5 holds; a single own action at 6 would
    // break it. Starting firstRestored at n keeps it valid while none has been found.
    int lastOwn = -1, firstRestored = n;
    for (int i = 0; i < n; ++i) {
        if (!onOpen->getAction(i)->isFromSave) lastOwn = i;
        else firstRestored = std::min(firstRestored, i);
    }
    EXPECT_LT(lastOwn, firstRestored);
    std::vector<std::shared_ptr<Action>> restored;
    for (int i = 0; i < n; ++i)
        if (onOpen->getAction(i)->isFromSave && onOpen->getAction(i)->type != "set_default_character")
            restored.push_back(onOpen->getAction(i));
    ASSERT_EQ(restored.size(), 4u);
    // The count of -1 is turned into a single run on loading, while a spent 0 stays 0 so that the
    // action is not run a second time.
    EXPECT_EQ(restored[0]->repeatCount, 1) << "-1 comes back as 1";
    EXPECT_EQ(restored[0]->getParameter(0), "purring");
    EXPECT_EQ(restored[1]->repeatCount, 0);
    EXPECT_EQ(restored[2]->paramCount(), 7);
    EXPECT_EQ(restored[2]->getParameter(6), "7");
    EXPECT_EQ(restored[3]->repeatCount, 1);
    EXPECT_EQ(restored[3]->paramCount(), 3);

    run(0.55);
    ASSERT_TRUE(arrive("sc_hall"));
    // Entries in fired read as event name, then the id of its owner. The list is exact, so an
    // extra or early opening fails here too.
    EXPECT_EQ(fired, (std::vector<std::string>{"on_open sc_hall", "on_open ch1"})) << "the chapter's once, after";
    run(3);
    // The first check was made right on arrival. This one counts again after 3 s, when the queue
    // has had time to run, to catch a chapter opening that fires late.
    int chapterOpenings = 0;
    for (const auto& f : fired) chapterOpenings += f == "on_open ch1";
    EXPECT_EQ(chapterOpenings, 1);
    // The vector shares ownership of the actions, so their counts can still be read after the
    // queue has dropped them: the first went from 1 to 0, the second never left 0.
    EXPECT_EQ(restored[0]->repeatCount, 0) << "ran once";
    EXPECT_EQ(restored[1]->repeatCount, 0) << "dropped unrun";
}

TEST_F(SaveLoadTest, ARecordWithoutItsCountGivesItsFiveSlots) {
    newGameInTheHall();
    mc->saveGame();
    auto root = saved();
    // This record has no paramCount and skips param1. It must still give five slots, with "x" kept
    // at index 2 and not moved up to fill the gap.
    auto q = root.append_child("queueAction");
    for (auto [name, value] : {std::pair{"id", "old"}, {"fired", "false"}, {"repeatCount", "-1"},
                               {"type", "show_message"}, {"param0", "MSG_OLD"}, {"param2", "x"}})
        q.append_attribute(name).set_value(value);
    auto huge = root.append_child("queueAction");
    huge.append_attribute("type").set_value("show_message");
    huge.append_attribute("repeatCount").set_value("2");
    // A count taken at its word would ask for a billion slots. The record has three attributes in
    // all, type, repeatCount and paramCount, so three is the most the load may give.
    huge.append_attribute("paramCount").set_value("1000000000");
    ASSERT_TRUE(ExternalUtils::save(savedDoc, "annsgame01.xml"));
    load();
    auto onOpen = scene("sc_hall")->events->getEventById("on_open");
    std::shared_ptr<Action> old, big;
    for (const auto& a : *onOpen) {
        if (a->id() == "old") old = a;
        // The oversized record has no id, so it is recognised by its count of 2; isFromSave keeps
        // one of the scene's own actions from matching.
        if (a->isFromSave && a->repeatCount == 2) big = a;
    }
    ASSERT_TRUE(old && big);
    EXPECT_EQ(old->paramCount(), 5);
    EXPECT_EQ(old->getParameter(2), "x");
    EXPECT_LE(big->paramCount(), 3) << "no more slots than the record has attributes";
}

TEST_F(SaveLoadTest, FrozenSavingWritesNothingAndAMissingProfileNoFile) {
    newGameInTheHall();
    // Earlier steps may have written these files. They are deleted first, so that a file found
    // later must come from the save under test.
    for (const char* f : {"annsgame01.xml", "players.xml", "options"}) ExternalUtils::deleteFile(f);
    EngineVars::saveFrozen = true;
    mc->saveGame();
    EXPECT_FALSE(ExternalUtils::fileExists("annsgame01.xml"));
    EXPECT_FALSE(ExternalUtils::fileExists("players.xml"));
    EXPECT_FALSE(ExternalUtils::fileExists("options"));
    // The flag is static and would keep later saves from writing, in this test and in those after
    // it.
    EngineVars::saveFrozen = false;

    player->setActive(false);
    GlobalVariables::instance().setVarValue("VAR_CAT_MOOD", "grumpy");
    mc->saveGame();
    EXPECT_FALSE(ExternalUtils::fileExists("annsgame01.xml"));
    player->setActive(true);
    // The same call with the player active does write the file, which shows that the missing
    // profile was what stopped the one before.
    mc->saveGame();
    EXPECT_TRUE(ExternalUtils::fileExists("annsgame01.xml"));
}

TEST_F(SaveLoadTest, OneRecordPerAnswerLineAndPerSoundChannel) {
    newGameInTheHall();
    // The same answer line is enabled before the first save and disabled before the second. The
    // later state must replace the earlier record, or a load would replay both.
    dispatch("enable_citate", {"c_key", "d_cat"});
    mc->saveGame();
    dispatch("disable_citate", {"c_key", "d_cat"});
    mc->currentChapter->soundChanged = true;
    mc->saveGame();
    // The chapter's sound changes between the second and third save. One record must remain,
    // holding the later asset in param2, the same slot that held x.mp3 in the sound action of the
    // first test.
    mc->currentChapter->soundId = "other.mp3";
    mc->saveGame();
    int citates = 0, sounds = 0;
    for (auto q : saved().children("queueAction")) {
        const std::string type = q.attribute("type").as_string();
        if (type == "enable_citate" || type == "disable_citate") {
            ++citates;
            EXPECT_EQ(type, "disable_citate");
            EXPECT_STREQ(q.attribute("param0").as_string(), "c_key");
        }
        if (type == "set_sound") {
            ++sounds;
            EXPECT_STREQ(q.attribute("param2").as_string(), "other.mp3");
        }
    }
    EXPECT_EQ(citates, 1);
    EXPECT_EQ(sounds, 1);
}

// The save keeps two ids: the view on screen, ss_drawer, in the vars node, and the scene beneath
// it, sc_hall, in savedScene. The load goes by the second, since a subscene needs its parent in
// place.
TEST_F(SaveLoadTest, ASubsceneSaveReopensTheSceneUnderIt) {
    newGameInTheHall();
    mc->processLoadSubscene("ss_drawer");
    ASSERT_EQ(shownId(), "ss_drawer");
    mc->saveGame();
    auto root = saved();
    EXPECT_STREQ(root.child("vars").attribute("scene").as_string(), "ss_drawer");
    EXPECT_STREQ(root.attribute("savedScene").as_string(), "sc_hall");
    load();
    run(0.55);
    EXPECT_TRUE(arrive("sc_hall"));
}

TEST_F(SaveLoadTest, AVisibleDialogueStartsAgainOnceTheSceneHasLoaded) {
    newGameInTheHall();
    dispatch("start_dialog", {"d_cat"});
    ASSERT_TRUE(dialogScreen->visible());
    mc->saveGame();
    EXPECT_STREQ(saved().attribute("currentDialog").as_string(), "d_cat");
    // Hidden before the load, so that a visible dialogue at the end can only have been opened by
    // it.
    dialogScreen->hide();
    load();
    auto dialog = mc->gameCore->gameMap->dialogs->getDialogById("d_cat");
    // The dialogue is not started by the load itself. It waits for the scene, and the 3 s after
    // arrival give the opening scripts time to get to it.
    EXPECT_FALSE(dialog->shown);
    run(0.55);
    ASSERT_TRUE(arrive("sc_hall"));
    run(3);
    EXPECT_TRUE(dialog->shown) << "started again";
    EXPECT_TRUE(dialogScreen->visible());
}

TEST_F(SaveLoadTest, HostileFilesEndInAPlayableGameWithTheFileMovedAside) {
    struct Case {
        const char* name;
        std::string text;
    };
    std::string good;
    {
        newGameInTheHall();
        mc->saveGame();
        good = saveText();
    }
    // The first text is a real save cut in half, so its XML never closes. The others are
    // well-formed and have to be turned down for their size or for what they name or leave out.
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"huge", "<data>" + std::string(5 * 1024 * 1024, ' ') + "</data>"},
        {"unknown chapter", "<data savedScene=\"\"><vars/><chapter id=\"ch_nowhere\"/></data>"},
        {"unknown scene", "<data savedScene=\"sc_nowhere\"><vars/><chapter id=\"ch1\"/></data>"},
        {"no chapter", "<data savedScene=\"sc_hall\"><vars/></data>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ExternalUtils::saveText(c.text, "annsgame01.xml"));
        // A copy moved aside by the previous case would satisfy the check below even if this one
        // moved nothing.
        std::filesystem::remove(dir / "Quenfell/annsgame01.xml.corrupt");
        load();
        EXPECT_FALSE(ExternalUtils::fileExists("annsgame01.xml"));
        EXPECT_TRUE(std::filesystem::exists(dir / "Quenfell/annsgame01.xml.corrupt"));
        EXPECT_NE(log.joined().find("uiAlert.show MESSAGE_SAVE_CORRUPT"), std::string::npos) << log.joined();
        run(0.55);
        EXPECT_TRUE(arrive("sc_hall")) << "a new game in the first scene";
        run(0.2);
        // The new game makes the tutorial offer again. Declining it and waiting out the sound lets
        // the next case start with an idle queue.
        if (alertText->cancel) std::exchange(alertText->cancel, nullptr)();
        run(1.7);
    }
}

TEST_F(SaveLoadTest, AMinigameSaveReopensTheGameAndItsSceneFollowsWithTheChaptersOpening) {
    newGameInTheHall();
    openGame("mg_books");
    mc->saveGame();
    auto root = saved();
    EXPECT_STREQ(root.attribute("minigame").as_string(), "mg_books");
    EXPECT_STREQ(root.attribute("savedScene").as_string(), "sc_hall");
    EXPECT_FALSE(root.child("vars").attribute("scene")) << "no scene view under a game";
    // Passing false closes the game without loading the scene beneath it, so the load that follows
    // starts with neither on screen.
    mc->closeMinigame(false);
    load();
    EXPECT_FALSE(mc->loadingScene) << "the chapter opens without a scene";
    EXPECT_EQ(ingame->hudState, "UI_INGAME_STATE_MINIGAME");
    run(0.55);
    ASSERT_TRUE(gameRuns());
    // No opening has fired yet, because no scene has been built. The chapter's opening waits
    // through the whole game for the scene that follows it.
    EXPECT_TRUE(fired.empty());
    // A skip counts as completion, so "on_complete" comes first and the two openings follow once
    // the hall is built.
    mc->currentGame()->dispatchEventWith(MinigameAbstract::EVT_MINIGAME_SKIP);
    run(0.55);
    ASSERT_TRUE(arrive("sc_hall"));
    EXPECT_EQ(fired, (std::vector<std::string>{"on_complete mg_books", "on_open sc_hall", "on_open ch1"}));
}

TEST_F(SaveLoadTest, OpeningAGameTimelineAndItsRequestsAtTheHeadOfTheQueue) {
    newGameInTheHall();
    // A worn bell shortens only the games' recharge.
    auto bell = std::make_shared<ShopItem>("bell");
    // The two factors differ in sign and size, so taking the quest one for a game would show in
    // the 24000 expected below.
    bell->hint_mg = -0.2;
    bell->hint_quest = 0.5;
    bell->inUse = true;
    Shop::instance().items.add(bell);
    log.calls.clear();
    auto hall = mc->currentSceneMovie();
    mc->processOpenMinigameAction("mg_books");
    EXPECT_FALSE(EngineVars::currentScene) << "at once";
    EXPECT_EQ(mc->currentSceneMovie(), hall) << "the view stays until the cover is up";
    EXPECT_FALSE(Locker::actionsLocked()) << "no action lock while it opens";
    // The second request arrives while the first is still behind its cover. It must neither
    // replace the first nor wait its turn.
    mc->processOpenMinigameAction("mg_rings");
    run(0.55);
    EXPECT_FALSE(mc->currentSceneMovie());
    EXPECT_EQ(mc->savedScene, "sc_hall");
    ASSERT_TRUE(mc->_currentMinigame);
    EXPECT_EQ(mc->_currentMinigame->id(), "mg_books") << "a second opening is ignored";
    ASSERT_TRUE(gameRuns());
    auto game = mc->currentGame();
    // The game is attached twice: to scenePlace so that it is drawn, and to sceneJuggler so that
    // its time advances.
    EXPECT_EQ(game->parent(), mc->scenePlace.get());
    EXPECT_EQ(game->jugglerParent(), mc->sceneJuggler);
    EXPECT_EQ(mc->_currentMinigame->abstractGame, game.get());
    EXPECT_EQ(ingame->hudState, "UI_INGAME_STATE_MINIGAME");
    const std::string calls = log.joined();
    for (const char* call : {"UIHintControl.setCounting", "UIIngame.setInstructionsText", "UIIngame.show"})
        EXPECT_NE(calls.find(call), std::string::npos) << call;
    EXPECT_LT(calls.find("UIHintControl.setCounting"), calls.find("UIIngame.setInstructionsText"));
    // The last word on the recharge is the game's own time, after the scene's.
    ASSERT_NE(calls.rfind("UIIngame.setHintTimeout 24000"), std::string::npos) << calls;
    // rfind takes the last call with the game's time and find the first show of the interface, so
    // the game's time must be set again after the interface appears.
    EXPECT_GT(calls.rfind("UIIngame.setHintTimeout 24000"), calls.find("UIIngame.show")) << calls;
    // The difficulty's request waits at the head for the next pass.
    ASSERT_FALSE(mc->actionsQueue.empty());
    EXPECT_EQ(mc->actionsQueue.head()->type, "set_variable");
    EXPECT_EQ(mc->actionsQueue.head()->getParameter(0), "VAR_ACH_CURRENT_MG_HINT_USED");
    // Two requests in one step: the later one runs first, nothing runs until the tick.
    EventEx sound(MinigameAbstract::ON_ACTION, qx::Value(std::string("play_sound")),
                  std::vector<std::string>{"gen_ho_found_2.mp3"});
    // A request carries the action's type as the event's value and the parameters as a list. Each
    // goes in at the head, so the queue then reads: cat mood, sound, and the older hint variable
    // behind them.
    EventEx variable(MinigameAbstract::ON_ACTION, qx::Value(std::string("set_variable")),
                     std::vector<std::string>{"VAR_CAT_MOOD", "awake"});
    game->dispatchEvent(sound);
    game->dispatchEvent(variable);
    EXPECT_EQ(mc->actionsQueue.head()->type, "set_variable");
    EXPECT_EQ(var("VAR_CAT_MOOD"), "sleepy") << "undrained";
    run(0.1);
    EXPECT_EQ(var("VAR_CAT_MOOD"), "awake");
}

// The three endings share one teardown, which is done before the dispatch returns. They differ in
// what follows: a win or a skip completes the game and returns to the scene, while the main menu
// does neither.
TEST_F(SaveLoadTest, EndingsWinSkipAndTheMainMenu) {
    struct Case {
        const char* name;
        bool fromSubscene;
        std::function<void(SaveLoadTest&)> end;
        bool completes;
    };
    const Case cases[] = {
        {"win", false, [](SaveLoadTest& t) { t.mc->currentGame()->dispatchEventWith(MinigameAbstract::EVT_MINIGAME_WIN); }, true},
        {"skip from a subscene", true,
         [](SaveLoadTest& t) { t.mc->currentGame()->dispatchEventWith(MinigameAbstract::EVT_MINIGAME_SKIP); }, true},
        {"main menu", false, [](SaveLoadTest& t) { t.mc->closeMinigame(false); }, false},
    };
    newGameInTheHall();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset on every pass, so that a "1" left by the previous ending cannot pass for this
        // one's.
        GlobalVariables::instance().setVarValue("VAR_MINIGAMES_HINT_USED", "0");
        const std::string doneBefore = var("VAR_MINIGAMES_DONE");
        if (c.fromSubscene) {
            mc->processLoadSubscene("ss_drawer");
            ASSERT_EQ(shownId(), "ss_drawer");
        }
        openGame("mg_books");
        // A weak pointer lets the test watch the game's lifetime without prolonging it.
        std::weak_ptr<MinigameAbstract> game = mc->currentGame();
        fired.clear();
        c.end(*this);
        EXPECT_FALSE(mc->currentGame());
        EXPECT_FALSE(mc->_currentMinigame);
        EXPECT_FALSE(mc->minigameLibrary);
        EXPECT_EQ(ingame->hudState, "UI_INGAME_STATE_QUEST");
        // The ending is handled inside the game's own dispatch. Freeing the game there would
        // destroy the object whose method is still running, so the controller holds it until
        // later.
        ASSERT_FALSE(game.expired()) << "kept alive past its own dispatch";
        EXPECT_TRUE(game.lock()->isDestroyed);
        EXPECT_FALSE(game.lock()->parent());
        EXPECT_EQ(var("VAR_MINIGAMES_HINT_USED"), c.completes ? "1" : "0");
        if (!c.completes) {
            EXPECT_FALSE(mc->loadingScene) << "no scene for the main menu";
            EXPECT_TRUE(fired.empty());
            // This ending loads no scene, so the test brings the hall back itself for the next
            // pass.
            mc->loadScene("sc_hall");
            run(0.55);
            ASSERT_TRUE(arrive("sc_hall"));
            run(0.5);
            continue;
        }
        run(0.55);
        ASSERT_TRUE(arrive("sc_hall")) << "the scene under the subscene";
        run(0.5);
        ASSERT_FALSE(fired.empty());
        EXPECT_EQ(fired.front(), "on_complete mg_books");
        // The counter grows from pass to pass, so it is compared with its value before this game:
        // exactly one more, after the completion script has run.
        EXPECT_EQ(var("VAR_MINIGAMES_DONE"), std::to_string(std::stoi(doneBefore) + 1));
        // A late end notice changes nothing.
        if (auto g = game.lock()) g->dispatchEventWith(MinigameAbstract::EVT_MINIGAME_WIN);
        EXPECT_EQ(var("VAR_MINIGAMES_DONE"), std::to_string(std::stoi(doneBefore) + 1));
        run(0.1);
        EXPECT_TRUE(game.expired()) << "released after the dispatch";
    }
}

// There are two kinds of failure. A bad id is refused while the hall is still up; a library that
// fails is noticed after the hall is gone, so the saved scene has to be loaded again.
TEST_F(SaveLoadTest, GamesThatCannotOpenLeaveThePlaceOrReturnToIt) {
    newGameInTheHall();
    for (const char* id : {"mg_nowhere", "../mg_books", ""}) {
        SCOPED_TRACE(id);
        mc->processOpenMinigameAction(id);
        run(0.6);
        EXPECT_EQ(shownId(), "sc_hall") << "refused before the cover";
        EXPECT_FALSE(mc->_currentMinigame);
    }
    // A library that fails: back to the saved scene, without "on_complete".
    Constants::EXTERNAL_STORAGE_URL = dir / "empty/";
    mc->processOpenMinigameAction("mg_books");
    run(0.55);
    // The path is put back after the cover is up and the game's library has been asked for, so
    // that the way back can find the hall's own library.
    Constants::EXTERNAL_STORAGE_URL = std::string(QF_BUILD_DIR) + "/assets_external/";
    fired.clear();
    ASSERT_TRUE(MainThread::pumpUntil([&] { return !mc->_currentMinigame; }, std::chrono::milliseconds(20000)));
    run(0.55);
    ASSERT_TRUE(arrive("sc_hall"));
    EXPECT_FALSE(mc->_currentMinigame);
    for (const auto& f : fired) EXPECT_NE(f, "on_complete mg_books");
}

// The parameter gives the order of the two actions: true loads the scene first, false opens the
// game first.
class SaveLoadOrder : public SaveLoadTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SaveLoadOrder, AGameOpenedWithASceneLoadOfTheSameEventOpensOverThatScene) {
    newGameInTheHall();
    // One event loads a scene and opens a game (the library's completion does so), in
    // either order: the game waits for the scene, then covers it; the scene never ends up
    // over the game.
    if (GetParam()) {
        mc->doProcessAction(action("load_scene", {"sc_library"}));
        mc->doProcessAction(action("open_minigame", {"mg_books"}));
    } else {
        mc->doProcessAction(action("open_minigame", {"mg_books"}));
        // The scene load arrives a tenth of a second into the game's opening, well before the
        // switch-over at 0.5 s, so the opening has to give way.
        run(0.1);
        mc->doProcessAction(action("load_scene", {"sc_library"}));
    }
    EXPECT_FALSE(mc->_currentMinigame) << "nothing opens during the load";
    // Two covers run one after the other: the first 0.55 s and the pump bring in the scene, and
    // the second 0.55 s covers it again for the game.
    run(0.55);
    MainThread::pumpUntil([&] { return !mc->loadingScene; }, std::chrono::milliseconds(20000));
    run(0.55);
    ASSERT_TRUE(gameRuns());
    run(0.5);
    EXPECT_FALSE(mc->loadingScene);
    EXPECT_FALSE(mc->currentSceneMovie()) << "the game covers the scene it waited for";
    EXPECT_EQ(mc->savedScene, "sc_library") << "and comes back to it";
    auto game = mc->currentGame();
    ASSERT_TRUE(game);
    ASSERT_GT(mc->scenePlace->numChildren(), 0);
    // Children are drawn in order, so the last one lies over the rest.
    EXPECT_EQ(mc->scenePlace->getChildAt(mc->scenePlace->numChildren() - 1).get(), game.get()) << "on top";
    EXPECT_TRUE(mc->sceneJuggler->contains(game->juggler().get())) << "its clock runs";
}
INSTANTIATE_TEST_SUITE_P(BothOrders, SaveLoadOrder, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "LoadFirst" : "OpenFirst"; });

TEST_F(SaveLoadTest, AfterGameOverTheExitsSaveDoesNotBringTheEndedGameBack) {
    newGameInTheHall();
    mc->saveGame();
    // The file must be there first, or its absence after the end would prove nothing.
    ASSERT_TRUE(ExternalUtils::fileExists("annsgame01.xml"));
    dispatch("game_over");
    run(0.2);
    EXPECT_FALSE(ExternalUtils::fileExists("annsgame01.xml"));
    // Leaving the program saves, but not the game that is over.
    mc->handleAppExit();
    EXPECT_FALSE(ExternalUtils::fileExists("annsgame01.xml")) << "Play must start a new game";
}

// The end takes the profile's game away (its variables, the worn article) at once in the
// players file: the exit's save after the end writes nothing, so a window closed then
// would otherwise leave the finished game's profile on disk.
TEST_F(SaveLoadTest, TheGamesEndReachesThePlayersFileEvenWhenTheWindowIsClosedAfterIt) {
    auto bell = std::make_shared<ShopItem>("bell");
    // Owning and wearing are set separately because the end treats them differently: own survives,
    // inUse is taken back.
    bell->own = true;
    bell->inUse = true;
    player->buyedItems.items.add(bell);
    newGameInTheHall();
    GlobalVariables::instance().setVarValue("VAR_CAT_MOOD", "purring");
    mc->saveGame();
    // The file is read afresh on each call, so the result is what is on disk and not what the
    // player object holds. Missing nodes give null handles, which turn into false and an empty
    // string instead of failing.
    auto profile = [&] {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_file((dir / "Quenfell/players.xml").c_str()));
        const pugi::xml_node p = doc.child("data").child("player");
        const pugi::xml_node si = p.find_child_by_attribute("si", "id", "bell");
        return std::make_tuple(bool(p.find_child_by_attribute("VAR", "name", "VAR_CAT_MOOD")), bool(si),
                               std::string(si.attribute("inUse").as_string()));
    };
    EXPECT_EQ(profile(), std::make_tuple(true, true, std::string("true"))) << "the game's profile";
    dispatch("game_over");
    run(0.2);
    mc->handleAppExit();
    EXPECT_FALSE(ExternalUtils::fileExists("annsgame01.xml"));
    // The text "false" also shows that the attribute is still written; without it the string would
    // be empty.
    EXPECT_EQ(profile(), std::make_tuple(false, true, std::string("false")))
        << "the variables gone, the article kept but taken off";
}
