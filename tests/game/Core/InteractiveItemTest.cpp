/*
 * Follows the notices of a puzzle object through its InteractiveItem to the bus, where they arrive
 * as item events or as actions, and then checks how puzzle classes are created by name and how the
 * base class handles its clock, pausing and destruction. The item relays only while it is alive,
 * and the object does not extend its life. mainJuggler is static, so the second test sets it
 * before creating its object and resets it at the end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "BusRecorder.h"
#include "Core/InteractiveItem.h"
#include "Interactive/ClassesList.h"
#include "Interactive/InteractiveAbstractClass.h"
#include "Interactive/InteractiveGlassSafe.h"
#include "platform/util/Log.h"
#include "platform/anim/AnimationClock.h"

namespace {

// A puzzle that reports back the way the concrete classes do.
class TalkingObject : public InteractiveAbstractClass {
public:
    void solve() { sendExternalEvent("ON_TOWERPUZZLE_DONE"); }
    void click() { playSound("fx_tile_click.mp3"); }
    void ask() { sendExternalAction("set_variable", {"VAR_A", "1", "x"}); }
    bool paused() const { return _isInteractivePaused; }
};

TEST(InteractiveItemTest, NoticesBecomeItemEventsAndImmediateActions) {
    BusRecorder bus;
    auto object = std::make_shared<TalkingObject>();
    auto first = std::make_shared<InteractiveItem>("tower_puzzle");
    auto second = std::make_shared<InteractiveItem>("copy");
    first->setObject(object);
    // A second subscription would put every notice on the bus twice, and the joined line below
    // would show it.
    first->setObject(object);  // subscribes once
    second->setObject(object);  // relayed through the first item only

    object->solve();
    object->click();
    object->ask();
    EXPECT_EQ(bus.joined(), "ON_EVENT item ON_TOWERPUZZLE_DONE | ON_ACTION - play_sound | ON_ACTION - set_variable");
    ASSERT_EQ(bus.actions.size(), 2u);
    EXPECT_EQ(bus.actions[0]->paramCount(), 1);
    EXPECT_EQ(bus.actions[0]->getParameter(0), "fx_tile_click.mp3");
    ASSERT_EQ(bus.actions[1]->paramCount(), 3);
    EXPECT_EQ(bus.actions[1]->getParameter(2), "x");

    bus.clear();
    // This was the only owner of the item, so the relay ends here. The second item does not take
    // over, although it was given the same object.
    first.reset();  // the object must not keep its item alive
    object->solve();
    EXPECT_TRUE(bus.lines.empty());
}

TEST(InteractiveItemTest, RegistryJugglerPauseAndDestructor) {
    for (const char* name : {"Interactive.InteractiveGlassSafe", "Interactive.InteractiveTowerPuzzle",
                             "Interactive.EyeMovingControllerInt", "Interactive.InteractiveObjectFloat"})
        EXPECT_NE(ClassesList::create(name), nullptr) << name;
    // The full registered name is needed: the bare class name fails, and so does the right prefix
    // with a name that is not registered.
    for (const char* name : {"InteractiveGlassSafe", "Interactive.InteractiveOverExit", "Interactive.", ""})
        EXPECT_EQ(ClassesList::create(name), nullptr) << name;
    // The result must be the concrete class, not just some object of the base type.
    EXPECT_NE(std::dynamic_pointer_cast<InteractiveGlassSafe>(ClassesList::create("Interactive.InteractiveGlassSafe")),
              nullptr);

    auto main = std::make_shared<platform::AnimationClock>();
    auto own = std::make_shared<platform::AnimationClock>();
    InteractiveAbstractClass::mainJuggler = main;
    TalkingObject object;
    // Without a clock of its own the object answers with the shared one. The same fallback shows
    // again after destructor(), which drops the clock set in between.
    EXPECT_EQ(object.juggler(), main);
    object.setJuggler(own);
    EXPECT_EQ(object.juggler(), own);

    std::string log;
    // The sink writes to the local string by reference, so it has to be removed before that string
    // goes away.
    const auto sink = platform::Log::addSink([&](std::string_view line) { log.append(line).append("\n"); });
    object.pause();
    EXPECT_TRUE(object.paused());
    object.unpause();
    EXPECT_FALSE(object.paused());
    platform::Log::removeSink(sink);
    EXPECT_NE(log.find("INTERACTIVE OBJECT PAUSE true"), std::string::npos) << log;
    EXPECT_NE(log.find("INTERACTIVE OBJECT PAUSE false"), std::string::npos) << log;

    // This is an ordinary method and does not end the object's life, so its state can still be
    // read afterwards.
    object.destructor();
    EXPECT_TRUE(object.isDestroyed);
    EXPECT_EQ(object.juggler(), main);
    InteractiveAbstractClass::mainJuggler.reset();
}

}  // namespace
