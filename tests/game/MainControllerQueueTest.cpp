// Game events reaching the controller: which list each owner's event is found in,
// how its actions enter the queue, and how the queue is worked through.
#include <functional>
#include <set>

#include "Core/ActionsDiary.h"
#include "Core/Dialogs.h"
#include "Core/EngineVars.h"
#include "game/ControllerFixture.h"
#include "qx/QXMath.h"

namespace {

// Fires events at the controller and reads the order in which their actions ran. Most test actions
// append a mark such as "+a" to the script variable VAR_LOG, which starts as "log", so trail()
// returns the whole history as one string. Locking the actions holds the queue still for a look at
// its contents; unlocking and calling processActions works it through. The class adds nothing to
// the base fixture, it only gives the tests their own name.
class QueueTest : public ControllerFixture {};

// One row of the table: run does the arranging and may make checks on the way, and trail is what
// VAR_LOG must hold when it returns.
struct QueueCase {
    const char* name;
    std::function<void(QueueTest&)> run;
    const char* trail;
};

// Lists the waiting actions from front to back without running them. Parameter 0 is the variable's
// name and parameter 1 the mark it would append, so the result reads like a trail.
std::string queuedTrail(const MainController& mc) {
    std::string out;
    for (const auto& a : mc.actionsQueue) out += a->rawParameter(1);
    return out;
}

}  // namespace

TEST_F(QueueTest, QueueCases) {
    const std::vector<QueueCase> cases = {
        {"high priority a, b, c onto x, y",
         [](QueueTest& t) {
             // Without the lock x and y would run as they are added, and there would be nothing
             // for the lamp's actions to overtake.
             Locker::lockActions();
             t.mc->addActionToQueue(action("set_variable", {"VAR_LOG", "+x"}));
             t.mc->addActionToQueue(action("set_variable", {"VAR_LOG", "+y"}));
             t.item("lamp")->events->getEventById("on_click")->highPriority = true;
             t.fire("lamp", "on_click");
             // The high-priority actions go in front as a block and keep their own order: a, b, c
             // and not c, b, a.
             EXPECT_EQ(queuedTrail(*t.mc), "+a+b+c+x+y");
             Locker::unlockActions();
             t.mc->processActions();
         },
         "log+a+b+c+x+y"},
        {"one object queued twice runs once",
         [](QueueTest& t) {
             Locker::lockActions();
             t.fire("lamp", "on_click");
             t.fire("lamp", "on_click");
             // The queue takes the same three objects a second time, giving 6 entries. The repeats
             // are dropped only when the queue is worked through, so the trail shows each mark
             // once.
             EXPECT_EQ(t.mc->actionsQueue.count(), 6);
             Locker::unlockActions();
             t.mc->processActions();
         },
         "log+a+b+c"},
        {"repeat count 1 runs at the first firing only",
         [](QueueTest& t) {
             t.fire("lamp", "ev_once");
             t.fire("lamp", "ev_once");
         },
         "log+once"},
        {"disabled, failing conditions and a failed roll are dropped",
         [](QueueTest& t) { t.fire("lamp", "ev_never"); }, "log+always"},
        {"repeat count 0 is dropped without a roll",
         [](QueueTest& t) {
             // Notes the first number of the seed, then seeds again. If the spent event drew a
             // roll, the next number would be the second of the sequence and the comparison would
             // fail.
             qx::QXMath::seed(42);
             const double first = qx::QXMath::random();
             qx::QXMath::seed(42);
             t.fire("lamp", "ev_spent");
             EXPECT_EQ(qx::QXMath::random(), first) << "a roll was drawn";
         },
         "log"},
        {"a 2000 ms blocker halts the queue; a bus action still runs",
         [](QueueTest& t) {
             t.fire("lamp", "ev_block");
             EXPECT_TRUE(Locker::actionsLocked());
             // An action fired on the bus does not enter the queue, so the blocker's lock does not
             // hold it.
             EventManager::instance().fireAction(action("set_variable", {"VAR_LOG", "+bus"}));
             // Stops just short of the 2000 ms; the 0.15 s below carries it to 2.05 s. Only then
             // does the blocker run, followed by the action that waited behind it.
             t.run(1.9);
             EXPECT_EQ(trail(), "log+bus");
             t.run(0.15);
         },
         "log+bus+late+after"},
        {"a delayed non-blocker is overtaken",
         [](QueueTest& t) {
             t.fire("lamp", "ev_delay");
             // A delayed action that does not block takes no lock, so the one queued after it runs
             // at once.
             EXPECT_EQ(trail(), "log+plain");
             t.run(2.05);
         },
         "log+plain+late"},
        {"a blocker scheduled twice runs once",
         [](QueueTest& t) {
             t.fire("lamp", "ev_block");
             // Opens the blocker's lock by hand, so that "+after" runs and the event can be fired
             // again while the first delay is still pending. Two delays now lead to the same
             // action object, yet "+late" may appear only once and the lock must end up open.
             Locker::unlockActions();
             t.mc->processActions();
             t.fire("lamp", "ev_block");
             EXPECT_EQ(Variables::runningTweens.count(), 2);
             t.run(2.2);
             EXPECT_FALSE(Locker::actionsLocked());
         },
         "log+after+late+after"},
        {"a cancelled blocker releases nothing after a reset",
         [](QueueTest& t) {
             t.fire("lamp", "ev_block");
             t.mc->stopDelayedTweens();
             Locker::resetActionLocks();
             // The cancelled blocker must not come due later and open a lock it no longer holds.
             // This one belongs to nobody in the queue, so it has to be still on after 2.5 s.
             Locker::lockActions();  // someone else's
             t.run(2.5);
             EXPECT_TRUE(Locker::actionsLocked());
             Locker::resetActionLocks();
         },
         "log"},
        {"a dropped non-blocker still runs when due",
         [](QueueTest& t) {
             // The opposite of the row above: stopDelayedTweens cancels a blocker, but a delayed
             // action without a lock still runs at its time.
             t.fire("lamp", "ev_delay");
             t.mc->stopDelayedTweens();
             t.run(2.05);
         },
         "log+plain+late"},
        {"a nested high-priority event runs before the outer action returns",
         [](QueueTest& t) {
             auto outer = action("set_variable", {"VAR_LOG", "+outer"});
             // The id ties the action to a game event whose own action adds "+ge". That mark comes
             // before "+outer", so the nested event is worked through while the outer action is
             // still under way.
             outer->setId("a_amulet");
             t.mc->doProcessAction(outer);
         },
         "log+ge+outer"},
        {"nothing runs while a scene loads",
         [](QueueTest& t) {
             t.mc->loadingScene = t.chapter->getSceneById("sc_cellar");
             t.fire("lamp", "on_click");
             EventManager::instance().fireAction(action("set_variable", {"VAR_LOG", "+bus"}));
             t.run(0.1);
             EXPECT_EQ(trail(), "log+bus");
             // Clearing the pointer is all the test does. The waiting clicks must then run on the
             // next step, without another event to set them off.
             t.mc->loadingScene = nullptr;
             t.run(0.05);
         },
         "log+bus+a+b+c"},
        {"a short name runs as its native type",
         [](QueueTest& t) {
             t.fire("lamp", "ev_short");
             // The stored action itself is changed, so its type already reads as the native name
             // after the first run.
             EXPECT_EQ(t.item("lamp")->events->getEventById("ev_short")->getAction(0)->type, "set_variable");
         },
         "log+short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework sets up once per test, not per row. Each row therefore closes the running
        // fixture and opens a new one; the last is closed by the framework.
        TearDown();
        SetUp();
        c.run(*this);
        EXPECT_EQ(trail(), c.trail);
    }
}

// Each fired event leaves its own mark, so the trail shows which list it was found in. "ge_ok" is
// not among the chapter's own events and is found in its game events; "ev_both" is in both lists
// and only the chapter's copy gets its fired mark.
TEST_F(QueueTest, EachOwnerFindsItsEventInItsOwnList) {
    auto& bus = EventManager::instance();
    auto scene = chapter->getSceneById("sc_hall");
    bus.fireSceneEvent("on_open", scene);
    bus.fireHintEvent("on_use_hint", chapter->getHint(0));
    auto citate = mc->gameCore->gameMap->dialogs->getDialogById("d_keeper")->getCitateById("c_ask");
    dialogScreen->shown = true;
    bus.fireCitateEvent("c_ask", citate);
    bus.fireMinigameEvent("on_complete", mc->gameCore->gameMap->getMinigameById("mg_rings"));
    // A chapter's events come before its game events; an id in neither queues nothing.
    bus.fireChapterEvent("ev_both", chapter);
    bus.fireChapterEvent("ge_ok", chapter);
    bus.fireChapterEvent("no_such_event", chapter);
    fire("lamp", "no_such_event");
    EXPECT_EQ(trail(), "log+hall+hint+c+mg+events+ok");
    EXPECT_TRUE(chapter->events->getEventById("ev_both")->fired);
    EXPECT_FALSE(chapter->gameEvents->getEventById("ev_both")->fired);
    // The citate's own action knows its owner.
    EXPECT_EQ(log.joined(), "UIDialog.showNPCText c_ask");
    auto mgAction = mc->gameCore->gameMap->getMinigameById("mg_rings")->events->getEventById("on_complete")->getAction(0);
    // A minigame's action gets its sender but no owner, unlike the citate's action above.
    EXPECT_TRUE(mgAction->owner.isNull());
    EXPECT_FALSE(mgAction->sender.isNull());
}

// The unknown event queues nothing, but its arrival still sets the queue going, so the action left
// waiting behind the lock gets its turn.
TEST_F(QueueTest, AnEventThatIsNotThereStillRunsTheQueue) {
    Locker::lockActions();
    mc->addActionToQueue(action("set_variable", {"VAR_LOG", "+x"}));
    Locker::unlockActions();
    fire("lamp", "no_such_event");
    EXPECT_EQ(trail(), "log+x");
}

TEST_F(QueueTest, RandomEventsQueueOneActionAndHighPriorityOnesGoFirst) {
    std::set<std::string> seen;
    // If the three actions are equally likely, the chance that 40 draws miss one of them is about
    // 3 * (2/3)^40, under one in a million.
    for (int i = 0; i < 40; ++i) {
        // Resets the trail for each draw, so a round that queued two actions would show up as a
        // longer string.
        GlobalVariables::instance().setVarValue("VAR_LOG", "log");
        fire("lamp", "ev_random");
        seen.insert(trail());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"log+r1", "log+r2", "log+r3"}));

    GlobalVariables::instance().setVarValue("VAR_LOG", "log");
    fire("lamp", "ev_random_empty");
    EXPECT_EQ(trail(), "log");

    Locker::lockActions();
    mc->addActionToQueue(action("set_variable", {"VAR_LOG", "+x"}));
    item("lamp")->events->getEventById("ev_random")->highPriority = true;
    fire("lamp", "ev_random");
    // One drawn action and "+x" make 2. The drawn one went to the front, which leaves "+x" at
    // index 1.
    ASSERT_EQ(mc->actionsQueue.count(), 2);
    EXPECT_EQ(mc->actionsQueue.getItem(1)->rawParameter(1), "+x");
    Locker::unlockActions();
}

// The marks are set by hand. A normal firing leaves them as they are, while a high-priority one
// clears them on all the event's actions.
TEST_F(QueueTest, OnlyHighPriorityClearsTheFiredMarks) {
    auto ev = item("lamp")->events->getEventById("on_click");
    for (const auto& a : *ev) a->fired = true;
    fire("lamp", "on_click");
    for (const auto& a : *ev) EXPECT_TRUE(a->fired);
    ev->highPriority = true;
    fire("lamp", "on_click");
    for (const auto& a : *ev) EXPECT_FALSE(a->fired);
}

TEST_F(QueueTest, ALoadedChapterSkipsItsOpeningCutsceneAndARestoredOneGoesFirst) {
    auto opening = chapter->events->getEventById("on_open");
    // Keeps the entries in the queue to be counted, and keeps the cutscene from starting.
    Locker::lockActions();
    chapter->loaded = true;
    EventManager::instance().fireChapterEvent("on_open", chapter);
    // The opening event has two actions; for a loaded chapter the cutscene is left out and only
    // "+open" is queued.
    EXPECT_EQ(mc->actionsQueue.count(), 1);
    mc->actionsQueue.clear();

    chapter->loaded = false;
    mc->addActionToQueue(action("set_variable", {"VAR_LOG", "+x"}));
    // Marks just the cutscene as restored from a save. It jumps ahead of "+x", while "+open" joins
    // at the end as usual, so the order is cutscene, "+x", "+open".
    opening->getAction(0)->isFromSave = true;
    EventManager::instance().fireChapterEvent("on_open", chapter);
    ASSERT_EQ(mc->actionsQueue.count(), 3);
    EXPECT_EQ(mc->actionsQueue.head()->type, "load_cutscene_movie");
    EXPECT_EQ(mc->actionsQueue.getItem(2)->rawParameter(1), "+open");
    Locker::unlockActions();
}
