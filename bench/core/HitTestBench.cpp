// A tap tested against every object of a scene: 300 items, a third of them
// containers of four parts, under a scaled and moved scene layer.
#include <benchmark/benchmark.h>

#include <vector>

#include "Core/Utils.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Quad.h"

static void BM_HitTestSceneTap(benchmark::State& state) {
    auto stage = std::make_shared<platform::DisplayObjectContainer>();
    auto scene = std::make_shared<platform::DisplayObjectContainer>();
    scene->setPosition(-40, 12);
    scene->setScale(1.3f);
    stage->addChild(scene);
    std::vector<std::shared_ptr<platform::DisplayObject>> items;
    for (int i = 0; i < 300; ++i) {
        std::shared_ptr<platform::DisplayObject> item;
        // Indices 0, 3, 6 and so on become groups, giving 100 groups and 200 plain quads. Parts
        // are 20 wide but 25 apart, so a group has 5-unit gaps where its bounds are hit but no
        // part is.
        if (i % 3 == 0) {
            auto group = std::make_shared<platform::DisplayObjectContainer>();
            for (int k = 0; k < 4; ++k) {
                auto part = std::make_shared<platform::Quad>(20, 15);
                part->setPosition(float(k * 25), float(k * 5));
                group->addChild(part);
            }
            item = group;
        } else {
            item = std::make_shared<platform::Quad>(40, 30);
        }
        // The remainders spread the items without a random source, so every run tests the same
        // layout: item 100 lands at (1100, 120).
        item->setPosition(float((i * 37) % 1300), float((i * 53) % 740));
        scene->addChild(item);
        items.push_back(item);
    }
    // The tap is in stage coordinates; undoing the layer's move and scale puts it near (556, 286)
    // among the items.
    platform::Point tap{683, 384};
    for (auto _ : state) {
        int hits = 0;
        for (const auto& item : items) hits += Utils::hitTest(tap, item.get(), true) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    // Counts single hit tests, 300 per pass, so the reported rate is per object and not per tap.
    state.SetItemsProcessed(state.iterations() * std::int64_t(items.size()));
}
BENCHMARK(BM_HitTestSceneTap);
