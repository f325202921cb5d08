/*
 * Checks the rules a scene applies to its items: interaction, container search, lookup by
 * difficulty, hint and glint lists, and entries to other scenes. Tests build their scenes in code
 * with the helpers below, and the order of those calls matters, because many of the queries depend
 * on the order of items and events. The difficulty flag is static and shared by the whole process,
 * so the fixture sets it back to false after each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Core/Action.h"
#include "Core/GameEvent.h"
#include "Core/HOScene.h"
#include "Core/Scene.h"
#include "Core/Variables.h"

namespace {

// The scene keeps the same object that is returned, so a test can go on changing the item after
// adding it and can compare query results by pointer.
SceneItemPtr add(Scene& scene, const std::string& id, const std::string& type = "clickable_item") {
    auto it = std::make_shared<SceneItem>(id);
    it->type = type;
    it->instance = id;
    scene.addItem(it);
    return it;
}

// Events are appended, so calling this twice with one id gives an item two events of that name,
// which several tests rely on. For "on_interact" the conditions are the ids of the items it
// accepts.
std::shared_ptr<GameEvent> event(SceneItem& item, const std::string& id, std::vector<std::string> conditions = {}) {
    auto ev = std::make_shared<GameEvent>(id);
    for (auto& c : conditions) ev->conditions.add(c);
    item.events->addEvent(ev);
    return ev;
}

void action(GameEvent& ev, const std::string& type, const std::string& p0 = "") {
    auto a = std::make_shared<Action>(type);
    // Added even when empty, so every action made here has exactly one parameter.
    a->addParameter(p0);
    ev.addAction(a);
}

class SceneTest : public ::testing::Test {
protected:
    void TearDown() override { Variables::difficultNorm = false; }
};

// The third argument of interact is false throughout, which asks for a test of the interaction.
// Even so the call changes items: on success both are marked found, and the held item takes
// keepInHand from the event that matched.
TEST_F(SceneTest, InteractionTestMarksBothFoundAndTakesKeepInHand) {
    Scene scene;
    auto target = add(scene, "chest");
    auto a = add(scene, "key_a");
    auto b = add(scene, "key_b");
    auto lamp = add(scene, "lamp");
    event(*target, "on_interact", {"key_a"});
    auto second = event(*target, "on_interact", {"key_b"});
    second->keepInHand = true;
    second->key = true;

    // The first "on_interact" that lists the item wins, even after one that does not.
    EXPECT_TRUE(Scene::interact(b, target, false));
    EXPECT_TRUE(b->found);
    EXPECT_TRUE(target->found);
    EXPECT_TRUE(b->keepInHand);
    EXPECT_TRUE(second->key);  // a test leaves the flag alone

    // Only the first such event is consulted for canInteractWith.
    EXPECT_FALSE(target->canInteractWith(*b));
    // The chest's first event lists key_a, so canInteractWith accepts that key and refuses key_b,
    // although interact has just succeeded with key_b. The two answers are not interchangeable.
    EXPECT_TRUE(target->canInteractWith(*a));
    target->setActive(false);
    EXPECT_FALSE(target->canInteractWith(*a));

    // A refused interaction has an effect as well: it clears keepInHand on the held item, while
    // found stays as it was.
    lamp->keepInHand = true;
    EXPECT_FALSE(Scene::interact(lamp, target, false));
    EXPECT_FALSE(lamp->keepInHand);
    EXPECT_FALSE(lamp->found);

    // Using an item on itself is turned down before anything is touched, so here keepInHand
    // survives, unlike in the refusal above.
    a->keepInHand = true;
    EXPECT_FALSE(Scene::interact(a, a, false));
    EXPECT_TRUE(a->keepInHand);
    EXPECT_FALSE(Scene::interact(a, nullptr, false));
}

TEST_F(SceneTest, ContainerSearch) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> build;  // the item asked about is "x"
        const char* expected;               // "" = none
    };
    // The containers are ids separated by commas, in the order in which they are tried.
    auto item = [](Scene& s, const char* id, const char* containers, bool active) {
        auto it = add(s, id);
        it->containerId = containers;
        it->setActive(active);
    };
    // The search returns the first active container in the list. An id that is not in the scene
    // ends it at once, so "gone,b" finds nothing although b is active. Items that name themselves
    // or each other in a circle must also end with no result instead of searching forever.
    const Case cases[] = {
        {"no container", [&](Scene& s) { item(s, "x", "", false); }, ""},
        {"active first", [&](Scene& s) { item(s, "x", "box", false), item(s, "box", "", true); }, "box"},
        {"second of two",
         [&](Scene& s) { item(s, "x", "a,b", false), item(s, "a", "", false), item(s, "b", "", true); }, "b"},
        {"through the last inactive",
         [&](Scene& s) {
             // Both a and b are inactive, so the search goes on from the last one tried: b names
             // c, and c is active.
             item(s, "x", "a,b", false), item(s, "a", "", false), item(s, "b", "c", false), item(s, "c", "", true);
         },
         "c"},
        {"first missing", [&](Scene& s) { item(s, "x", "gone,b", false), item(s, "b", "", true); }, ""},
        {"names itself", [&](Scene& s) { item(s, "x", "x", false); }, ""},
        {"named twice in a row", [&](Scene& s) { item(s, "x", "a,a", false), item(s, "a", "", false); }, ""},
        {"loop of inactive", [&](Scene& s) { item(s, "x", "a", false), item(s, "a", "b", false), item(s, "b", "a", false); },
         ""},
        {"all inactive, end", [&](Scene& s) { item(s, "x", "a,", false), item(s, "a", "", false); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        c.build(s);
        auto found = s.getItemContainer(s.getItemById("x"));
        EXPECT_EQ(found ? found->id() : std::string(), c.expected);
    }
}

// Two items may share an id when they belong to different difficulties, and the flag decides which
// one getItemById returns. Passing the difficulty explicitly, or asking by instance, finds the
// easy door even while the flag says normal.
TEST_F(SceneTest, LookupsFollowTheDifficulty) {
    Scene scene;
    auto hard = add(scene, "door");
    hard->showOnDifficulty = "hard";
    auto easy = add(scene, "door");
    easy->showOnDifficulty = "easy";
    easy->instance = "door_easy";
    Variables::difficultNorm = false;
    EXPECT_EQ(scene.getItemById("door"), easy);
    Variables::difficultNorm = true;
    EXPECT_EQ(scene.getItemById("door"), hard);
    EXPECT_EQ(scene.getItemByIdAndDifficulty("door", false), easy);
    EXPECT_EQ(scene.getItemByInstance("door_easy"), easy);
    EXPECT_EQ(scene.getItemByType("clickable_item"), hard);
    EXPECT_EQ(scene.getItemindex(easy), 1);
    // With the flag still on normal, the easy door left in the scene is not offered as a
    // substitute.
    scene.removeItem(hard);
    EXPECT_EQ(scene.getItemById("door"), nullptr);
}

// Of the six items only a and b qualify: ho falls out by its type, dyn as dynamic, off as
// inactive, and plain because casualHintShow is not set. They come back in reverse order of
// adding, so b is first.
TEST_F(SceneTest, GlintCandidatesComeLastFirst) {
    Scene scene;
    scene.setId("sc");
    auto a = add(scene, "a");
    a->casualHintShow = true;
    auto ho = add(scene, "ho", "hiddenobject");
    ho->casualHintShow = true;
    auto dyn = add(scene, "dyn");
    dyn->casualHintShow = true;
    dyn->isDynamic = true;
    auto off = add(scene, "off");
    off->casualHintShow = true;
    off->setActive(false);
    auto b = add(scene, "b", "standart_inventory");
    b->casualHintShow = true;
    add(scene, "plain");
    auto glints = scene.getGlintItems();
    ASSERT_EQ(glints.count(), 2);
    EXPECT_EQ(glints.getItem(0), b);
    EXPECT_EQ(glints.getItem(1), a);
    // A scene without an id offers no glints, even though its items have not changed.
    scene.setId("");
    EXPECT_EQ(scene.getGlintItems().count(), 0);
}

// An item can lead to a subscene in two ways: by its type together with its target, as area does,
// or by a load_subscene action, which drawer has under "on_use" and not under a click. A
// load_scene action makes gate an entering point but not a subscene entry.
TEST_F(SceneTest, EnteringPointsAndSubsceneEntries) {
    Scene scene;
    auto area = add(scene, "area", "active_to_subscene");
    area->target = "ss_a";
    auto drawer = add(scene, "drawer");
    action(*event(*drawer, "on_use"), "load_subscene", "ss_b");
    auto door = add(scene, "door");
    event(*door, "on_click");
    action(*event(*door, "on_click"), "load_scene", "sc");  // a second on_click does not count
    auto gate = add(scene, "gate");
    action(*event(*gate, "on_click"), "load_scene", "sc");

    EXPECT_FALSE(door->isEnteringPoint());
    EXPECT_TRUE(gate->isEnteringPoint());
    EXPECT_TRUE(scene.isItemEnteringToSubscene(*area));
    EXPECT_TRUE(scene.isItemEnteringToSubscene(*drawer));
    EXPECT_FALSE(scene.isItemEnteringToSubscene(*gate));
    EXPECT_TRUE(scene.isItemIsEnteringToScene(*area));
    EXPECT_TRUE(scene.isItemIsEnteringToScene(*drawer, "ss_b"));
    EXPECT_FALSE(scene.isItemIsEnteringToScene(*drawer, "ss_a"));
    EXPECT_EQ(scene.getSubsceneEnteringObject("ss_a"), area);
    EXPECT_EQ(scene.getSubsceneEnteringObject("ss_b"), drawer);
    EXPECT_EQ(scene.getSubsceneEnteringObject("ss_c"), nullptr);
}

// The groups outrank the order of adding: ho was added third but comes first, and other was added
// first but comes last. Hidden objects that are already found or had no hint shown are left out.
TEST_F(SceneTest, HintResetListOrdersHiddenObjectsSubsceneEntriesThenTheRest) {
    HOScene scene;
    auto other = add(scene, "other");
    other->hintShown = true;
    auto entry = add(scene, "entry", "active_to_subscene");
    // The entry is found, inactive and never hinted, and still gets onto the list. These flags are
    // set so that the test can see the query clear them: it resets the entries it returns, so
    // calling it changes the scene.
    entry->found = true;
    entry->userInteracted = true;
    entry->setActive(false);
    entry->difficulty_norm = true;
    auto ho = add(scene, "ho", "hiddenobject");
    ho->hintShown = true;
    auto unhinted = add(scene, "unhinted", "hiddenobject");
    auto done = add(scene, "done", "hiddenobject");
    done->hintShown = true;
    done->found = true;

    Variables::difficultNorm = false;
    auto list = scene.getNotFoundAndActiveObjectsNoHint();
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.getItem(0), ho);
    EXPECT_EQ(list.getItem(1), entry);
    EXPECT_EQ(list.getItem(2), other);
    EXPECT_FALSE(entry->found);
    EXPECT_FALSE(entry->userInteracted);
    EXPECT_FALSE(entry->difficulty_norm);

    // Outside a hidden-object scene the entry is an ordinary item.
    Scene quest;
    auto e2 = add(quest, "entry", "active_to_subscene");
    e2->hintShown = true;
    // Being found now excludes it, where the same state did not matter in the hidden-object scene.
    e2->found = true;
    EXPECT_EQ(quest.getNotFoundAndActiveObjectsNoHint().count(), 0);
}

TEST_F(SceneTest, InventoryAndAnimationQueries) {
    Scene scene;
    auto taken = add(scene, "taken", "standart_inventory");
    event(*taken, "on_click");
    // An item the player has already used is passed over, so the query moves on past taken and key
    // to coin.
    taken->userInteracted = true;
    auto key = add(scene, "key", "standart_inventory");
    auto coin = add(scene, "coin", "standart_inventory");
    event(*coin, "on_click");
    auto box = add(scene, "box");
    action(*event(*box, "on_click"), "put_item_to_inventory", "box");
    // No item is called box_lid; it counts as an animation because an action plays it, whichever
    // event holds that action. The item tail qualifies by its type alone.
    action(*event(*box, "on_open"), "play_animation", "box_lid");
    add(scene, "tail", "animation");

    EXPECT_EQ(scene.getNotFoundAndActiveInventoryItem(), coin);  // the key has no on_click
    EXPECT_EQ(scene.getNotFoundAndActiveItemWhoGetsInventory(), box);
    EXPECT_TRUE(scene.isAnimationItem("tail"));
    EXPECT_TRUE(scene.isAnimationItem("box_lid"));
    EXPECT_FALSE(scene.isAnimationItem("key"));
    EXPECT_FALSE(scene.hasHiddenObjects());
    EXPECT_FALSE(scene.isKindPresentInDifficulty(false, ""));
}

}  // namespace
