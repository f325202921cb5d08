/*
 * Drives a hidden object scene through finds and checks the item order, the findable list, the
 * found count and the completion event. itemFound counts an item and, once its kind has nothing
 * left to find, rolls an object that is not yet listed into its place and makes it findable. When
 * the count reaches the number of items of the current mode, the scene locks touch and fires its
 * event later, on a clock the test advances by hand. The roll looks at
 * EngineVars::visibleItemsInHO, so a test about rolling has to fill that list before its first
 * find.
 */
#include <gtest/gtest.h>

#include <memory>

#include "BusRecorder.h"
#include "Core/EngineVars.h"
#include "Core/HOScene.h"
#include "Core/Locker.h"
#include "Core/Variables.h"
#include "platform/anim/AnimationClock.h"

namespace {

class HOSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The mode, the list, the clocks and the touch locks are static and outlive a test, so
        // they are set here and the shared objects are dropped again in TearDown.
        Variables::difficultNorm = false;
        EngineVars::visibleItemsInHO.clear();
        EngineVars::sceneJuggler = std::make_shared<platform::AnimationClock>();
        EngineVars::interfaceJuggler = std::make_shared<platform::AnimationClock>();
        Locker::resetTouchLocks();
        scene = std::make_shared<HOScene>();
        scene->setId("sc_library");
        // hoDone counts how often this event reaches the bus, which is how completion is observed.
        scene->events->addEvent(std::make_shared<GameEvent>("on_ho_done"));
    }
    void TearDown() override {
        EngineVars::sceneJuggler.reset();
        EngineVars::interfaceJuggler.reset();
        EngineVars::visibleItemsInHO.clear();
        Locker::resetTouchLocks();
    }

    // The default for norm matches the mode chosen in SetUp, so an item takes part in the current
    // mode unless a test passes true.
    SceneItemPtr add(const std::string& id, const std::string& kind, bool norm = false,
                     const std::string& type = "hiddenobject") {
        auto it = std::make_shared<SceneItem>(id);
        it->type = type;
        it->kind = kind;
        it->difficulty_norm = norm;
        scene->addItem(it);
        return it;
    }
    // What the list's draw does: the first six kinds' items become findable.
    void drawList() {
        EngineVars::visibleItemsInHO.clear();
        auto kinds = scene->getKinds(Variables::difficultNorm);
        for (int k = 0; k < kinds.count() && k < 6; ++k)
            for (const auto& it : scene->getItemsForKind(kinds.itemAt(k), Variables::difficultNorm))
                EngineVars::visibleItemsInHO.add(std::make_shared<IdableObject>(it->id()));
    }
    std::string order() const {
        std::string out;
        for (const auto& it : scene->items) out += (out.empty() ? "" : ",") + it->id();
        return out;
    }
    bool listed(const std::string& id) const { return EngineVars::visibleItemsInHO.getItemById(id) != nullptr; }
    int hoDone() const {
        int n = 0;
        for (const auto& l : bus.lines) n += l == "ON_EVENT scene on_ho_done";
        return n;
    }

    std::shared_ptr<HOScene> scene;
    BusRecorder bus;
};

TEST_F(HOSceneTest, FinishingAKindRollsTheNextUnlistedObjectIntoItsPlace) {
    // Seven kinds of one object each: six fill the list and o7 is the one left waiting.
    for (int k = 1; k <= 7; ++k) {
        const std::string n = std::to_string(k);
        add(std::string("o").append(n), std::string("k").append(n));
    }
    drawList();
    EXPECT_FALSE(listed("o7"));
    // Both flags are raised on o7 beforehand so that the roll can be seen to reset them.
    scene->getItem(6)->hintShown = true;
    scene->getItem(6)->userInteracted = true;

    scene->itemFound(scene->getItem(0));
    EXPECT_TRUE(listed("o7"));  // findable before the list is drawn again
    EXPECT_FALSE(scene->getItemById("o7")->hintShown);
    EXPECT_FALSE(scene->getItemById("o7")->userInteracted);
    // o1 at index 0 and o7 at index 6 swap places. Kinds are listed in item order, so k7 now takes
    // the slot k1 had and the other five stay where they were.
    EXPECT_EQ(order(), "o7,o2,o3,o4,o5,o6,o1");
    EXPECT_EQ(scene->getKinds(false).itemAt(0), "k7");
    EXPECT_EQ(scene->foundCount, 1);
    EXPECT_FALSE(scene->getItemById("o1")->visible);
    EXPECT_FALSE(scene->getItemById("o1")->active());
}

TEST_F(HOSceneTest, AKindOfThreeRollsOnlyAtItsLastFind) {
    auto a1 = add("a1", "keys");
    auto a2 = add("a2", "keys");
    add("b", "cup");
    auto a3 = add("a3", "keys");
    add("c", "ring");
    // This item is unlisted too, but belongs to the other mode, so the roll has to pass over it
    // and pick g. Without it the six listed kinds are keys, cup, ring, shell, coin and book.
    add("other_mode", "bell", true);
    add("d", "shell");
    add("e", "coin");
    add("f", "book");
    add("g", "spoon");
    drawList();
    EXPECT_EQ(scene->getNotFoundItemcCountForKind("keys", false), 3);
    EXPECT_FALSE(listed("g"));

    // Two of the three keys are found and a2 is still open, so the kind keeps its slot and nothing
    // moves.
    scene->itemFound(a1);
    scene->itemFound(a3);
    EXPECT_EQ(order(), "a1,a2,b,a3,c,other_mode,d,e,f,g");
    EXPECT_FALSE(listed("g"));

    // The last key triggers the roll. Swapping a2 with g gives a1,g,b,a3,c,other_mode,d,e,f,a2,
    // and then a1 and a3 are taken out and appended in their old order.
    scene->itemFound(a2);
    EXPECT_TRUE(listed("g"));
    // g takes a2's place, a2 goes to g's; the kind's other items go to the end.
    EXPECT_EQ(order(), "g,b,c,other_mode,d,e,f,a2,a1,a3");
    // The count goes up per item, not per finished kind.
    EXPECT_EQ(scene->foundCount, 3);
}

TEST_F(HOSceneTest, AFindFromOutsideTheListRollsWithoutDroppingAnItem) {
    add("o1", "k1");
    add("o2", "k2");
    // Only o2 is listed, which leaves o1 as the candidate for the roll.
    EngineVars::visibleItemsInHO.add(std::make_shared<IdableObject>("o2"));
    auto stray = std::make_shared<SceneItem>("stray");
    stray->type = "hiddenobject";
    stray->kind = "k_elsewhere";
    stray->difficulty_norm = false;

    // No scene item has the stray's kind, so that kind counts as finished and a roll follows. The
    // stray has no index to swap with: o1 becomes findable where it stands, and the stray is not
    // inserted.
    scene->itemFound(stray);
    EXPECT_TRUE(listed("o1"));
    EXPECT_EQ(order(), "o1,o2");
    EXPECT_EQ(scene->getItemindex(stray), -1);
}

TEST_F(HOSceneTest, FindsOfTheOtherModeOrWithoutKindAreIgnoredAndRepeatsCount) {
    auto a = add("a", "cup");
    add("b", "ring");
    auto hard = add("hard", "bell", true);
    auto loose = add("loose", "");
    scene->itemFound(hard);
    scene->itemFound(loose);
    EXPECT_EQ(scene->foundCount, 0);
    EXPECT_TRUE(hard->visible);
    scene->itemFound(a);
    scene->itemFound(a);
    EXPECT_EQ(scene->foundCount, 2);  // counted twice: that completes the set of two
    // The set to complete is a and b, since hard belongs to the other mode and loose has no kind.
    EXPECT_EQ(scene->getItemsForScene(false).count(), 2);
}

TEST_F(HOSceneTest, CompletionLocksTouchAndFiresOnHoDoneAfterTheDelayOnTheSceneClock) {
    auto a = add("a", "cup");
    auto b = add("b", "ring");
    add("hard", "bell", true);
    scene->itemFound(a);
    EXPECT_FALSE(Locker::touchLocked());
    scene->itemFound(b);
    EXPECT_TRUE(Locker::touchLocked());
    EXPECT_EQ(hoDone(), 0);
    // The event is due at 2 seconds: nothing at 1.9, fired once the last 0.1 is added.
    EngineVars::sceneJuggler->advanceTime(1.9);
    EXPECT_EQ(hoDone(), 0);
    EngineVars::sceneJuggler->advanceTime(0.1);
    EXPECT_EQ(hoDone(), 1);
    // The lock ends on the interface clock, after 6 seconds. The 2 seconds on the scene clock did
    // not count towards it.
    EngineVars::interfaceJuggler->advanceTime(5.9);
    EXPECT_TRUE(Locker::touchLocked());
    EngineVars::interfaceJuggler->advanceTime(0.1);
    EXPECT_FALSE(Locker::touchLocked());
    // Finds after completion count on without a second event.
    scene->itemFound(a);
    EngineVars::sceneJuggler->advanceTime(5);
    EXPECT_EQ(scene->foundCount, 3);
    EXPECT_EQ(hoDone(), 1);
}

TEST_F(HOSceneTest, ForcedCompletionIsImmediate) {
    auto a = add("a", "cup");
    add("b", "ring");
    // The count jumps to the full set of two without marking any item as found. The event fires
    // without a clock being advanced, and touch stays unlocked.
    scene->forceHODone();
    EXPECT_EQ(hoDone(), 1);
    EXPECT_EQ(scene->foundCount, 2);
    EXPECT_FALSE(a->found);
    EXPECT_FALSE(Locker::touchLocked());
}

TEST_F(HOSceneTest, PrepareMovesFinishedKindsBehindStably) {
    auto a = add("a", "cup");
    add("b", "ring");
    add("c", "cup");
    add("x", "", false, "clickable_item");
    add("d", "bell");
    a->found = true;
    scene->getItem(2)->found = true;  // "cup" finished
    scene->prepareForHO();
    // The empty kind is tested like any other: "x" is itself unfound without a kind.
    EXPECT_EQ(order(), "b,x,d,a,c");
    // Now b's kind is finished as well, and a fresh pass would move b to the end. The order stays
    // because the scene has already been prepared.
    scene->getItem(0)->found = true;
    scene->prepareForHO();
    EXPECT_EQ(order(), "b,x,d,a,c");
    EXPECT_TRUE(scene->prepared);
}

TEST_F(HOSceneTest, KindsOfDualItemsFollowTheirSetMode) {
    auto dual = add("dual", "feather", true);
    dual->dualDifficulty = true;
    add("cup", "cup");
    // A dual item puts its kind in the list of either mode, but getItemsForKind goes by
    // difficulty_norm. So "feather" is listed here with no items until the flag is switched to the
    // asked mode.
    auto kinds = scene->getKinds(false);
    ASSERT_EQ(kinds.count(), 2);
    EXPECT_EQ(kinds.itemAt(0), "feather");
    EXPECT_EQ(scene->getItemsForKind("feather", false).count(), 0);
    dual->difficulty_norm = false;
    EXPECT_EQ(scene->getItemsForKind("feather", false).count(), 1);
    EXPECT_TRUE(scene->isKindPresentInDifficulty(false, "feather"));
    EXPECT_FALSE(scene->isKindPresentInDifficulty(true, "cup"));
}

}  // namespace
