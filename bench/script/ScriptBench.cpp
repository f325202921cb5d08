// Costs of the script engine's hot paths: testing a condition, reading a
// parameter, expanding a compound action and one trip over the bus.
#include <benchmark/benchmark.h>

#include <string>

#include <pugixml.hpp>

#include "CONFIG/Config.h"
#include "Core/ActionsDiary.h"
#include "Core/EventManager.h"
#include "Core/GameEvent.h"
#include "Core/GlobalVariables.h"

namespace {

// A script with 200 variables, the one looked up standing last.
void loadScript() {
    // 199 fillers, VAR_FILL_0 to VAR_FILL_198, and then VAR_LAST make the 200.
    std::string text = "<xml>";
    for (int i = 0; i < 199; ++i) text += "<VAR name='VAR_FILL_" + std::to_string(i) + "' value='" + std::to_string(i) + "'/>";
    text += "<VAR name='VAR_LAST' value='7'/><actions_diary><action type='show_object' shortType='show'/></actions_diary></xml>";
    pugi::xml_document doc;
    doc.load_string(text.c_str());
    // The script has to be the current configuration before the globals load, as loadFromXML() is
    // given no node of its own.
    CONFIG::Config::setXml(doc);
    ActionsDiary::resetForTests();
    GlobalVariables::loadFromXML(nullptr);
}

void BM_ConditionNumeric(benchmark::State& state) {
    loadScript();
    // Parsed outside the loop, so only the test is timed: VAR_LAST is 7, compared with 5.
    auto conditions = Expression::parseConditions("VAR_LAST more= 5");
    for (auto _ : state) benchmark::DoNotOptimize(conditions[0].isTrue());
}
BENCHMARK(BM_ConditionNumeric);

void BM_ConditionTextAgainstVariable(benchmark::State& state) {
    loadScript();
    // Gives one side a text value, so that the comparison is between lamp_on and 7 and cannot be
    // made as numbers.
    GlobalVariables::instance().setVarValue("VAR_FILL_0", "lamp_on");
    auto conditions = Expression::parseConditions("VAR_FILL_0 = VAR_LAST");
    for (auto _ : state) benchmark::DoNotOptimize(conditions[0].isTrue());
}
BENCHMARK(BM_ConditionTextAgainstVariable);

void BM_GetParameterNamingLastVariable(benchmark::State& state) {
    loadScript();
    Action a("show");
    // The parameter holds a variable's name and not a plain value, which brings the lookup into
    // the timing.
    a.addParameter("VAR_LAST");
    for (auto _ : state) benchmark::DoNotOptimize(a.getParameter(0));
}
BENCHMARK(BM_GetParameterNamingLastVariable);

void BM_CompoundExpansion(benchmark::State& state) {
    loadScript();
    Action compound("compound");
    compound.addParameter("show lamp; hide_object box; play_sound a.mp3; set_variable VAR_LAST 8");
    for (auto _ : state) {
        // A new event for each round keeps the four actions of one expansion from piling up on
        // those of the last.
        GameEvent e;
        e.parseCompoundAction(compound);
        benchmark::DoNotOptimize(e.actionsCount());
    }
}
BENCHMARK(BM_CompoundExpansion);

void BM_BusFireAction(benchmark::State& state) {
    auto& bus = EventManager::instance();
    int received = 0;
    auto id = bus.addEventListener(EventManager::ON_ACTION, [&](platform::Event&) { ++received; });
    auto action = std::make_shared<Action>("show_object");
    for (auto _ : state) bus.fireAction(action);
    // The listener writes to a local variable by reference, so it must be off the shared bus
    // before this function returns.
    bus.removeEventListener(EventManager::ON_ACTION, id);
    benchmark::DoNotOptimize(received);
}
BENCHMARK(BM_BusFireAction);

}  // namespace
