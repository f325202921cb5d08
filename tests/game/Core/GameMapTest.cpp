/*
 * Reads story documents into a GameMap and checks both the attributes taken over and what reading
 * derives from them, such as default cursors, added click actions, hidden animation items and
 * generated action ids. Most tests take a finished map from story() and pick scenes out of it with
 * scene(). Tests on partial loading or odd input choose a document with useFile and build the
 * GameMap themselves, and there the document and the partitialLoad flag must be set before
 * construction. Subtitle sets and particles are kept in EngineVars, outside the map, so they
 * outlast a single GameMap.
 */
#include <gtest/gtest.h>

#include <set>

#include "Core/Action.h"
#include "Core/Dialogs.h"
#include "Core/GameEvent.h"
#include "Core/HOScene.h"
#include "Core/InteractiveItem.h"
#include "Core/SceneItemCharacter.h"
#include "Core/SubtitleItem.h"
#include "Tracer.h"
#include "mg/MinigameAbstract.h"
#include "WorldFixture.h"

namespace {

class GameMapTest : public WorldFixture {};

TEST_F(GameMapTest, ReadsEveryChapterAndOnlyTheFirstOfSingleElements) {
    auto map = story();
    // Asserted because the chapters fetched by index below are dereferenced at once.
    ASSERT_EQ(map->chaptersCount(), 3);
    EXPECT_EQ(map->getChapter(0)->id(), "ch1");
    EXPECT_EQ(map->getChapter(2)->id(), "ch3");
    auto ch1 = map->getChapter(0);
    EXPECT_EQ(ch1->soundId, "ch1_theme.mp3");
    EXPECT_EQ(ch1->diarychapter, "dc_house");
    EXPECT_EQ(ch1->date, "D_CH1_DATE");
    EXPECT_EQ(ch1->period, "D_CH1_PERIOD");
    EXPECT_EQ(ch1->name, "CH1_NAME");
    EXPECT_EQ(ch1->scenesCount(), 5);

    // Second events / gameEvents / dialogs / pedia elements are not read.
    EXPECT_EQ(actionTypes(*ch1->events->getEventById("on_open")),
              "load_cutscene_movie,show_new_task,set_default_character");
    EXPECT_EQ(ch1->gameEvents->eventsCount(), 3);
    EXPECT_EQ(map->dialogs->count(), 1);
    EXPECT_EQ(map->pedia->categoriesCount(), 2);
    EXPECT_EQ(actionTypes(*scene(*map, "sc_hall")->events->getEventById("on_open")),
              "show_message,play_animation,play_animation,goto_and_play");

    // Mini-games are held by the map and not by a chapter, so the index runs over the whole story
    // in reading order. Loading ch1 alone gives two of these four.
    ASSERT_EQ(map->minigamesCount(), 4);
    EXPECT_EQ(map->getMinigame(0)->id(), "mg_books");
    EXPECT_EQ(map->getMinigame(0)->instructions, "INSTRUCT_MINIGAME_BOOKS");
    EXPECT_EQ(map->getMinigame(0)->source, "books");
    EXPECT_EQ(map->getMinigame(0)->scene, "sc_library");
    EXPECT_EQ(map->getMinigame(3)->id(), "mg_labyrinth");
    EXPECT_EQ(actionTypes(*map->getMinigame(0)->events->getEventById("on_complete")),
              "show_diary_item,set_variable,show_diary_item,load_scene");
}

TEST_F(GameMapTest, SceneAttributes) {
    auto map = story();
    auto hall = scene(*map, "sc_hall");
    EXPECT_EQ(hall->type, "quest");
    EXPECT_EQ(hall->soundId, "hall_ambience.mp3");
    EXPECT_EQ(hall->name, "SC_HALL_NAME");
    EXPECT_EQ(hall->amulet_state, "inventory");
    EXPECT_EQ(hall->source, "hall");
    EXPECT_TRUE(hall->showContour);
    // The scene's type decides the class that is created: a quest scene is no HOScene, while the
    // cast of the library further down succeeds.
    EXPECT_EQ(std::dynamic_pointer_cast<HOScene>(hall), nullptr);

    auto drawer = scene(*map, "ss_drawer");
    EXPECT_EQ(drawer->frame, "mc_subscene_bg_wood");
    EXPECT_EQ(drawer->source, "ss_drawer");  // a subscene without a source takes its id
    // The fallback to the id is for subscenes only. The tower is a quest scene and keeps an empty
    // source.
    EXPECT_EQ(scene(*map, "sc_tower")->source, "");

    auto library = scene(*map, "sc_library");
    EXPECT_NE(std::dynamic_pointer_cast<HOScene>(library), nullptr);
    EXPECT_FALSE(library->showContour);
    EXPECT_EQ(library->amulet_state, "ui");
}

// One table row: scene and id locate an item, and the fields from type onward are what it must
// hold after reading. The id may also be an instance name.
struct ItemCase {
    const char* scene;
    const char* id;
    const char* type;
    bool active;
    bool visible;
    bool casualHintShow;
    const char* cursor;
};

TEST_F(GameMapTest, ItemTypeRulesActivityVisibilityHintsAndCursors) {
    // The rows show defaults that depend on the type. Each active_area and info_area is active but
    // not visible, since it only marks a place to click, while the animation, particle, character
    // and background rows are visible but not active. All active_area rows end up with
    // i_cursor_look; the window shows that an info_area can have another cursor.
    const ItemCase cases[] = {
        {"sc_hall", "key_floor", "standart_inventory", true, true, true, ""},
        {"sc_hall", "chest", "clickable_item", true, true, true, "i_cursor_hand"},
        {"sc_hall", "amulet_half1", "standart_inventory", false, true, false, ""},
        {"sc_hall", "amulet", "inventory_item", false, false, false, "i_cursor_question"},
        {"sc_hall", "drawer", "active_area", true, false, false, "i_cursor_look"},
        {"sc_hall", "door_library", "active_area", true, false, false, "i_cursor_look"},
        {"sc_hall", "cat", "character", false, true, false, ""},
        {"sc_hall", "safe", "", false, true, false, "i_cursor_safe"},
        {"sc_hall", "ghost_box", "", true, true, false, ""},
        {"sc_hall", "candle", "background_animation", false, true, false, ""},
        {"sc_hall", "par_dust", "particle", false, true, false, ""},
        {"sc_hall", "painting", "info_area", true, false, false, "i_cursor_look"},
        {"sc_hall", "window", "info_area", true, false, false, "i_cursor_window"},
        {"sc_hall", "rug", "active_area", true, false, false, "i_cursor_look"},
        {"sc_hall", "vase", "clickable_item", false, true, true, ""},  // "yes" is no flag
        {"sc_hall", "lamp", "interactive", true, true, false, "i_cursor_question"},
        {"sc_hall", "hall_back", "active_to_scene_back", false, true, false, ""},
        {"sc_hall", "stool", "draggable", false, false, true, ""},
        {"sc_library", "ho_cup", "hiddenobject", true, true, true, "i_cursor_standard"},
        {"sc_library", "library_exit", "active_area", true, false, true, "i_cursor_look"},
        {"ss_drawer", "drawer_lid", "animation", false, true, false, ""},
        {"sc_tower", "tower_wall", "BACKGROUND", false, true, false, ""},
    };
    auto map = story();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The row's id is tried as an instance name first and as an id second. key_floor needs the
        // second lookup, its instance being mc_key.
        auto item = scene(*map, c.scene)->getItemByInstance(c.id);
        if (!item) item = scene(*map, c.scene)->getItemByIdAndDifficulty(c.id, false);
        // Ends the whole test and not just this row, because the checks below dereference the
        // item.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->type, c.type);
        EXPECT_EQ(item->active(), c.active);
        EXPECT_EQ(item->visible, c.visible);
        EXPECT_EQ(item->casualHintShow, c.casualHintShow);
        EXPECT_EQ(item->cursor, c.cursor);
    }
}

TEST_F(GameMapTest, ItemAttributeConversions) {
    auto map = story();
    auto hall = scene(*map, "sc_hall");

    auto key = hall->getItemById("key_floor");
    EXPECT_EQ(key->instance, "mc_key");
    EXPECT_EQ(key->name, "ITEM_KEY");
    EXPECT_EQ(key->description, "ITEM_KEY_DESC");
    EXPECT_EQ(key->onTakeMsg, "MSG_KEY_TAKEN");
    EXPECT_FALSE(key->removeDuplicate);
    EXPECT_TRUE(key->dualDifficulty);
    EXPECT_FALSE(key->difficulty_norm);  // the mode in force while reading
    // 1366 and -1 are also what the bad-numbers test finds for attributes that cannot be read.
    // They are defaults, so an alpha of -1 means that none was given.
    EXPECT_EQ(key->width, 1366);
    EXPECT_EQ(key->height, 768);
    EXPECT_EQ(key->alpha, -1);

    EXPECT_EQ(hall->getItemById("amulet_half1")->containerId, "chest");
    EXPECT_TRUE(hall->getItemById("amulet")->hiddenForAmulet);
    EXPECT_TRUE(hall->getItemById("chest")->hoGlintShow);
    EXPECT_TRUE(hall->getItemById("chest")->removeDuplicate);
    EXPECT_TRUE(hall->getItemById("lamp")->isHidden);
    EXPECT_EQ(hall->getItemById("drawer")->target, "ss_drawer");
    EXPECT_EQ(hall->getItemById("painting")->message, "MSG_PAINTING");

    auto blackout = hall->getItemById("blackout");
    EXPECT_EQ(blackout->instance, "blackout");  // empty instance gives the id
    EXPECT_TRUE(blackout->isDynamic);           // "false" is a present value
    EXPECT_EQ(blackout->putUnder, "mc_key");
    EXPECT_EQ(blackout->width, 683);
    // The 0x prefix makes the number hexadecimal: 1 * 256 + 8 * 16 = 384.
    EXPECT_EQ(blackout->height, 384);  // 0x180
    EXPECT_EQ(blackout->alpha, 0.75);

    auto candle = hall->getItemById("candle");
    EXPECT_EQ(candle->framerate, 12);
    EXPECT_EQ(candle->repeatDelayFrom, 2.5);
    EXPECT_EQ(candle->repeatDelayTo, 6);
    auto pendulum = hall->getItemById("clock_pendulum");
    // The second value may be smaller than the first, here 4 and 0, so code that uses the range
    // must not take From <= To for granted.
    EXPECT_EQ(pendulum->repeatDelayFrom, 4);
    EXPECT_EQ(pendulum->repeatDelayTo, 0);

    auto coin = hall->getItemById("coin_safe");
    // The counterpart to the key above: dualDifficulty is off, so difficulty_norm ties the coin to
    // the normal set. For the key the same field merely records the mode during reading.
    EXPECT_TRUE(coin->difficulty_norm);
    EXPECT_FALSE(coin->dualDifficulty);

    // Two doors share one id; the difficulty picks one.
    auto hard = hall->getItemByIdAndDifficulty("door_tower", true);
    auto easy = hall->getItemByIdAndDifficulty("door_tower", false);
    EXPECT_EQ(hard->showOnDifficulty, "hard");
    EXPECT_FALSE(hard->active());
    EXPECT_EQ(easy->showOnDifficulty, "easy");
    EXPECT_EQ(easy->cursor, "i_cursor_door");

    auto cat = std::dynamic_pointer_cast<SceneItemCharacter>(hall->getItemById("cat"));
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->anchor, "3");
    EXPECT_EQ(std::dynamic_pointer_cast<SceneItemCharacter>(hall->getItemById("cat_tail"))->anchor, "");

    auto library = std::dynamic_pointer_cast<HOScene>(scene(*map, "sc_library"));
    auto shell = library->getItemById("ho_shell");
    // Only the length and the difference from another kind are checked, which keeps the test
    // independent of the text itself.
    EXPECT_EQ(shell->kind.size(), 10u);  // a group of its own
    EXPECT_NE(shell->kind, library->getItemById("ho_cup")->kind);
    EXPECT_EQ(library->getItemById("ho_key2")->instance, "mc_key2");
    EXPECT_EQ(library->getItemById("ho_feather")->showOnDifficulty, "easy");
}

TEST_F(GameMapTest, InteractiveObjectsAreMadeByClassName) {
    // The log buffer is shared and keeps growing, so its length is noted first. The search below
    // starts there and cannot be satisfied by a message from earlier.
    const auto before = Tracer::buffer().size();
    auto map = story();
    auto hall = scene(*map, "sc_hall");
    auto safe = std::dynamic_pointer_cast<InteractiveItem>(hall->getItemById("safe"));
    ASSERT_NE(safe, nullptr);
    EXPECT_EQ(safe->className, "InteractiveGlassSafe");
    EXPECT_NE(safe->object(), nullptr);
    // Reading only creates the object. Initialization is a separate step that has not happened
    // yet.
    EXPECT_FALSE(safe->initialized);
    EXPECT_EQ(safe->saveData->data, "");

    auto ghost = std::dynamic_pointer_cast<InteractiveItem>(hall->getItemById("ghost_box"));
    ASSERT_NE(ghost, nullptr);
    // The item itself still enters the scene when its object cannot be made. The failure is
    // logged, reading goes on, and users of object() have to allow for null.
    EXPECT_EQ(ghost->object(), nullptr);
    EXPECT_NE(Tracer::buffer().find("-----------------EXCEPTION INTERACTIVE!!!", before), std::string::npos);

    for (const char* id : {"tower_puzzle", "eyes", "floaters"})
        EXPECT_NE(std::dynamic_pointer_cast<InteractiveItem>(scene(*map, "sc_tower")->getItemById(id))->object(),
                  nullptr)
            << id;
}

TEST_F(GameMapTest, DerivedActionsAndTheirOrder) {
    auto map = story();
    auto hall = scene(*map, "sc_hall");
    auto onClick = [&](const char* id) { return hall->getItemById(id)->events->getEventById("on_click"); };

    // The drawer's target adds a load action behind the actions that were already there, so the
    // sound and the variable come before the change of scene. The kind of target decides the type:
    // a subscene gives load_subscene, the library gives load_scene.
    EXPECT_EQ(actionTypes(*onClick("drawer")), "set_variable,play_sound,load_subscene");
    EXPECT_EQ(onClick("drawer")->getAction(2)->getParameter(0), "ss_drawer");
    EXPECT_EQ(actionTypes(*onClick("door_library")), "load_scene");
    EXPECT_EQ(onClick("door_library")->getAction(0)->getParameter(0), "sc_library");
    EXPECT_EQ(actionTypes(*onClick("key_floor")), "put_item_to_inventory,show_new_task");
    // Unlike the load and message actions, the pick-up goes to the front, and the item's own id is
    // its parameter.
    EXPECT_EQ(onClick("key_floor")->getAction(0)->getParameter(0), "key_floor");
    EXPECT_EQ(actionTypes(*onClick("window")), "play_sound,show_message");
    EXPECT_EQ(onClick("window")->getAction(1)->getParameter(0), "MSG_WINDOW");
    EXPECT_EQ(actionTypes(*onClick("painting")), "show_message");
    // Only the first on_click gets the derived action; the second events block is not read.
    EXPECT_EQ(hall->getItemById("key_floor")->events->eventsCount(), 1);

    // Compound actions take their place, clause by clause; their own id goes with them.
    auto combine = hall->getItemById("amulet_half1")->events->getEventById("on_interact");
    EXPECT_EQ(actionTypes(*combine), "remove_from_inventory,remove_from_inventory,put_item_to_inventory,show_message");
    EXPECT_EQ(hall->getAction("a_combine"), nullptr);
    auto safe = hall->getItemById("safe")->events->getEventById("ON_PASSWORD_CORRECT");
    // The middle action has no type, which is what an empty clause in a compound text yields. It
    // keeps its place in the list.
    EXPECT_EQ(actionTypes(*safe), "play_sound,,show_object");
    // A sub-action has as many parameters as words after its type, here one. An action read from
    // an element has five.
    EXPECT_EQ(safe->getAction(0)->paramCount(), 1);
    EXPECT_EQ(safe->getAction(0)->getParameter(0), "fx_safe_open.mp3");
}

TEST_F(GameMapTest, AnimationPassAddsHiddenItemsForUnnamedAnimations) {
    auto map = story();
    auto hall = scene(*map, "sc_hall");
    // Counted by hand because getItemByInstance returns a single item and would not reveal a
    // duplicate.
    int tails = 0;
    for (const auto& it : hall->items) tails += it->instance == "cat_tail_wag";
    EXPECT_EQ(tails, 1);  // the second action finds the first one's item
    // The added item takes the animation's name as both id and instance. It is inactive and
    // invisible, so adding it does not change how the scene looks.
    auto tail = hall->getItemByInstance("cat_tail_wag");
    EXPECT_EQ(tail->id(), "cat_tail_wag");
    EXPECT_EQ(tail->type, "animation");
    EXPECT_FALSE(tail->active());
    EXPECT_FALSE(tail->visible);
    EXPECT_NE(hall->getItemByInstance("chest_open"), nullptr);  // from an item's event
    // "candle" is named by an item already; the drawer's lid too.
    int candles = 0;
    for (const auto& it : hall->items) candles += it->instance == "candle";
    EXPECT_EQ(candles, 1);
    // An item added by mistake for the lid would raise this count to three.
    EXPECT_EQ(scene(*map, "ss_drawer")->itemsCount(), 2);
    EXPECT_NE(scene(*map, "sc_tower")->getItemByInstance("tower_fall.flv"), nullptr);
}

TEST_F(GameMapTest, ActionIdPassCoversChapterSceneAndItemEventsOnly) {
    auto map = story();
    auto ch1 = map->getChapter(0);
    // Serves as a plain container here: the chapter, its scenes and their items all put their
    // actions into it, so that ids can be compared across the whole chapter.
    GameEvent all;
    ch1->getAllSimpleActions(all);
    for (int s = 0; s < ch1->scenesCount(); ++s) {
        ch1->getScene(s)->getAllSimpleActions(all);
        for (const auto& it : ch1->getScene(s)->items) it->getAllSimpleActions(all);
    }
    std::set<std::string> ids;
    for (int i = 0; i < all.actionsCount(); ++i) {
        const auto& id = all.getAction(i)->id();
        ASSERT_FALSE(id.empty());
        ids.insert(id);
    }
    // A set drops repeats, so equal sizes mean that no two actions share an id.
    EXPECT_EQ(ids.size(), std::size_t(all.actionsCount()));
    EXPECT_NE(scene(*map, "sc_hall")->getAction("a_take_key"), nullptr);  // given ids stay

    // Actions of game events, hints and mini-games are left out of the pass. Without a given id
    // they keep an empty one and cannot be told apart by id.
    EXPECT_EQ(ch1->gameEvents->getEventById("ge_amulet")->getAction(0)->id(), "");
    EXPECT_EQ(ch1->getHint(0)->getEventById("on_use_hint")->getAction(0)->id(), "");
    EXPECT_EQ(map->getMinigameById("mg_books")->events->getEvent(0)->getAction(1)->id(), "");

    // A second map gives fresh ids.
    auto again = story();
    // Both maps come from the same story, yet the same action has another id in each. A generated
    // id is therefore no use as a key that must survive a reload.
    EXPECT_NE(scene(*again, "sc_hall")->getItemById("drawer")->events->getEvent(0)->getAction(0)->id(),
              scene(*map, "sc_hall")->getItemById("drawer")->events->getEvent(0)->getAction(0)->id());
}

TEST_F(GameMapTest, EventsConditionsAndFlags) {
    auto map = story();
    auto ch1 = map->getChapter(0);
    auto chest = scene(*map, "sc_hall")->getItemById("chest");
    // Looked up by condition because getEventById would return the first on_interact, whose
    // keepInHand is false.
    auto second = chest->events->getEventForCondition("on_interact", "key_floor");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->key);
    EXPECT_TRUE(second->keepInHand);
    EXPECT_EQ(second->conditions.count(), 2);
    EXPECT_EQ(second->conditions.itemAt(1), "key_spare");
    EXPECT_FALSE(chest->events->getEventById("on_interact")->keepInHand);

    auto amulet = ch1->gameEvents->getEventById("ge_amulet");
    EXPECT_TRUE(amulet->key);  // "1"
    EXPECT_FALSE(amulet->random);
    EXPECT_EQ(amulet->conditions.count(), 3);
    auto purr = ch1->gameEvents->getEventById("ge_cat_purr");
    EXPECT_TRUE(purr->random);
    // A count of zero is therefore no reliable sign of an event without conditions: here the count
    // is 1 and the entry is empty.
    ASSERT_EQ(purr->conditions.count(), 1);
    EXPECT_EQ(purr->conditions.itemAt(0), "");  // an empty condition is still an entry
    EXPECT_TRUE(scene(*map, "sc_tower")->events->getEventById("on_open")->random);
}

TEST_F(GameMapTest, ReadActionAttributes) {
    auto map = story();
    auto hall = scene(*map, "sc_hall");
    auto open = hall->getAction("a_open_chest");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->type, "set_variable");
    EXPECT_TRUE(open->blocker);
    EXPECT_EQ(open->delay, 500);
    EXPECT_EQ(open->repeatCount, -1);
    // Reading an element always gives five parameters, unused ones being empty, as the bare action
    // below confirms. The count does not tell how many were written.
    EXPECT_EQ(open->paramCount(), 5);

    auto wrong = hall->getItemById("chest")->events->getEventById("on_interact_wrong")->getAction(0);
    EXPECT_EQ(wrong->probability, 0.5);

    auto welcome = hall->events->getEventById("on_open")->getAction(0);
    EXPECT_EQ(welcome->repeatCount, 1);
    // The text is kept beside the parsed list, so both have to be filled when an action is read.
    EXPECT_EQ(welcome->szConditions, "VAR_CAT_MOOD = sleepy");
    EXPECT_EQ(welcome->conditions.size(), 1u);

    auto tower = scene(*map, "sc_tower");
    auto rings = tower->getItemById("door_rings")->events->getEventById("on_click");
    EXPECT_EQ(rings->getAction(0)->type, "mg");  // short names stay until the action runs
    EXPECT_EQ(rings->getAction(0)->targetChapter, "ch1");
    EXPECT_FALSE(rings->getAction(1)->enabled);
    EXPECT_EQ(rings->getAction(1)->targetScene, "");

    // type and conditions are joined with those of elements inside the action.
    auto bell = tower->getItemById("bell_rope")->events->getEventById("on_click")->getAction(0);
    EXPECT_EQ(bell->type, "play_sound");
    EXPECT_EQ(bell->szConditions, "VAR_CAT_MOOD = awake");
    EXPECT_EQ(bell->conditions.size(), 1u);

    // Hint actions run once, whatever the script says.
    auto hint = map->getChapter(0)->getHint(0);
    // A repeat count that is not given is otherwise -1, as for a_open_chest above.
    EXPECT_EQ(hint->getEventById("on_set_hint_text")->getAction(0)->repeatCount, 1);

    pugi::xml_document doc;
    doc.load_string("<action/>");
    auto bare = GameMap::readAction(doc.first_child());
    EXPECT_EQ(bare->id(), "");
    EXPECT_EQ(bare->type, "");
    EXPECT_TRUE(bare->enabled);
    EXPECT_TRUE(bare->conditions.empty());
    EXPECT_EQ(bare->szConditions, "");
    EXPECT_EQ(bare->repeatCount, -1);
    EXPECT_EQ(bare->probability, 1);
    EXPECT_EQ(bare->delay, -1);
    EXPECT_FALSE(bare->blocker);
    EXPECT_EQ(bare->targetChapter, "");
    ASSERT_EQ(bare->paramCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(bare->getParameter(i), "");

    // Descendants join in document order, however deep the document nests them.
    std::string deep = "<action type='a'><x type='b'><y type='c'/></x>";
    // A reader that called itself once per level could run out of stack at this depth. The
    // expected "abcde" also checks the order: a from the action, b and c from x and y, d from the
    // bottom of the nest, and e from z, which follows after all the closing tags.
    for (int i = 0; i < 200000; ++i) deep += "<n>";
    deep += "<n type='d'/>";
    for (int i = 0; i < 200000; ++i) deep += "</n>";
    deep += "<z type='e'/></action>";
    ASSERT_TRUE(doc.load_string(deep.c_str()));
    EXPECT_EQ(GameMap::readAction(doc.first_child())->type, "abcde");
}

// Dialogue lines read their actions through the action record's own reader; both
// readers must give the same action for the same element.
TEST_F(GameMapTest, BothActionReadersAgree) {
    // Reading the story first makes its variables known. Clauses that name unknown variables are
    // dropped, so without it both condition lists would be empty and would agree without proving
    // anything.
    auto map = story();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<e>
        <action/>
        <action id="a1" type="snd" enabled="0" repeatCount=" 3 " probability="0.5" delay="0x10" blocker="true"
                target_chapter="ch2" conditions="VAR_CAT_MOOD = sleepy" param0="VAR_CAT_MOOD" param4="p4"/>
        <action type="show" repeatCount="many" probability="" delay="soon" blocker="" enabled="yes">
            <inner type="_object" conditions="VAR_CHEST_OPEN more 0"><deeper conditions=";VAR_NOBODY = 1"/></inner>
        </action>
    </e>)"));
    // The three elements cover a bare action, one with readable values in unusual forms, such as "
    // 3 " and 0x10, and one with unreadable numbers whose type and conditions are spread over
    // nested elements.
    for (auto element : doc.child("e").children("action")) {
        auto a = GameMap::readAction(element);
        auto b = Action::readFromXML(element);
        SCOPED_TRACE(a->type);
        EXPECT_EQ(a->id(), b->id());
        EXPECT_EQ(a->type, b->type);
        EXPECT_EQ(a->enabled, b->enabled);
        EXPECT_EQ(a->szConditions, b->szConditions);
        EXPECT_EQ(a->conditions.size(), b->conditions.size());
        EXPECT_EQ(a->repeatCount, b->repeatCount);
        EXPECT_EQ(a->probability, b->probability);
        EXPECT_EQ(a->delay, b->delay);
        EXPECT_EQ(a->blocker, b->blocker);
        EXPECT_EQ(a->targetChapter, b->targetChapter);
        EXPECT_EQ(a->targetScene, b->targetScene);
        ASSERT_EQ(a->paramCount(), b->paramCount());
        // Compares the stored text. getParameter puts a variable's value in place of its name, so
        // param0 could look equal there although the two readers had stored different things.
        for (int i = 0; i < a->paramCount(); ++i) EXPECT_EQ(a->rawParameter(i), b->rawParameter(i));
    }
}

TEST_F(GameMapTest, ParseConditionsKeepsClausesThatNameVariables) {
    auto map = story();
    // A clause is a name, an operator and a value separated by spaces, and further words are
    // dropped: "more= 1 extra words" keeps only "more= 1". A clause with an unknown variable
    // disappears without affecting its neighbours. A lone name is kept with an empty operator and
    // value, which is why that expectation ends in two spaces.
    struct Case {
        const char* text;
        std::vector<std::string> expected;  // "NAME OP VALUE" per kept clause
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"VAR_CAT_MOOD = sleepy", {"VAR_CAT_MOOD = sleepy"}},
        {"VAR_CAT_MOOD=sleepy", {}},  // one word: no such variable
        {"VAR_MINIGAMES_DONE more= 1 extra words; VAR_NOBODY = 1 ;VAR_CAT_MOOD ! VAR_TOWER_DOOR",
         {"VAR_MINIGAMES_DONE more= 1", "VAR_CAT_MOOD ! VAR_TOWER_DOOR"}},
        {"  VAR_CHEST_OPEN   less=   2  ;", {"VAR_CHEST_OPEN less= 2"}},
        {"VAR_CHEST_OPEN", {"VAR_CHEST_OPEN  "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Action action;
        GameMap::parseConditions(c.text, action);
        ASSERT_EQ(action.conditions.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const auto& e = action.conditions[i];
            EXPECT_EQ(e.variable->id() + " " + e.op + " " + e.value->value(), c.expected[i]);
        }
        EXPECT_EQ(action.szConditions, "");  // the callers keep the text
    }
}

TEST_F(GameMapTest, DiaryRecordsFromReadActions) {
    auto map = story();
    std::vector<std::string> got;
    for (int i = 0; i < map->diary->itemsCount(); ++i)
        got.push_back(map->diary->getItem(i)->id + "@" + map->diary->getItem(i)->chapter);
    // Mini-games, chapter events, game events, then scenes; compounds register nothing.
    const std::vector<std::string> expected = {"d_books_done@dc_house", "d_rings_done@dc_house", "d_amulet@dc_house",
                                               "d_two_halves@dc_house", "d_half1@dc_house",    "d_frog_done@dc_shore",
                                               "d_shore@dc_shore",      "d_shell@dc_shore"};
    // The sequence starts anew with each chapter: first five records for dc_house, then three for
    // dc_shore. Partial loading gives the same five for ch1 and three for ch2.
    EXPECT_EQ(got, expected);
    // Reading only registers a record; it is not visible yet.
    EXPECT_FALSE(map->diary->getItem(0)->visible);
}

TEST_F(GameMapTest, EncyclopediaDialoguesAndSubtitles) {
    // Sets read before the document (from the start-up document) win a lookup.
    pugi::xml_document init;
    // The id "intro" is used by the story as well, so the lookup below has two candidates and
    // shows which one wins.
    init.load_string("<init><videosubtitles><subtitleset id='intro'><subtitle text='INIT_LINE'/></subtitleset>"
                     "</videosubtitles></init>");
    GameMap::loadTitles(init);

    auto map = story();
    auto house = map->pedia->getCategoryById("pc_house");
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->name, "P_CAT_HOUSE");
    auto amulet = house->getArticleById("pa_amulet");
    EXPECT_EQ(amulet->text, "P_AMULET_TEXT");
    EXPECT_EQ(amulet->name, "P_AMULET");
    EXPECT_EQ(amulet->imageId, "pedia_amulet");
    EXPECT_TRUE(amulet->enabled);
    EXPECT_FALSE(house->getArticleById("pa_chest")->enabled);  // only "true" enables
    EXPECT_FALSE(map->pedia->isCategoryEnabledById("pc_tower"));

    ASSERT_NE(map->dialogs->getDialogById("d_cat"), nullptr);
    EXPECT_EQ(map->dialogs->getDialogById("d_ignored"), nullptr);

    // Sets with the same id are not merged. The three are the start-up intro, the document's own
    // intro at index 1, and tower_fall.
    ASSERT_EQ(EngineVars::subtitlesSets->count(), 3);
    EXPECT_EQ(GameMap::getSubtitlesSetById("intro")->params.at(0)->text, "INIT_LINE");
    auto docIntro = EngineVars::subtitlesSets->getItem(1);
    ASSERT_EQ(docIntro->params.size(), 2u);
    EXPECT_EQ(docIntro->params[0]->color, 0xFFFFFFu);
    EXPECT_EQ(docIntro->params[0]->vo, "vo_intro_1.mp3");
    // The fraction is cut off, not rounded: 2.9 would otherwise become 3.
    EXPECT_EQ(docIntro->params[1]->startFrame, 2);  // 2.9: whole seconds
    auto fall = GameMap::getSubtitlesSetById("tower_fall");
    EXPECT_EQ(fall->params[0]->startFrame, 1);
    EXPECT_EQ(fall->params[0]->endFrame, 0);  // absent: never shows
    EXPECT_EQ(fall->params[0]->color, 0u);
    EXPECT_EQ(GameMap::getSubtitlesSetById("nothing"), nullptr);

    // The next map of the run appends no sets.
    story();
    // The sets belong to the run and not to a map. Reading the document's sets once more would
    // push the count above 3.
    EXPECT_EQ(EngineVars::subtitlesSets->count(), 3);
}

TEST_F(GameMapTest, PartialLoadingReadsChaptersOnDemand) {
    useFile("Config.xml");
    GameMap::partitialLoad = true;
    GameMap map;
    EXPECT_EQ(map.chaptersCount(), 0);
    EXPECT_EQ(map.dialogs->count(), 1);  // the once-per-map part ran

    // The argument can be a chapter's id, as further down, or "0", which brings in the first
    // chapter.
    map.loadFromXMLAndConfigure("0");
    ASSERT_EQ(map.chaptersCount(), 1);
    EXPECT_EQ(map.getChapter(0)->id(), "ch1");
    EXPECT_EQ(map.minigamesCount(), 2);
    EXPECT_EQ(map.getMinigameById("mg_frog"), nullptr);
    EXPECT_EQ(map.diary->itemsCount(), 5);

    map.loadFromXMLAndConfigure("ch2");
    map.loadFromXMLAndConfigure("ch3");
    ASSERT_EQ(map.chaptersCount(), 3);
    EXPECT_NE(map.getMinigameById("mg_frog"), nullptr);
    EXPECT_TRUE(map.getChapter(0)->configured);
    EXPECT_FALSE(map.getChapter(2)->configured);  // marked at the start of the next call
    map.loadFromXMLAndConfigure("no_such_chapter");
    EXPECT_EQ(map.chaptersCount(), 3);
    // The call found no chapter to add, but it still marked the ones already held, so ch3 is
    // configured from here on.
    EXPECT_TRUE(map.getChapter(2)->configured);

    // Earlier chapters are left as they were.
    auto painting = scene(map, "sc_hall")->getItemById("painting")->events->getEventById("on_click");
    // The painting's only click action is the derived show_message. A second configuring pass over
    // ch1 would have added another, which is what the configured mark prevents.
    EXPECT_EQ(painting->actionsCount(), 1);
    std::vector<std::string> particles(EngineVars::particles.begin(), EngineVars::particles.end());
    // Names pile up over the three loads in loading order. par_spray stands in two chapters and is
    // listed twice, so the list is not a set of unique names.
    EXPECT_EQ(particles, (std::vector<std::string>{"par_dust", "par_spray", "par_spray"}));
}

TEST_F(GameMapTest, ReReadingHeldChaptersAddsNoDuplicates) {
    auto map = story();
    // Asks for a full read on a map that already holds everything. Chapters, mini-games, diary
    // records and particles must keep the counts of the first read.
    map->loadFromXMLAndConfigure("");
    EXPECT_EQ(map->chaptersCount(), 3);
    EXPECT_EQ(map->minigamesCount(), 4);
    EXPECT_EQ(map->diary->itemsCount(), 8);
    EXPECT_EQ(EngineVars::particles.count(), 3);

    useFile("Config.xml");
    GameMap::partitialLoad = true;
    GameMap partial;
    partial.loadFromXMLAndConfigure("ch2");
    // The same rule for a single chapter: asking for ch2 twice leaves one chapter with one
    // mini-game and three records.
    partial.loadFromXMLAndConfigure("ch2");
    EXPECT_EQ(partial.chaptersCount(), 1);
    EXPECT_EQ(partial.minigamesCount(), 1);
    EXPECT_EQ(partial.diary->itemsCount(), 3);
}

TEST_F(GameMapTest, LookupsAndDiaryChapters) {
    auto map = story();
    auto hall = scene(*map, "sc_hall");
    EXPECT_EQ(map->getChapterByScene(hall), map->getChapter(0));
    EXPECT_EQ(map->getChapterByScene(std::make_shared<Scene>()), nullptr);
    EXPECT_EQ(map->getChapterIndex(map->getChapter(1)), 1);
    EXPECT_EQ(map->getChapterIndex(std::make_shared<Chapter>()), -1);
    EXPECT_EQ(map->getChapterById("ch2"), map->getChapter(1));

    // Three chapters share two diary chapters, since ch2 and ch3 both belong to dc_shore. Indexes
    // count the distinct names, so 1 is the last valid one.
    EXPECT_EQ(map->getDiaryChaptersCount(), 2);
    EXPECT_EQ(map->getDiaryChapterIndex("dc_shore"), 1);
    EXPECT_EQ(map->getDiaryChapterIndex("dc_none"), -1);
    EXPECT_EQ(map->getDiaryChapterByIndex(0), "dc_house");
    EXPECT_EQ(map->getDiaryChapterByIndex(2), "");
    EXPECT_FALSE(map->isDiaryChapterComplete("dc_shore"));
    map->getChapter(1)->complete = true;
    // A diary chapter is complete only when all chapters that belong to it are. ch2 is done here
    // but ch3 is not.
    EXPECT_FALSE(map->isDiaryChapterComplete("dc_shore"));
    map->getChapter(2)->complete = true;
    EXPECT_TRUE(map->isDiaryChapterComplete("dc_shore"));
    // No unfinished chapter belongs to an unknown name, so it counts as complete. A caller that
    // must tell the two apart can check for an index of -1 first.
    EXPECT_TRUE(map->isDiaryChapterComplete("dc_none"));

    MinigameAbstract running, other;
    map->getMinigame(1)->abstractGame = &running;
    // The match is by address, so another game object of the same class is not found.
    EXPECT_EQ(map->getMinigameByAbstract(&running), map->getMinigame(1));
    EXPECT_EQ(map->getMinigameByAbstract(&other), nullptr);

    std::vector<std::string> ids;
    // ch1 has five scenes but gives six entries here, because the hidden-object scene is listed
    // once for each difficulty, with _easy and _hard added to its id. Subscenes are included too,
    // unlike in the level numbers.
    for (const auto& s : map->getAllScenes()) ids.push_back(s->id() + ":" + s->type);
    const std::vector<std::string> expected = {
        "sc_hall:quest",  "ss_drawer:subscene", "sc_library_easy:hiddenobject", "sc_library_hard:hiddenobject",
        "ss_box:subscene", "sc_tower:quest",    "sc_shore:quest",               "sc_deck:quest"};
    EXPECT_EQ(ids, expected);
}

TEST_F(GameMapTest, EmptyAndMissingDocumentsGiveAnEmptyWorld) {
    // There are two ways to a world without content, an empty document and the built-in fallback,
    // and both must give the same empty map.
    for (bool fallback : {false, true}) {
        SCOPED_TRACE(fallback);
        // Both rounds run inside one test, so state that outlives a map, such as the subtitle
        // sets, has to be cleared before each.
        freshRun();
        if (fallback) {
            CONFIG::Config::setFallbackXml();
            // This branch does not go through useFile, so the action type table is reset
            // explicitly after the document has changed.
            ActionsDiary::resetForTests();
        } else {
            useFile("ConfigEmpty.xml");
        }
        GameMap map;
        EXPECT_EQ(map.chaptersCount(), 0);
        EXPECT_EQ(map.minigamesCount(), 0);
        EXPECT_EQ(map.dialogs->count(), 0);
        EXPECT_EQ(map.pedia->categoriesCount(), 0);
        EXPECT_EQ(map.diary->itemsCount(), 0);
        EXPECT_EQ(EngineVars::subtitlesSets->count(), 0);
        // Asking an empty document for its first chapter is allowed and adds nothing.
        map.loadFromXMLAndConfigure("0");
        EXPECT_EQ(map.chaptersCount(), 0);
    }
}

TEST_F(GameMapTest, UnknownAndMisplacedElementsAreIgnored) {
    useFile("ConfigMisplaced.xml");
    GameMap map;
    ASSERT_EQ(map.chaptersCount(), 1);
    auto ch = map.getChapter(0);
    EXPECT_EQ(ch->events->eventsCount(), 0);
    ASSERT_EQ(ch->scenesCount(), 1);
    auto sc = ch->getScene(0);
    EXPECT_EQ(sc->events->eventsCount(), 0);
    // One item, and below it one action, remain. Elements that are unknown or stand under the
    // wrong parent are dropped without taking their valid neighbours along.
    ASSERT_EQ(sc->itemsCount(), 1);
    auto door = sc->getItem(0);
    EXPECT_EQ(door->id(), "door");
    auto click = door->events->getEventById("on_click");
    ASSERT_EQ(click->actionsCount(), 1);
    EXPECT_EQ(click->conditions.itemAt(0), "x");
    EXPECT_EQ(click->getAction(0)->paramCount(), 5);
    EXPECT_EQ(click->getAction(0)->getParameter(0), "MSG_DOOR");
}

TEST_F(GameMapTest, BadNumbersKeepTheirDefaultsAndAreLoggedOnce) {
    const auto before = Tracer::buffer().size();
    useFile("ConfigBadNumbers.xml");
    GameMap map;
    auto box = map.getChapter(0)->getScene(0)->getItemById("box");
    EXPECT_EQ(box->width, 1366);
    EXPECT_EQ(box->height, 96);
    EXPECT_EQ(box->alpha, -1);
    EXPECT_EQ(box->framerate, 0);
    // Each end of the range is converted on its own: the 1 is kept although the other piece fails
    // and stays 0.
    EXPECT_EQ(box->repeatDelayFrom, 1);
    EXPECT_EQ(box->repeatDelayTo, 0);  // "2-3" is no number
    auto click = box->events->getEventById("on_click");
    EXPECT_EQ(click->getAction(0)->repeatCount, -1);
    EXPECT_EQ(click->getAction(0)->probability, 1);
    EXPECT_EQ(click->getAction(0)->delay, 1000);
    // Attributes fail one at a time. The first action loses its count and probability but keeps a
    // delay of 1000; the second keeps its count of 16 and loses only the delay.
    EXPECT_EQ(click->getAction(1)->repeatCount, 16);
    EXPECT_EQ(click->getAction(1)->delay, -1);
    auto bad = GameMap::getSubtitlesSetById("bad");
    EXPECT_EQ(bad->params[0]->startFrame, 0);
    EXPECT_EQ(bad->params[0]->endFrame, 4);
    EXPECT_EQ(bad->params[0]->color, 0u);
    // Dialogue lines and their actions follow the same rule.
    auto line = map.dialogs->getDialogById("dB")->getCitateById("cB");
    EXPECT_EQ(line->index, 0);
    auto purr = line->getActionByType("play_sound");
    ASSERT_NE(purr, nullptr);
    EXPECT_EQ(purr->repeatCount, -1);
    EXPECT_EQ(purr->probability, 1);
    EXPECT_EQ(purr->delay, 32);

    // Only the text logged since the start of this test is searched, so equal messages from other
    // tests cannot disturb the count.
    const std::string log = Tracer::buffer().substr(before);
    for (const char* needle : {"<item> width=\"wide\"", "<item> alpha=\"half\"", "<item> framerate=\"fast\"",
                               "<item> repeatdelay=\"2-3\"", "<action> repeatCount=\"twice\"",
                               "<action> probability=\"often\"", "<action> delay=\"later\"",
                               "<subtitle> startframe=\"soon\"", "<subtitle> color=\"red\"",
                               "<citate> index=\"first\"", "<action> repeatCount=\"always\"",
                               "<action> probability=\"maybe\""}) {
        auto at = log.find(needle);
        EXPECT_NE(at, std::string::npos) << needle;
        // Searching again from just behind the first hit finds any repeat. If there was no hit, at
        // + 1 wraps round to 0 and this search finds nothing either, so only the check above
        // fails.
        EXPECT_EQ(log.find(needle, at + 1), std::string::npos) << needle;
    }
}

}  // namespace
