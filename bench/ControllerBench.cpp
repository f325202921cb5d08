// The controller's queue against its dispatcher: 10,000 actions of one event
// queued and drained by processActions, the same actions dispatched directly, and
// one trip from the bus to a dispatched action.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "CONFIG/Config.h"
#include "Core/ActionsDiary.h"
#include "Core/EventManager.h"
#include "Core/GlobalVariables.h"
#include "Core/SceneItem.h"
#include "Interactive/InteractiveAbstractClass.h"
#include "MainController.h"

namespace {

// A controller with one item whose single event carries all the actions. The same action objects
// are kept in a list too, so the queued and the direct route handle identical work.
struct Bench {
    std::shared_ptr<platform::AnimationClock> clock = std::make_shared<platform::AnimationClock>();
    std::unique_ptr<MainController> mc;
    SceneItemPtr item = std::make_shared<SceneItem>("lamp");
    std::shared_ptr<GameEvent> event = std::make_shared<GameEvent>("on_click");
    std::vector<std::shared_ptr<Action>> actions;

    // The configuration, the diary, the variables and the main clock are shared by the whole
    // process, so they are set anew before the controller is made; no benchmark then starts from
    // what the one before it left.
    explicit Bench(int count) {
        pugi::xml_document doc;
        doc.load_string("<xml><VAR name='VAR_COUNT' value='0'/></xml>");
        CONFIG::Config::setXml(doc);
        ActionsDiary::resetForTests();
        GlobalVariables::loadFromXML(nullptr);
        InteractiveAbstractClass::mainJuggler = clock;
        mc = std::make_unique<MainController>();
        for (int i = 0; i < count; ++i) {
            auto a = std::make_shared<Action>("set_variable");
            // This is the variable declared in the XML above; the two names have to agree.
            a->addParameter("VAR_COUNT");
            a->addParameter("+1");
            event->addAction(a);
            actions.push_back(a);
        }
        item->events->addEvent(event);
    }
    // The static would otherwise keep this clock alive after the Bench. The body runs before the
    // members are destroyed, and the clock, declared before the controller, is destroyed after it.
    ~Bench() { InteractiveAbstractClass::mainJuggler.reset(); }
};

void BM_QueueDrain10000(benchmark::State& state) {
    Bench b(10000);
    for (auto _ : state) EventManager::instance().fireItemEvent("on_click", b.item);
    // Counting actions and not events turns the result into actions per second, which can be set
    // against the direct dispatch: 100 iterations count as 1,000,000.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_QueueDrain10000)->Unit(benchmark::kMicrosecond);

void BM_DirectDispatch10000(benchmark::State& state) {
    // The event and the bus are left out here: the loop hands each action straight to the
    // controller.
    Bench b(10000);
    for (auto _ : state)
        for (const auto& a : b.actions) b.mc->doProcessAction(a);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_DirectDispatch10000)->Unit(benchmark::kMicrosecond);

void BM_BusToDispatchOneAction(benchmark::State& state) {
    // With a single action the fixed cost of firing an event is no longer spread over thousands of
    // them.
    Bench b(1);
    for (auto _ : state) EventManager::instance().fireItemEvent("on_click", b.item);
}
BENCHMARK(BM_BusToDispatchOneAction);

}  // namespace
