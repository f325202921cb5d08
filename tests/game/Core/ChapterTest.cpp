/*
 * Drives a Chapter without a controller: actionFired reports that an action has run, and a
 * BusRecorder catches the events the chapter and its hints send in answer. Hints form a chain in
 * which passing one activates the next and the chapter announces the text to show. Game events
 * instead count down a list of action ids and fire when it is empty. The helpers add hints and
 * events to the chapter and read the announcements back out of the recorded lines.
 */
#include <gtest/gtest.h>

#include <memory>

#include "BusRecorder.h"
#include "Core/Chapter.h"
#include "Core/Consts.h"
#include "Core/Variables.h"

namespace {

// The recorder is a member, so it is already listening when SetUp makes the chapter, and each test
// starts with no lines.
class ChapterTest : public ::testing::Test {
protected:
    void SetUp() override { chapter = std::make_shared<Chapter>(); }

    HintPtr hint(const std::string& txt, const std::string& actionId, bool onSetText = true) {
        auto h = std::make_shared<Hint>();
        h->txt = txt;
        h->actionId = actionId;
        if (onSetText) h->addEvent(std::make_shared<GameEvent>("on_set_hint_text"));
        chapter->addHint(h);
        return h;
    }
    // The conditions are action ids and may repeat; the event goes into gameEvents, a store
    // separate from the chapter's ordinary events.
    std::shared_ptr<GameEvent> gameEvent(const std::string& id, std::vector<std::string> conditions) {
        auto ev = std::make_shared<GameEvent>(id);
        for (auto& c : conditions) ev->conditions.add(c);
        chapter->gameEvents->addEvent(ev);
        return ev;
    }
    // The texts that the generated "set_hint_text" events carry, in firing order.
    std::vector<std::string> hintTexts() const {
        std::vector<std::string> out;
        for (const auto& line : bus.lines) {
            // The prefix is 17 characters long, so the substring below is the bare event id. The
            // text is not in the line and has to be looked up in chapter->events, which works
            // because generated events stay there.
            if (line.rfind("ON_EVENT chapter ", 0) != 0) continue;
            auto ev = chapter->events->getEventById(line.substr(17));
            if (ev && ev->actionsCount() == 1 && ev->getAction(0)->type == "set_hint_text")
                out.push_back(ev->getAction(0)->getParameter(0));
        }
        return out;
    }
    int hintEvents() const {
        int n = 0;
        // A hint sends this event itself, so the sender kind differs from that of the chapter's
        // text events.
        for (const auto& l : bus.lines) n += l == "ON_EVENT hint on_set_hint_text";
        return n;
    }

    ChapterPtr chapter;
    BusRecorder bus;
};

TEST_F(ChapterTest, HintChainOfFour) {
    // The activations expected below depend on this setting.
    ASSERT_TRUE(Consts::instance().HINTS_ACTIVATE_NEXT);
    auto h1 = hint("H1", "a1");
    auto h2 = hint("H2", "a2");
    auto h3 = hint("H3", "a3");
    auto h4 = hint("H4", "a4");

    chapter->actionFired("a1");
    EXPECT_TRUE(h1->activated);
    EXPECT_TRUE(h2->activated);
    // The text announced is that of the first hint after the unbroken run of passed ones. After a1
    // the run is hint 1, giving H2; after a3 it is still hint 1, giving H2 again; after a2 it is
    // hints 1 to 3, giving H4.
    EXPECT_EQ(hintTexts(), (std::vector<std::string>{"H2"}));
    EXPECT_EQ(hintEvents(), 1);  // hint 1's
    EXPECT_TRUE(h1->eventFired);

    // Out of order: hint 3 passes and activates hint 4; hint 2 has not passed.
    chapter->actionFired("a3");
    EXPECT_TRUE(h3->actionPassed);
    EXPECT_TRUE(h4->activated);
    // Hint 3 would be activated by hint 2 passing, which has not happened; its own action can
    // still mark it as passed.
    EXPECT_FALSE(h3->activated);
    EXPECT_EQ(hintTexts(), (std::vector<std::string>{"H2", "H2"}));
    EXPECT_EQ(hintEvents(), 1);  // hint 3 waits for hint 2

    chapter->actionFired("a2");
    EXPECT_EQ(hintTexts().back(), "H4");
    // Hint 2 closes the gap, so the event hint 3 held back goes out along with hint 2's own.
    EXPECT_EQ(hintEvents(), 3);  // hints 2 and 3 now
    EXPECT_TRUE(h3->eventFired);

    chapter->actionFired("a4");
    EXPECT_EQ(hintTexts().back(), "H4");  // the last hint's own text
    EXPECT_EQ(hintEvents(), 4);

    // Each text event has a fresh 4-character id and stays in the chapter's events.
    EXPECT_EQ(chapter->events->eventsCount(), 4);
    for (int i = 0; i < chapter->events->eventsCount(); ++i) EXPECT_EQ(chapter->events->getEvent(i)->id().size(), 4u);
}

TEST_F(ChapterTest, NoTextBeforeTheFirstHintPassesAndNoneForAnEmptyText) {
    hint("H1", "a1");
    auto h2 = hint("", "a2", false);
    hint("H3", "a3");
    chapter->actionFired("a3");
    // Hint 3 has passed but hint 1 has not, so the run from the start is empty and there is no
    // text to announce.
    EXPECT_TRUE(hintTexts().empty());
    chapter->actionFired("a1");  // the leading run ends at the empty hint 2
    EXPECT_TRUE(hintTexts().empty());
    // Activation follows the chain even when the next hint has no text to announce.
    EXPECT_TRUE(h2->activated);
    chapter->actionFired("unknown");
    chapter->actionFired("");
    EXPECT_TRUE(hintTexts().empty());
}

TEST_F(ChapterTest, TwoHintsWithOneActionPassTogether) {
    auto h1 = hint("H1", "same");
    auto h2 = hint("H2", "same");
    hint("H3", "other");
    chapter->actionFired("same");
    EXPECT_TRUE(h1->actionPassed);
    EXPECT_TRUE(h2->actionPassed);
    // Both hints pass before the text is chosen, so H2 is not announced on the way to H3.
    EXPECT_EQ(hintTexts(), (std::vector<std::string>{"H3"}));
    EXPECT_EQ(hintEvents(), 2);
}

// A removes both of its entries and leaves only B; B then empties the list and the event fires.
// Later calls find nothing to remove, so it does not fire again.
TEST_F(ChapterTest, GameEventFiresOnceWhenItsConditionsAreUsedUp) {
    auto ge = gameEvent("ge_amulet", {"A", "B", "A"});
    auto other = gameEvent("ge_other", {"C"});
    chapter->actionFired("A");
    EXPECT_EQ(ge->conditions.count(), 1);  // both entries of A go
    // Partial progress is enough to raise the priority; the event whose list was not touched keeps
    // its own.
    EXPECT_TRUE(ge->highPriority);
    EXPECT_FALSE(other->highPriority);
    EXPECT_TRUE(bus.lines.empty());
    chapter->actionFired("B");
    EXPECT_EQ(bus.joined(), "ON_EVENT chapter ge_amulet");
    chapter->actionFired("A");
    chapter->actionFired("B");
    EXPECT_EQ(bus.lines.size(), 1u);
}

TEST_F(ChapterTest, RunEventsAndLookups) {
    chapter->events->addEvent(std::make_shared<GameEvent>("on_open"));
    auto ge = gameEvent("ge_door", {"X"});
    chapter->runGameEvent("on_open");  // only the game events count here
    chapter->runEvent("ge_door");      // and only the chapter events here
    EXPECT_TRUE(bus.lines.empty());
    chapter->runGameEvent("ge_door");
    chapter->runEvent("on_open");
    EXPECT_EQ(bus.joined(), "ON_EVENT chapter ge_door | ON_EVENT chapter on_open");
    EXPECT_TRUE(ge->highPriority);
    // Running by id leaves the list as it was, so X is still among the conditions collected below.
    EXPECT_EQ(ge->conditions.count(), 1);  // conditions are not consulted

    StringList all;
    gameEvent("ge_two", {"Y", "Z"});
    chapter->getAllConditions(all);
    // X from ge_door, then Y and Z from ge_two, in the order the events were added.
    EXPECT_EQ(all.count(), 3);
    EXPECT_EQ(all.itemAt(2), "Z");

    auto s1 = std::make_shared<Scene>();
    s1->setId("s1");
    auto s2 = std::make_shared<Scene>();
    s2->setId("s2");
    auto hard = std::make_shared<SceneItem>("lamp");
    hard->showOnDifficulty = "hard";
    hard->instance = "mc_lamp";
    s2->addItem(hard);
    chapter->addScene(s1);
    chapter->addScene(s2);
    Variables::difficultNorm = false;
    EXPECT_EQ(chapter->getItemById("lamp"), hard);  // no difficulty filter here
    EXPECT_EQ(chapter->getItemByInstance("mc_lamp"), hard);
    EXPECT_EQ(chapter->getSceneIndex(s2), 1);
    EXPECT_EQ(chapter->getSceneById("s3"), nullptr);
    hint("H1", "a1");
    EXPECT_EQ(chapter->getHintByText("H1"), chapter->getHint(0));
    EXPECT_EQ(chapter->getHintByText("H2"), nullptr);
}

}  // namespace
