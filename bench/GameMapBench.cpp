// Reading and configuring a large game script against parsing its text alone.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "CONFIG/Config.h"
#include "Core/ActionsDiary.h"
#include "Core/EngineVars.h"
#include "Core/GameMap.h"
#include "Core/SubTitleSet.h"
#include "Tracer.h"

namespace {

std::string fixturePath() {
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/../tests/game/fixtures/world/Config.xml";
}

// The story scaled up: 30 copies of its first chapter, each scene filled with copies
// of the story's own items (in turn, ids made unique) to 20 items, so 3000 items with
// the story's mix of types, attributes, events and actions.
std::string syntheticScript() {
    pugi::xml_document story;
    if (!story.load_file(fixturePath().c_str())) return "<xml/>";
    const pugi::xml_node root = story.document_element();
    std::vector<pugi::xml_node> pool;
    for (auto chapter : root.children("chapter"))
        for (auto scene : chapter.children("scene"))
            for (auto item : scene.children("item")) pool.push_back(item);

    pugi::xml_document out;
    auto xml = out.append_child("xml");
    for (auto child : root.children())
        if (std::string_view(child.name()) != "chapter") xml.append_copy(child);
    const auto model = root.child("chapter");
    std::size_t next = 0;
    for (int c = 0; c < 30; ++c) {
        const std::string suffix = std::string("_").append(std::to_string(c));
        auto chapter = xml.append_copy(model);
        chapter.attribute("id").set_value(("ch" + std::to_string(c + 1)).c_str());
        int scenes = 0;
        for (auto scene = chapter.child("scene"); scene; scene = scene.next_sibling("scene"), ++scenes) {
            scene.attribute("id").set_value((std::string(scene.attribute("id").value()) + suffix).c_str());
            while (scene.child("item")) scene.remove_child(scene.child("item"));
            for (int i = 0; i < 20; ++i, ++next) {
                auto item = scene.append_copy(pool[next % pool.size()]);
                item.attribute("id").set_value((std::string(item.attribute("id").value()) + "_" +
                                                std::to_string(next)).c_str());
            }
        }
        for (; scenes < 5; ++scenes) {
            auto scene = chapter.append_copy(chapter.child("scene"));
            scene.attribute("id").set_value(("sc_extra" + suffix + std::to_string(scenes)).c_str());
        }
    }
    std::ostringstream text;
    out.save(text, "", pugi::format_raw);
    return text.str();
}

const std::string& script() {
    static const std::string text = syntheticScript();
    return text;
}

// The allocator's own choices decide the parse-only figure: glibc hands the freed
// document back to the system once the heap top grows past its trim threshold, and
// the next parse then pays the page faults (a parse-only figure of 1.6, 0.8 or 0.5 ms
// by what ran before). Both benchmarks keep freed memory in the process, as a long run
// of the game does, and so measure the reading itself.
void keepFreedMemory() {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The two builds, timed alike: the text read from the same buffer into a document
// whose predecessor was freed before the clock starts; what is compared is building,
// not tearing down.
double timeParse(pugi::xml_document& doc) {
    doc.reset();
    auto start = Clock::now();
    benchmark::DoNotOptimize(doc.load_buffer(script().data(), script().size()));
    return secondsSince(start);
}

double timeParseReadAndConfigure(std::unique_ptr<GameMap>& map) {
    map.reset();
    CONFIG::Config::xml().reset();
    EngineVars::subtitlesInitialized = false;
    EngineVars::subtitlesSets = std::make_shared<ObjectList<std::shared_ptr<SubTitleSet>>>();
    EngineVars::particles.clear();
    auto start = Clock::now();
    CONFIG::Config::xml().load_buffer(script().data(), script().size());
    ActionsDiary::resetForTests();
    map = std::make_unique<GameMap>();
    benchmark::DoNotOptimize(map->chaptersCount());
    return secondsSince(start);
}

void prepareReading() {
    keepFreedMemory();
    Tracer::linesProduced = false;
    GameMap::partitialLoad = false;
}

void BM_ParseOnly(benchmark::State& state) {
    prepareReading();
    pugi::xml_document doc;
    for (auto _ : state) state.SetIterationTime(timeParse(doc));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(script().size()));
}

void BM_ParseReadAndConfigure(benchmark::State& state) {
    prepareReading();
    std::unique_ptr<GameMap> map;
    for (auto _ : state) state.SetIterationTime(timeParseReadAndConfigure(map));
    int items = 0;
    for (const auto& c : map->chapters)
        for (int s = 0; s < c->scenesCount(); ++s) items += c->getScene(s)->itemsCount();
    state.counters["chapters"] = map->chaptersCount();
    state.counters["items"] = items;  // with the hidden animation items the reader adds
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(script().size()));
}

// The ratio of the two, measured in turns within one run (the first of each pair
// alternating), so that a change of the machine's pace between the two figures
// cannot move it. The time of an iteration is one build of each.
void BM_ReadAndConfigureOverParse(benchmark::State& state) {
    prepareReading();
    pugi::xml_document doc;
    std::unique_ptr<GameMap> map;
    double parse = 0, full = 0;
    bool parseFirst = true;
    for (auto _ : state) {
        double p = 0, f = 0;
        if (parseFirst) {
            p = timeParse(doc);
            f = timeParseReadAndConfigure(map);
        } else {
            f = timeParseReadAndConfigure(map);
            p = timeParse(doc);
        }
        parseFirst = !parseFirst;
        parse += p;
        full += f;
        state.SetIterationTime(p + f);
    }
    state.counters["ratio"] = parse > 0 ? full / parse : 0;
    state.counters["parse_ms"] = benchmark::Counter(parse * 1000, benchmark::Counter::kAvgIterations);
    state.counters["full_ms"] = benchmark::Counter(full * 1000, benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_ParseOnly)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseReadAndConfigure)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndConfigureOverParse)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
