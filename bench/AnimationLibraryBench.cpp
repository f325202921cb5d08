// Library loading against the bare PNG decode of its atlases, the main thread's
// longest stall during a load, and the cost of advancing many tweened movies.
#include <benchmark/benchmark.h>
#include <spng.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "platform/anim/AnimationClock.h"
#include "platform/anim/Library.h"
#include "platform/anim/LibraryWriter.h"
#include "platform/anim/Movie.h"
#include "platform/util/MainThread.h"

using namespace platform;
using namespace platform::anim;
using Clock = std::chrono::steady_clock;

namespace {

// What both atlas benchmarks work from: the zip's path on disk, for Library::load, and the PNG
// bytes of each atlas already in memory, so that the bare decode pays for no file or zip reading.
struct BigLibrary {
    std::string path;
    std::vector<std::vector<std::uint8_t>> pngs;
};

// Two 2048x2048 atlases of soft gradients with some noise, like painted scene art.
const BigLibrary& bigLibrary() {
    // The lambda runs on the first call and the static keeps its result for the rest of the run.
    // Painting and packing the art is slow, so callers fetch the reference before their timed loop
    // starts.
    static BigLibrary lib = [] {
        BigLibrary out;
        LibraryWriter writer;
        // The fixed seed gives the same noise, and so the same pixels, in every run; figures from
        // different runs then describe the same work.
        std::mt19937 rng(7);
        for (int a = 0; a < 2; ++a) {
            WriterImage img;
            img.symbol = a == 0 ? "art0" : "art1";
            img.width = img.height = 2048;
            img.rgba.resize(std::size_t(2048) * 2048 * 4);
            for (int y = 0; y < 2048; ++y)
                for (int x = 0; x < 2048; ++x) {
                    std::uint8_t* p = &img.rgba[(std::size_t(y) * 2048 + x) * 4];
                    // n runs from 0 to 23 and keeps the gradient from compressing too well. The
                    // sums below wrap at 256: x = 2040 gives 255 with n = 0, and 0 with n = 1.
                    int n = int(rng() % 24);
                    p[0] = std::uint8_t((x / 8 + n) & 255);
                    p[1] = std::uint8_t((y / 8 + n) & 255);
                    p[2] = std::uint8_t(((x + y) / 16 + a * 80) & 255);
                    // Alpha changes by squares of 64 pixels: the square at 0,0 sums to 0 and gets
                    // 128, the next one to the right sums to 1 and gets 255, and the one at x =
                    // 128, y = 64 sums to 3 and gets 128 again.
                    p[3] = std::uint8_t(((x / 64 + y / 64) % 3) ? 255 : 128);
                }
            writer.addImage(1, std::move(img));
        }
        std::vector<std::uint8_t> zip;
        std::string error;
        writer.build(zip, error);
        out.path = (std::filesystem::temp_directory_path() / "qf_bench_big_library.zip").string();
        std::ofstream(out.path, std::ios::binary).write(reinterpret_cast<const char*>(zip.data()), std::streamsize(zip.size()));
        // The atlas entries, as stored.
        zip_error_t zerr;
        zip_error_init(&zerr);
        zip_t* za = zip_open(out.path.c_str(), ZIP_RDONLY, nullptr);
        // The entries are found by their names inside the zip, not by the symbols art0 and art1
        // given to the writer.
        for (const char* name : {"atlas0.png", "atlas1.png"}) {
            zip_stat_t st;
            zip_stat(za, name, 0, &st);
            // st.size is the uncompressed size, which is also what zip_fread delivers, so the
            // buffer takes the whole PNG in one read.
            std::vector<std::uint8_t> bytes(st.size);
            zip_file_t* f = zip_fopen(za, name, 0);
            zip_fread(f, bytes.data(), st.size);
            zip_fclose(f);
            out.pngs.push_back(std::move(bytes));
        }
        zip_close(za);
        return out;
    }();
    return lib;
}

void BM_DecodeAtlasPngsOnly(benchmark::State& state) {
    const auto& lib = bigLibrary();
    for (auto _ : state) {
        for (const auto& png : lib.pngs) {
            // A spng context decodes a single image, so each atlas needs a new one in each pass.
            spng_ctx* ctx = spng_ctx_new(0);
            spng_set_png_buffer(ctx, png.data(), png.size());
            std::size_t n = 0;
            // For RGBA8 this is width * height * 4, here 2048 * 2048 * 4 = 16,777,216 bytes. The
            // buffer is allocated inside the timed loop and counts towards the figure.
            spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &n);
            std::vector<std::uint8_t> px(n);
            spng_decode_image(ctx, px.data(), n, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
            benchmark::DoNotOptimize(px.data());
            spng_ctx_free(ctx);
        }
    }
}
BENCHMARK(BM_DecodeAtlasPngsOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadLibraryTwoAtlases(benchmark::State& state) {
    const auto& lib = bigLibrary();
    // Both are maxima over the whole run, not means: stalls of 3, 9 and 4 ms report 9.
    double longestStall = 0, longestFree = 0;
    for (auto _ : state) {
        std::shared_ptr<Library> loaded;
        auto t0 = Clock::now();
        // The callback writes to a local by reference, so the iteration must not end before it has
        // run; the loop below waits for exactly that. The call itself is timed as well, since it
        // also holds up the main thread.
        Library::load(lib.path, 1, [&](std::shared_ptr<Library> l) { loaded = std::move(l); });
        longestStall = std::max(longestStall, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        // The frame loop: each drain is what the main thread spends between frames.
        while (!loaded) {
            auto d0 = Clock::now();
            int ran = MainThread::drain();
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - d0).count();
            // Only a drain that ran something counts as a stall. An empty one sleeps 200
            // microseconds, so that waiting does not keep a core busy.
            if (ran) longestStall = std::max(longestStall, ms);
            else std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        benchmark::DoNotOptimize(loaded);
        // The release has its own figure, apart from the delivery, but it still falls within the
        // iteration's time.
        auto d0 = Clock::now();
        loaded.reset();  // freeing the atlases happens on the main thread too
        longestFree = std::max(longestFree, std::chrono::duration<double, std::milli>(Clock::now() - d0).count());
    }
    state.counters["longest_delivery_stall_ms"] = longestStall;
    state.counters["longest_release_stall_ms"] = longestFree;
}
// Wall time is needed here because the main thread sleeps while it waits; its CPU time would leave
// that out. The bare decode uses wall time too, so the two can be compared.
BENCHMARK(BM_LoadLibraryTwoAtlases)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Advance500MoviesOf10TweenedLayers(benchmark::State& state) {
    // Each layer has keyframes at 0 and 30, lasting 30 frames each, and a last one at 60 lasting
    // one, so the movie has 61 frames, 0 to 60. The ten layers differ in name and in their y
    // position.
    nlohmann::json layers = nlohmann::json::array();
    for (int i = 0; i < 10; ++i)
        layers.push_back({{"name", std::string(1, char('a' + i))},
                          {"keyframes", nlohmann::json::array({{{"index", 0}, {"duration", 30}, {"ref", "dot"}, {"loc", {0, i}}, {"ease", 0.5}},
                                                               {{"index", 30}, {"duration", 30}, {"ref", "dot"}, {"loc", {100, i}}, {"scale", {2, 2}}, {"alpha", 0.5}},
                                                               {{"index", 60}, {"duration", 1}, {"ref", "dot"}}})}});
    nlohmann::json desc = {{"frameRate", 30}, {"md5", ""}, {"textureGroups", nlohmann::json::array()},
                           {"movies", nlohmann::json::array({{{"id", "m"}, {"layers", layers}}})}};
    LibraryContent content;
    std::string error;
    parseLibraryData(desc.dump(), content.data, error);
    auto atlas = Texture::fromPixels(4, 4, std::vector<std::uint8_t>(64, 255));
    // The key must be the "ref" used by the keyframes above, since that is the name by which the
    // layers ask for their picture.
    content.images["dot"] = ImageSymbolData{Texture::fromRegion(atlas, Rect{0, 0, 4, 4}), Point{2, 2}};
    auto lib = Library::fromContent(std::move(content));
    auto clock = std::make_shared<AnimationClock>();
    std::vector<std::shared_ptr<Movie>> movies;
    for (int i = 0; i < 500; ++i) {
        movies.push_back(lib->createMovie("m"));
        // The start frames are spread over the movie so that the movies do not all reach a
        // keyframe in the same step: movie 60 starts on frame 60, movie 61 on frame 0 and movie
        // 499 on frame 11.
        movies.back()->goTo(i % 61);
        movies.back()->addToClock(clock);
    }
    // At 30 frames a second a step of 1/60 s is half a movie frame. One iteration covers 500 * 10
    // = 5,000 layers.
    for (auto _ : state) clock->advanceTime(1.0 / 60);
}
BENCHMARK(BM_Advance500MoviesOf10TweenedLayers)->Unit(benchmark::kMicrosecond);

}  // namespace
