/*
 * Exercises GameCore against a world read from Config.xml: opening chapters and scenes, lookups by
 * id, use of one item on another, showing and hiding items, and finishing a hidden-object scene.
 * Most tests get the core from world(), fetch scenes and items by id and compare them by pointer.
 * Where notifications matter, a BusRecorder is created before the calls under test and its joined
 * text is compared, so the order of dispatch is checked along with the content. Hint text,
 * difficulty, the partial-load switch and the scene clock are static state that the tests assign
 * directly.
 */
#include <gtest/gtest.h>

#include <memory>

#include "BusRecorder.h"
#include "Core/Dialogs.h"
#include "Core/GameCore.h"
#include "Core/HOScene.h"
#include "WorldFixture.h"

namespace {

class GameCoreTest : public WorldFixture {
protected:
    // The document has to be chosen before the GameCore is constructed: callers look up chapters
    // and scenes as soon as this returns, with no loading step in between.
    std::shared_ptr<GameCore> world() {
        useFile("Config.xml");
        return std::make_shared<GameCore>();
    }
};

TEST_F(GameCoreTest, OpeningFiresOnOpenThenTheAmuletAnnouncements) {
    auto core = world();
    BusRecorder bus;
    auto ch1 = core->gameMap->getChapterById("ch1");
    // Starts as true so that the EXPECT_FALSE below also fails if the hall's on_open never reaches
    // the recorder.
    bool openedDuringOnOpen = true;
    auto hall = core->getSceneById("sc_hall");
    // Samples the flag while the event is being dispatched. Once openScene has returned, wasOpened
    // is true and the order can no longer be seen.
    bus.onEvent = [&](const EventEx& e) {
        if (e.eventId() == "on_open" && e.sender.idable() == hall.get()) openedDuringOnOpen = hall->wasOpened;
    };

    core->openChapter(ch1);
    EXPECT_EQ(Variables::hintMessage, "HINT_TAKE_KEY");
    core->openScene(hall);
    EXPECT_FALSE(openedDuringOnOpen);  // on_open's actions run before wasOpened is set
    EXPECT_TRUE(hall->wasOpened);
    core->openScene(core->getSceneById("sc_library"));
    core->openScene(core->getSceneById("sc_tower"));
    auto drawer = core->getSceneById("ss_drawer");
    core->openSubscene(drawer);
    EXPECT_FALSE(drawer->wasOpened);
    // After the chapter's event comes one group for each of the four openings. A group hides both
    // amulet forms first and then shows at most one: the hall ends with the _inv form, the library
    // with the plain one, the tower and the drawer with neither.
    EXPECT_EQ(bus.joined(),
              "ON_EVENT chapter on_open"
              " | ON_EVENT scene on_open | ON_ACTION - hide_ui_magic_amulet_inv | ON_ACTION - hide_ui_magic_amulet"
              " | ON_ACTION - show_ui_magic_amulet_inv"
              " | ON_EVENT scene on_open | ON_ACTION - hide_ui_magic_amulet_inv | ON_ACTION - hide_ui_magic_amulet"
              " | ON_ACTION - show_ui_magic_amulet"
              " | ON_EVENT scene on_open | ON_ACTION - hide_ui_magic_amulet_inv | ON_ACTION - hide_ui_magic_amulet"
              " | ON_EVENT scene on_open | ON_ACTION - hide_ui_magic_amulet_inv | ON_ACTION - hide_ui_magic_amulet");
    for (const auto& a : bus.actions) {
        ASSERT_EQ(a->paramCount(), 1);
        EXPECT_EQ(a->getParameter(0), "core");
    }

    // A resumed chapter, or one without hints, keeps the hint text.
    Variables::hintMessage = "KEPT";
    // The marker text makes a write visible. Had HINT_TAKE_KEY been left in place, opening ch1
    // could have set it again unnoticed.
    core->openChapter(ch1, false);
    core->openChapter(core->gameMap->getChapterById("ch3"));
    EXPECT_EQ(Variables::hintMessage, "KEPT");
}

TEST_F(GameCoreTest, PartialWorldStartsEmptyAndGrowsByChapter) {
    useFile("Config.xml");
    GameMap::partitialLoad = true;
    GameCore core;
    EXPECT_EQ(core.gameMap->chaptersCount(), 0);
    EXPECT_EQ(core.inventory->itemsCount(), 0);
    EXPECT_EQ(core.currentDialog, nullptr);
    EXPECT_EQ(core.player, "");
    EXPECT_FALSE(core.firstTutorialShown);
    core.gameMap->loadFromXMLAndConfigure("ch2");
    // Level numbers follow the order of loading. With ch2 read first, sc_shore is 0 and sc_hall
    // becomes 1 after the next load, whereas a full load gives sc_hall 0.
    EXPECT_EQ(core.getLevelNo("sc_shore"), 0);  // only read chapters count
    core.gameMap->loadFromXMLAndConfigure("0");
    EXPECT_EQ(core.getLevelNo("sc_hall"), 1);
}

TEST_F(GameCoreTest, LookupsAcrossChapters) {
    auto core = world();
    // Levels run on across chapters and skip subscenes: hall 0, library 1, tower 2, then sc_shore
    // takes 3 and sc_deck 4. A subscene gives -1, just like an unknown id.
    EXPECT_EQ(core->getLevelNo("sc_hall"), 0);
    EXPECT_EQ(core->getLevelNo("sc_library"), 1);
    EXPECT_EQ(core->getLevelNo("sc_tower"), 2);
    EXPECT_EQ(core->getLevelNo("sc_deck"), 4);
    EXPECT_EQ(core->getLevelNo("ss_drawer"), -1);
    EXPECT_EQ(core->getLevelNo("nowhere"), -1);

    // par_spray stands in two chapters: the earlier wins.
    EXPECT_EQ(core->getItemById("par_spray"), core->getSceneById("sc_shore")->getItemById("par_spray"));
    // Difficulty is consulted at the time of the lookup, so the same world gives nullptr and then
    // an item for one id without being read again.
    Variables::difficultNorm = false;
    EXPECT_EQ(core->getItemById("ho_box"), nullptr);  // only in normal mode
    Variables::difficultNorm = true;
    EXPECT_NE(core->getItemById("ho_box"), nullptr);
    EXPECT_EQ(core->getItemById("door_tower")->showOnDifficulty, "hard");

    // getActionById takes no chapter argument; what it finds depends on the current chapter, which
    // therefore has to be set first.
    core->gameMap->setCurrentChapter(core->gameMap->getChapterById("ch1"));
    EXPECT_EQ(core->getActionById("a_open_chest"), core->getSceneById("sc_hall")->getAction("a_open_chest"));
    EXPECT_NE(core->getActionById("a_books_done"), nullptr);  // a mini-game's
    EXPECT_EQ(core->getActionById("a_shell"), nullptr);       // another chapter's scene
    // Game events come first, and their actions keep empty ids.
    EXPECT_EQ(core->getActionById(""), core->gameMap->getChapterById("ch1")->gameEvents->getEvent(0)->getAction(0));
}

TEST_F(GameCoreTest, AllActionsIncludeCitatesButNotHintsOrMiniGames) {
    auto core = world();
    auto all = core->getAllActions();
    auto has = [&](const std::shared_ptr<Action>& a) { return all.getItemIndex(a) >= 0; };
    auto citate = core->gameMap->dialogs->getDialogById("d_cat")->getCitate(0);
    EXPECT_TRUE(has(citate->getAction(0)));
    EXPECT_TRUE(has(core->gameMap->getChapter(0)->gameEvents->getEvent(0)->getAction(0)));
    EXPECT_FALSE(has(core->gameMap->getChapter(0)->getHint(0)->getEvent(0)->getAction(0)));
    EXPECT_FALSE(has(core->gameMap->getMinigameById("mg_books")->events->getEvent(0)->getAction(0)));
    // The chapter's own events lead the list, ahead of game events and dialogue lines.
    EXPECT_EQ(all.getItem(0), core->gameMap->getChapter(0)->events->getEvent(0)->getAction(0));
}

TEST_F(GameCoreTest, ItemUseFiresTheMatchingEventAndYieldsItsResult) {
    auto core = world();
    BusRecorder bus;
    auto hall = core->getSceneById("sc_hall");
    core->gameMap->setCurrentChapter(core->gameMap->getChapterById("ch1"));
    auto chest = hall->getItemById("chest");
    auto key = hall->getItemById("key_floor");
    auto half1 = hall->getItemById("amulet_half1");
    auto half2 = core->getSceneById("ss_drawer")->getItemById("amulet_half2");

    // The chest's first on_interact lists half1, the second the key.
    EXPECT_TRUE(core->canInterractWith(*half1, *chest));
    EXPECT_FALSE(core->canInterractWith(*key, *chest));
    EXPECT_FALSE(core->canInterractWith(*chest, *key));  // no on_interact at all
    auto second = chest->events->getEventForCondition("on_interact", "key_floor");
    EXPECT_TRUE(core->interact(key, chest));
    ASSERT_EQ(bus.events.size(), 1u);
    EXPECT_EQ(bus.events[0], second);  // that very event, not the first on_interact
    // Using the key changes three objects: the event's key flag, true when freshly read, is
    // cleared, the used item stays in hand, and the target is marked found.
    EXPECT_FALSE(second->key);
    EXPECT_TRUE(key->keepInHand);
    EXPECT_TRUE(chest->found);

    EXPECT_EQ(core->getInteractionResultItem(*half2, *half1), hall->getItemById("amulet"));
    EXPECT_EQ(core->getInteractionResultItem(*key, *chest), nullptr);  // no put_item_to_inventory
    EXPECT_EQ(core->getInteractionResultItem(*chest, *key), nullptr);
}

TEST_F(GameCoreTest, ShowHideAndActivateByIdOrInstance) {
    auto core = world();
    BusRecorder bus;
    auto ch1 = core->gameMap->getChapterById("ch1");
    auto hall = core->getSceneById("sc_hall");
    auto library = std::dynamic_pointer_cast<HOScene>(core->getSceneById("sc_library"));

    // Unknown scene: every scene's item of that id or instance changes.
    auto key = hall->getItemById("key_floor");
    // mc_key is the instance name of the item whose id is key_floor. The two differ, so a lookup
    // that confuses them is noticed.
    core->activateDeactivateObject("mc_key", *ch1, false, "no_scene");
    EXPECT_FALSE(key->active());
    core->activateDeactivateObject("mc_key", *ch1, true, "sc_hall");
    EXPECT_TRUE(key->active());
    core->activateDeactivateObject("ho_cup", *ch1, false, "sc_library");
    // Covers all three calls above: the changes to the key send nothing, only the one to a hidden
    // object does.
    EXPECT_EQ(bus.joined(), "ON_UPDATE_UI_HO");

    // hideObject matches the instance name only.
    core->hideObject("key_floor", *ch1);
    EXPECT_TRUE(key->visible);
    core->hideObject("mc_key", *ch1);
    EXPECT_FALSE(key->visible);
    EXPECT_FALSE(key->active());

    // A found hidden object is not shown again.
    auto cup = library->getItemById("ho_cup");
    cup->found = true;
    cup->visible = false;
    core->showHideObject("ho_cup", *ch1, true, "sc_library");
    EXPECT_FALSE(cup->visible);
    // A hidden object of the other set stays hidden where the mode has its kind.
    Variables::difficultNorm = false;
    auto bell = library->getItemById("ho_bell");  // normal set only
    // Giving ho_ring the bell's kind puts that kind into the current mode, so the bell is refused.
    // With the kind set back to "ring" nothing matches, and the same call shows the bell although
    // it belongs to the normal set.
    library->getItemById("ho_ring")->kind = "bell";
    bell->visible = false;
    core->showHideObject("ho_bell", *ch1, true, "sc_library");
    EXPECT_FALSE(bell->visible);
    library->getItemById("ho_ring")->kind = "ring";
    core->showHideObject("ho_bell", *ch1, true, "sc_library");
    EXPECT_TRUE(bell->visible);
    // An item of the other set does not qualify in its own scene; the search goes on.
    auto coin = hall->getItemById("coin_safe");  // normal set only
    core->showHideObject("coin_safe", *ch1, true, "sc_hall");
    EXPECT_FALSE(coin->visible);
    core->showHideObject("mc_drawer", *ch1, true, "");
    EXPECT_TRUE(hall->getItemById("drawer")->visible);
}

TEST_F(GameCoreTest, CompletingAHiddenObjectSceneFindsEveryItem) {
    auto core = world();
    BusRecorder bus;
    // The clock must exist before completeScene, because on_ho_done is scheduled on it instead of
    // being sent at once: the recorder is still empty after the call and fills when time advances.
    EngineVars::sceneJuggler = std::make_shared<platform::AnimationClock>();
    auto library = std::dynamic_pointer_cast<HOScene>(core->getSceneById("sc_library"));
    core->completeScene(library);
    EXPECT_EQ(library->foundCount, library->getItemsForScene(false).count());
    EXPECT_TRUE(library->isAllHOItemsFound());
    EXPECT_TRUE(bus.lines.empty());
    EngineVars::sceneJuggler->advanceTime(2);
    EXPECT_EQ(bus.joined(), "ON_EVENT scene on_ho_done");
    // The clock is static, so it is dropped here to keep it out of later tests.
    EngineVars::sceneJuggler.reset();
}

}  // namespace
