/*
 * Fires events and actions through the one game-wide bus and checks what a recording controller
 * receives: the sender, the payload, the nesting depth and the order. Dispatch is synchronous, so
 * everything a message sets off has been recorded by the time the fire call returns. The
 * controller either only records or, with runEvents set, also finds the owner's event and runs its
 * actions, which go back through the bus as further messages. Several tests compare object
 * identity, because the bus reuses some action objects and script actions carry state from one run
 * to the next.
 */
#include "Core/EventManager.h"

#include <gtest/gtest.h>

#include "Core/Citate.h"
#include "Core/Dialogs.h"
#include "Core/Utils.h"
#include "RecordingController.h"
#include "ScriptFixture.h"
#include "support/TestPaths.h"

namespace {

// Builds an action with exactly the given parameters and no padding, so the recorded lists can be
// compared directly.
std::shared_ptr<Action> action(const std::string& type, std::vector<std::string> params = {}) {
    auto a = std::make_shared<Action>(type);
    for (auto& p : params) a->addParameter(p);
    return a;
}

}  // namespace

using EventManagerTest = ScriptFixture;

TEST_F(EventManagerTest, SenderAndPayloadOfEveryEventFire) {
    RecordingController controller;
    auto& bus = EventManager::instance();
    auto owner = std::make_shared<TestOwner>("owner");
    auto citate = std::make_shared<Citate>("ask_lamp");
    using Fire = void (EventManager::*)(const std::string&, const qx::Value&);
    // The five fire methods share one signature, so a member pointer lets one loop check them all.
    // The name only forms the event id, "on_item" for example, and labels failures.
    struct Case {
        const char* name;
        Fire fire;
    } cases[] = {
        {"item", &EventManager::fireItemEvent},       {"scene", &EventManager::fireSceneEvent},
        {"chapter", &EventManager::fireChapterEvent}, {"hint", &EventManager::fireHintEvent},
        {"minigame", &EventManager::fireMinigameEvent},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that a size of 1 proves one delivery per fire and index 0 is
        // the current one.
        controller.received.clear();
        (bus.*c.fire)(std::string("on_") + c.name, owner);
        ASSERT_EQ(controller.received.size(), 1u) << c.name;
        const auto& r = controller.received[0];
        EXPECT_EQ(r.type, "ON_EVENT") << c.name;
        // Compares addresses: the sender has to be the owner itself. The event and the action stay
        // null because an event fired by id carries only its name.
        EXPECT_EQ(r.sender.object(), owner.get()) << c.name;
        EXPECT_EQ(r.eventId, std::string("on_") + c.name) << c.name;
        EXPECT_EQ(r.gameEvent, nullptr) << c.name;
        EXPECT_EQ(r.action, nullptr) << c.name;
    }

    controller.received.clear();
    bus.fireCitateEvent(citate->id(), citate);
    ASSERT_EQ(controller.received.size(), 1u);
    // For a citate event the citate is the sender and its own id serves as the event id.
    EXPECT_EQ(controller.received[0].sender.object(), citate.get());
    EXPECT_EQ(controller.received[0].eventId, "ask_lamp");

    // The event itself travels: of two events with one id, the chosen one arrives.
    auto first = std::make_shared<GameEvent>("on_interact");
    auto chosen = std::make_shared<GameEvent>("on_interact");
    owner->events.addEvent(first);
    owner->events.addEvent(chosen);
    controller.received.clear();
    // From here on the controller also looks up and runs events, which the found list and the
    // fired flags below depend on.
    controller.runEvents = true;
    bus.fireItemEventEx(chosen, owner);
    ASSERT_EQ(controller.received.size(), 1u);
    EXPECT_EQ(controller.received[0].gameEvent, chosen);
    // The id stays empty because the event object is passed along. Looking up "on_interact" by
    // name could not tell the two events apart.
    EXPECT_EQ(controller.received[0].eventId, "");
    EXPECT_EQ(controller.found, (std::vector<std::shared_ptr<GameEvent>>{chosen}));
    EXPECT_TRUE(chosen->fired);
    EXPECT_FALSE(first->fired);

    // An id that the owner's list lacks reaches the listener, which finds nothing.
    bus.fireItemEvent("on_missing", owner);
    EXPECT_EQ(controller.received.size(), 2u);
    // The second message was received, but found still holds only the event chosen before.
    EXPECT_EQ(controller.found.size(), 1u);
}

TEST_F(EventManagerTest, ActionFiresCarryTheActionAndNoSender) {
    RecordingController controller;
    auto& bus = EventManager::instance();
    auto own = action("show_object", {"lamp"});
    // A caller's own action is passed on as the same object; the other calls here only supply a
    // type or a text.
    bus.fireAction(own);
    bus.fireActionWithType("action_start_game_pressed");
    bus.fireMessageAction("I_MESSAGE");
    bus.fireMessageBoxAction("I_BOX");
    Utils::firePlaySoundAction("gen_click.mp3");
    bus.fireUpdateUIHOEvent();  // not a bus message the controller hears
    // Five of the six calls above count. The UI update goes out under an event type of its own,
    // which is tested separately below.
    ASSERT_EQ(controller.received.size(), 5u);
    for (const auto& r : controller.received) {
        EXPECT_EQ(r.type, "ON_ACTION");
        EXPECT_TRUE(r.sender.isNull());
        EXPECT_NE(r.action, nullptr);
    }
    EXPECT_EQ(controller.received[0].action, own);
    EXPECT_EQ(controller.received[1].actionType, "action_start_game_pressed");
    // An action fired by type alone carries two "-" placeholders as parameters, and its id is
    // empty.
    EXPECT_EQ(controller.received[1].params, (std::vector<std::string>{"-", "-"}));
    EXPECT_EQ(controller.received[1].action->id(), "");
    EXPECT_EQ(controller.received[2].actionType, "show_message");
    EXPECT_EQ(controller.received[2].params, (std::vector<std::string>{"I_MESSAGE"}));
    EXPECT_EQ(controller.received[3].actionType, "show_messagebox");
    EXPECT_EQ(controller.received[3].params, (std::vector<std::string>{"I_BOX"}));
    EXPECT_EQ(controller.received[4].actionType, "play_sound");
    EXPECT_EQ(controller.received[4].params, (std::vector<std::string>{"gen_click.mp3"}));

    int updates = 0;
    // The listener captures a local by reference while the bus outlives the test, so it has to be
    // removed before the test ends.
    auto id = bus.addEventListener(EventManager::ON_UPDATE_UI_HO, [&](platform::Event& e) {
        ++updates;
        EXPECT_FALSE(e.bubbles());
    });
    bus.fireUpdateUIHOEvent();
    bus.removeEventListener(EventManager::ON_UPDATE_UI_HO, id);
    // The controller test above fired this event before the listener existed, so just the one
    // later fire is counted.
    EXPECT_EQ(updates, 1);
}

// The bus keeps reusable actions and overwrites them on each call. A receiver that holds on to one
// sees it change later, so whatever must last has to be copied during delivery.
TEST_F(EventManagerTest, SharedActionsAreRewrittenAtEachUse) {
    RecordingController controller;
    auto& bus = EventManager::instance();

    bus.fireActionWithType("first_type");
    bus.fireActionWithType("second_type");
    ASSERT_EQ(controller.received.size(), 2u);
    EXPECT_EQ(controller.received[0].action, controller.received[1].action);
    // The recorded actionType is a copy made on arrival, while action points to the live object.
    // The first record therefore still says "first_type" although its action has become
    // "second_type".
    EXPECT_EQ(controller.received[0].actionType, "first_type");
    EXPECT_EQ(controller.received[1].actionType, "second_type");
    EXPECT_EQ(controller.received[1].params, (std::vector<std::string>{"-", "-"}));
    EXPECT_EQ(controller.received[0].action->type, "second_type");
    auto typical = controller.received[0].action;

    controller.received.clear();
    bus.fireMessageAction("I_ONE");
    bus.fireMessageBoxAction("I_TWO");
    ASSERT_EQ(controller.received.size(), 2u);
    auto shared = controller.received[0].action;
    EXPECT_EQ(shared, controller.received[1].action);
    // Message and message box share one action, but it is not the one used for firing by type.
    EXPECT_NE(shared, typical);
    EXPECT_EQ(controller.received[0].actionType, "show_message");
    EXPECT_EQ(controller.received[0].params, (std::vector<std::string>{"I_ONE"}));
    EXPECT_EQ(controller.received[1].actionType, "show_messagebox");
    EXPECT_EQ(controller.received[1].params, (std::vector<std::string>{"I_TWO"}));
    // The parameter is replaced and not appended: after two messages there is still just one.
    EXPECT_EQ(shared->paramCount(), 1);

    controller.received.clear();
    Utils::firePlaySoundAction("gen_hint_textual.mp3");
    Utils::firePlaySoundAction("gen_click.mp3");
    ASSERT_EQ(controller.received.size(), 2u);
    EXPECT_EQ(controller.received[0].action, controller.received[1].action);
    // Sounds have a third shared action, so playing one leaves the other two untouched.
    EXPECT_NE(controller.received[0].action, shared);
    EXPECT_NE(controller.received[0].action, typical);
    EXPECT_TRUE(controller.received[0].sender.isNull());
    EXPECT_EQ(controller.received[0].actionType, "play_sound");
    EXPECT_EQ(controller.received[0].params, (std::vector<std::string>{"gen_hint_textual.mp3"}));
    EXPECT_EQ(controller.received[1].params, (std::vector<std::string>{"gen_click.mp3"}));

    // Rewritten also while its previous delivery still runs.
    controller.received.clear();
    std::string seenAfterNested;
    // The check for I_OUTER also stops the recursion: the nested message box comes back to this
    // handler with another type and is ignored.
    controller.react = [&](const EventEx& e) {
        auto a = e.action();
        if (a && a->type == "show_message" && a->getParameter(0) == "I_OUTER") {
            EventManager::instance().fireMessageBoxAction("I_INNER");
            // Read after the nested call on purpose. The outer handler still holds the same
            // action, which now carries the inner type and text.
            seenAfterNested = a->type + ":" + a->getParameter(0);
        }
    };
    bus.fireMessageAction("I_OUTER");
    EXPECT_EQ(seenAfterNested, "show_messagebox:I_INNER");
    ASSERT_EQ(controller.received.size(), 2u);
    // Depth counts the deliveries still in progress, so the message box sent from inside the
    // handler arrives at depth 1.
    EXPECT_EQ(controller.received[1].depth, 1);
}

TEST_F(EventManagerTest, ReentrantDispatchFinishesInnerMessagesFirst) {
    // Gives hide_object a variable name as its parameter, which has to arrive as "door_hall".
    useScript(R"(<xml><VAR name="VAR_DOOR" value="door_hall"/></xml>)");
    RecordingController controller;
    controller.runEvents = true;
    auto& bus = EventManager::instance();

    // A tap on the lamp shows it and opens the scene, whose "on_open" plays music.
    auto lamp = std::make_shared<TestOwner>("lamp");
    auto scene = std::make_shared<TestOwner>("hall");
    auto click = std::make_shared<GameEvent>("on_click");
    click->addAction(action("show_object", {"lamp"}));
    click->addAction(action("open_scene", {"hall"}));
    click->addAction(action("hide_object", {"VAR_DOOR"}));
    lamp->events.addEvent(click);
    auto open = std::make_shared<GameEvent>("on_open");
    open->addAction(action("play_music", {"hall.mp3"}));
    scene->events.addEvent(open);

    // Stands in for the game opening the scene: when open_scene arrives, the scene's own event is
    // fired from inside that delivery.
    controller.react = [&](const EventEx& e) {
        if (auto a = e.action(); a && a->type == "open_scene") EventManager::instance().fireSceneEvent("on_open", scene);
    };
    bool returned = false;
    bus.fireItemEvent("on_click", lamp);
    returned = true;

    // Everything ran before the fire call returned, inner messages in place.
    EXPECT_TRUE(returned);
    std::vector<std::string> order;
    // Each entry reads "depth name(first parameter)". Taking params[0] is valid because every
    // action in this test has a parameter.
    for (const auto& r : controller.received)
        order.push_back(std::to_string(r.depth) + " " + (r.action ? r.actionType + "(" + r.params[0] + ")" : r.eventId));
    // The scene's on_open and its music at depths 2 and 3 come before hide_object, the last action
    // of the click. A queue would have put hide_object ahead of them.
    EXPECT_EQ(order, (std::vector<std::string>{"0 on_click", "1 show_object(lamp)", "1 open_scene(hall)",
                                               "2 on_open", "3 play_music(hall.mp3)", "1 hide_object(door_hall)"}));
    EXPECT_TRUE(click->fired);
    EXPECT_TRUE(open->fired);
}

TEST(EventManager, IsOneBusForTheWholeRun) {
    EXPECT_EQ(&EventManager::instance(), &EventManager::instance());
    // An event can also be built from a type and parameters without an action. The sender then
    // holds the type as text, and both action() and eventId() come back empty.
    EventEx e(EventManager::ON_ACTION, std::string("play_sound"), std::vector<std::string>{"a.mp3"});
    EXPECT_EQ(e.sender.string(), "play_sound");
    EXPECT_EQ(e.parameters(), (std::vector<std::string>{"a.mp3"}));
    EXPECT_EQ(e.action(), nullptr);
    EXPECT_EQ(e.eventId(), "");
    EXPECT_FALSE(e.bubbles());
}

// Runs actions loaded from the script instead of ones built here, to show that a run changes the
// loaded objects themselves.
TEST_F(EventManagerTest, ScriptActionsThatRunKeepWhatTheRunChanged) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((qftest::sourceDir() + "/game/fixtures/script/Config.xml").c_str()));
    // The script is set first, then the variables are loaded, then the dialogs, whose compounds
    // may refer to those variables.
    CONFIG::Config::setXml(doc);
    ActionsDiary::resetForTests();
    GlobalVariables::loadFromXML(nullptr);
    Dialogs dialogs;
    dialogs.loadFromXML(doc.document_element().child("dialogs"));
    auto goodbye = dialogs.getDialogById("keeper")->getCitateById("goodbye");
    auto endDialog = goodbye->getActionByType("end_dialog");
    ASSERT_NE(endDialog, nullptr);

    RecordingController controller;
    controller.runEvents = true;
    auto& bus = EventManager::instance();
    // Returns what has arrived since the last call and empties the record, so each use covers one
    // fire.
    auto types = [&] {
        std::vector<std::string> out;
        for (const auto& r : controller.received) out.push_back(r.action ? r.actionType : "event " + r.eventId);
        controller.received.clear();
        return out;
    };

    bus.fireCitateEvent(goodbye->id(), goodbye);
    EXPECT_EQ(types(), (std::vector<std::string>{"event goodbye", "dialogue_show_npc_text", "npc", "end_dialog"}));
    // The script gives end_dialog a repeat count of 1, and the run uses it up. The pointer was
    // taken before the run, so this shows that no copy was run.
    EXPECT_EQ(endDialog->repeatCount, 0);
    EXPECT_TRUE(goodbye->fired);
    // The very object of the script ran: its spent count keeps it from running again.
    bus.fireCitateEvent(goodbye->id(), goodbye);
    EXPECT_EQ(types(), (std::vector<std::string>{"event goodbye", "dialogue_show_npc_text", "npc"}));
}

// A run marks each action with its owner, while the owner holds the action through its list. If
// the mark counted as a holder, the two would keep each other alive forever.
TEST_F(EventManagerTest, StampedOwnersDoNotKeepTheirEventsAlive) {
    RecordingController controller;
    controller.runEvents = true;
    auto& bus = EventManager::instance();

    // An item whose action the run stamps with the item, and a citate whose action
    // is stamped with the citate itself: both hold their own stamped actions.
    auto item = std::make_shared<TestOwner>("lamp");
    auto click = std::make_shared<GameEvent>("on_click");
    auto show = action("show_object", {"lamp"});
    click->addAction(show);
    item->events.addEvent(click);
    auto citate = std::make_shared<Citate>("ask_lamp");
    auto answer = action("dialogue_show_npc_text");
    citate->addAction(answer);

    bus.fireItemEvent("on_click", item);
    bus.fireCitateEvent(citate->id(), citate);
    EXPECT_EQ(show->owner.object(), item.get());
    // Although the mark does not keep the citate alive, it can be turned back into the typed
    // shared object while the citate exists.
    EXPECT_EQ(answer->owner.as<Citate>(), citate);
    EXPECT_EQ(dynamic_cast<Citate*>(answer->owner.idable()), citate.get());
    EXPECT_TRUE(answer->sender.isNull());

    // When the world lets them go, they go, and the stamps read as none.
    std::weak_ptr<TestOwner> itemGone = item;
    std::weak_ptr<Citate> citateGone = citate;
    // The controller's records are emptied first, so that nothing recorded there can still count
    // as a holder of the item or the citate.
    controller.received.clear();
    controller.found.clear();
    item.reset();
    citate.reset();
    click.reset();
    EXPECT_TRUE(itemGone.expired());
    EXPECT_TRUE(citateGone.expired());
    // The local variable keeps the action itself alive, so its mark can be read after the owner is
    // gone. It has to read as null, not as a stale pointer.
    EXPECT_TRUE(show->owner.isNull());
    EXPECT_EQ(show->owner.object(), nullptr);

    // A stamp that is no object is held as it is.
    show->sender = qx::Value(std::string("play_sound"));
    // A text has no owner whose lifetime could end, so lock() returns it unchanged.
    EXPECT_EQ(show->sender.lock().string(), "play_sound");
}
