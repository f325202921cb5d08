// The story playthrough in a window of the game's own size on the software rasteriser:
// the slowest frame of every scene, screen and mini-game, the texture count and the
// resident memory at the main menu; and the start-up to the main menu with every
// scripted wait (splash picture, studio movie, intro) skipped the moment it is up.
//
// The runs replay the input scripts the story playthrough test writes into the build
// folder (tests/story_playthrough/run1.txt and run2.txt): run that test first. Each run is
// a process of its own, as the game is: run the benchmarks alone, e.g.
//   LP_NUM_THREADS=8 ./qf_bench --benchmark_filter=Playthrough
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>
#include <sys/wait.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Main.h"
#include "MainController.h"
#include "UI/IUIAlert.h"
#include "UI/IUIDialog.h"
#include "UI/IUIDiary.h"
#include "UI/IUIMain.h"
#include "UI/IUITutorial.h"
#include "UI/IUIWindow.h"
#include "UI/UICheat.h"
#include "UI/UIIngame.h"
#include "UI/UIMain.h"
#include "UI/VideoPlayer.h"
#include "Core/MiniGame.h"
#include "Core/Scene.h"
#include "UI/ISceneMovie.h"
#include "platform/app/AppOptions.h"
#include "platform/anim/Movie.h"
#include "platform/display/Image.h"
#include "platform/events/Event.h"
#include "platform/app/Application.h"
#include "platform/render/Gl.h"
#include "platform/util/Log.h"
#include "platform/util/MainThread.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

std::string buildFolder() { return fs::read_symlink("/proc/self/exe").parent_path().string() + "/"; }

long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// What the program holds of the heap (small and large blocks), in kB: the resident figure
// less this is the libraries' pages, the rasteriser's compiled code and what the allocator
// keeps free in its arenas.
long heapInUseKb() {
#if defined(__GLIBC__)
    const auto m = mallinfo2();
    return long((m.uordblks + m.hblkhd) / 1024);
#else
    return -1;
#endif
}

// What the player looks at: the mini-game, else the screen on top, else the scene.
std::string shownPart(MainController* mc) {
    if (!mc) return "start-up";
    if (mc->currentGame() && mc->_currentMinigame) return "mg " + mc->_currentMinigame->id();
    if (mc->_currentMinigame) return "mini-game opening";
    if (mc->videoplayer) return mc->introPlaying ? "intro" : "cutscene";
    auto up = [](IUIWindow* w) { return w && w->visible(); };
    if (mc->uiCheats && mc->uiCheats->visible() && mc->uiCheats->stage()) return "cheat panel";
    if (mc->uiAlert && mc->uiAlert->isVisible()) return "alert";
    if (mc->uiMessageBox && mc->uiMessageBox->isVisible()) return "message box";
    if (up(mc->uiShopControl.get())) return "shop";
    if (up(mc->uiAchievements.get())) return "achievements";
    if (up(mc->uiOptions.get())) return "options";
    auto* menu = dynamic_cast<UIMain*>(mc->uiMain.get());
    if (menu && menu->visible()) {
        if (up(menu->uiNewPlayer())) return "new player";
        if (menu->isDifficultyVisible()) return "difficulty";
        if (auto credits = menu->mcCredits(); credits && credits->visible()) return "credits";
        return menu->built() ? "main menu" : "main menu loading";
    }
    if ((mc->splash1 && mc->splash1->stage()) || (mc->mcSplash && mc->mcSplash->stage())) return "splash";
    if (mc->uiDiary && mc->uiDiary->visible()) return "diary";
    if (mc->uiDialog && mc->uiDialog->visible()) return "dialogue";
    if (mc->uiTutorial && mc->uiTutorial->onStage()) return "tutorial";
    if (mc->loadingScreen && mc->loadingScreen->stage() && mc->loadingScreen->visible()) return "loading";
    if (mc->currentSceneMovie() && mc->currentSceneMovie()->scene()) return mc->currentSceneMovie()->scene()->id();
    return "start-up";
}

struct RunFigures {
    std::map<std::string, double> slowestMs;
    std::map<std::string, int> frames;
    std::map<std::string, int> overBudget;  // frames over 16.7 ms
    std::map<std::string, int> slowestAt;   // the slowest frame's number in its run
    // At the main menu: the first time it stands (before any game) and the last.
    long firstMenuTextures = -1, firstMenuKb = -1, lastMenuTextures = -1, lastMenuKb = -1;
    long firstMenuHeapKb = -1, lastMenuHeapKb = -1;
    bool gameStarted = false;
};

// Times each frame from the end of the previous one to the end of its own drawing, the
// rasteriser's work waited for; the background loads a fixed-step run waits for are
// waited for outside the measured span (a player's frame does not wait for them).
class TimedGame : public platform::AppDelegate {
public:
    // QF_BENCH_TRACE=prefix writes every frame's time to prefix<run>.tsv for a closer look.
    TimedGame(Main& game, RunFigures& figures, FILE* trace) : game_(game), figures_(figures), trace_(trace) {}
    void onStart() override {
        game_.onStart();
        last_ = Clock::now();
    }
    void onInput(const platform::InputEvent& e) override {
        game_.onInput(e);
        // A tap may start a load (the diary's library); the fixed-step loop waits for it
        // before the frame goes on, which a player's frame never does: that wait is not
        // the frame's.
        const auto waitStart = Clock::now();
        platform::BackgroundWorker::shared().waitIdle();
        last_ += Clock::now() - waitStart;
    }
    void onFrame(double seconds) override { game_.onFrame(seconds); }
    void onRender() override {
        game_.onRender();
        glFinish();
        const auto now = Clock::now();
        MainController* mc = game_.root() ? game_.root()->controller() : nullptr;
        const std::string part = shownPart(mc);
        const double ms = std::chrono::duration<double, std::milli>(now - last_).count();
        double& slowest = figures_.slowestMs[part];
        if (ms > slowest) figures_.slowestAt[part] = frame_;
        slowest = std::max(slowest, ms);
        ++figures_.frames[part];
        if (ms > 1000.0 / 60) ++figures_.overBudget[part];
        if (trace_) std::fprintf(trace_, "%d\t%s\t%.2f\n", frame_, part.c_str(), ms);
        ++frame_;
        if (part.rfind("mg ", 0) == 0 || (mc && mc->currentSceneMovie())) figures_.gameStarted = true;
        if (part == "main menu") {
            if (!figures_.gameStarted) {
                figures_.firstMenuTextures = platform::gl::liveTextureCount();
                figures_.firstMenuKb = residentKb();
                figures_.firstMenuHeapKb = heapInUseKb();
            }
            figures_.lastMenuTextures = platform::gl::liveTextureCount();
            figures_.lastMenuKb = residentKb();
            figures_.lastMenuHeapKb = heapInUseKb();
        }
        platform::BackgroundWorker::shared().waitIdle();
        last_ = Clock::now();
    }
    void onLifecycle(platform::LifecycleEvent e) override { game_.onLifecycle(e); }

private:
    Main& game_;
    RunFigures& figures_;
    FILE* trace_;
    int frame_ = 0;
    Clock::time_point last_;
};

// Runs `work` in a forked process (the game's singletons are the process's own) and
// returns what it wrote; false when it failed.
bool inChild(const std::function<bool(std::string&)>& work, std::string& text) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        platform::Log::setStderr(false);
        std::string out;
        const bool ok = work(out);
        if (write(pipeFds[1], out.data(), out.size()) < 0) _exit(4);
        _exit(ok ? 0 : 1);
    }
    close(pipeFds[1]);
    char buf[4096];
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) text.append(buf, std::size_t(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Root::ControllerFactory gameControllers(platform::Application& app) {
    return [&app] {
        auto controller = std::make_unique<MainController>();
        controller->exitApplication = [&app](int) { app.quit(); };
        controller->makeIngame = UIIngame::factory();
        return controller;
    };
}

// One replay in a forked process (the game's singletons are the process's); its figures
// come back as lines "part<TAB>slowest<TAB>frames" and "menu<TAB>...".
bool replay(const std::vector<std::string>& args, int run, RunFigures& out) {
    std::string text;
    const bool ok = inChild(
        [&](std::string& result) {
            std::vector<const char*> argv{"quenfell"};
            for (const auto& a : args) argv.push_back(a.c_str());
            platform::AppOptions defaults;
            defaults.appDir = buildFolder() + "app/";
            defaults.assetsDir = buildFolder() + "assets_external/";
            auto parsed = platform::AppOptions::parse(int(argv.size()), argv.data(), defaults);
            if (!parsed.options) return false;
            platform::Application app(*parsed.options);
            if (!app.open()) return false;
            Main game(app, gameControllers(app));
            RunFigures figures;
            FILE* trace = nullptr;
            if (const char* prefix = std::getenv("QF_BENCH_TRACE"))
                trace = std::fopen((std::string(prefix) + std::to_string(run) + ".tsv").c_str(), "w");
            TimedGame timed(game, figures, trace);
            app.run(timed);
            if (trace) std::fclose(trace);
            std::ostringstream o;
            for (const auto& [part, ms] : figures.slowestMs)
                o << part << "\t" << ms << "\t" << figures.frames[part] << "\t" << figures.overBudget[part] << "\t"
                  << figures.slowestAt[part] << "\n";
            o << "menu\t" << figures.firstMenuTextures << "\t" << figures.firstMenuKb << "\t"
              << figures.lastMenuTextures << "\t" << figures.lastMenuKb << "\t" << figures.firstMenuHeapKb << "\t"
              << figures.lastMenuHeapKb << "\n";
            result = o.str();
            return true;
        },
        text);
    if (!ok) return false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        std::string part;
        std::getline(l, part, '\t');
        if (part == "menu") {
            l >> out.firstMenuTextures >> out.firstMenuKb >> out.lastMenuTextures >> out.lastMenuKb >>
                out.firstMenuHeapKb >> out.lastMenuHeapKb;
            continue;
        }
        double ms = 0;
        int frames = 0, over = 0, at = 0;
        l >> ms >> frames >> over >> at;
        if (ms > out.slowestMs[part]) out.slowestAt[part] = at;
        out.slowestMs[part] = std::max(out.slowestMs[part], ms);
        out.frames[part] += frames;
        out.overBudget[part] += over;
    }
    return true;
}

void BM_PlaythroughSlowestFrames(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LP_NUM_THREADS", "8", 0);
    const std::string scripts = buildFolder() + "tests/story_playthrough/";
    if (!fs::exists(scripts + "run1.txt") || !fs::exists(scripts + "run2.txt")) {
        state.SkipWithError("no recorded playthrough: run the StoryPlaythrough test first");
        return;
    }
    RunFigures runs[2];
    for (auto _ : state) {
        const std::string save = buildFolder() + "bench_playthrough_save/";
        fs::remove_all(save);
        fs::create_directories(save);
        for (int i = 0; i < 2; ++i) {
            std::vector<std::string> args{"--headless", "--fixed-dt", "16", "--seed", "1", "--save-dir", save,
                                          "--input", scripts + "run" + std::to_string(i + 1) + ".txt"};
            std::ifstream frames(scripts + "run" + std::to_string(i + 1) + ".frames");
            std::string count;
            if (frames >> count) args.insert(args.end(), {"--frames", count});
            if (!replay(args, i + 1, runs[i])) {
                state.SkipWithError("a replay failed");
                return;
            }
        }
        fs::remove_all(save);
    }
    std::map<std::string, double> slowest;
    std::map<std::string, std::string> where;
    for (int i = 0; i < 2; ++i)
        for (const auto& [part, ms] : runs[i].slowestMs)
            if (ms > slowest[part]) {
                slowest[part] = ms;
                where[part] = std::to_string(i + 1) + ":" + std::to_string(runs[i].slowestAt[part]);
            }
    std::fprintf(stderr, "%-28s %10s %8s %8s %10s\n", "shown", "slowest ms", "frames", "> 16.7", "run:frame");
    for (const auto& [part, ms] : slowest) {
        std::fprintf(stderr, "%-28s %10.2f %8d %8d %10s\n", part.c_str(), ms,
                     runs[0].frames[part] + runs[1].frames[part],
                     runs[0].overBudget[part] + runs[1].overBudget[part], where[part].c_str());
        state.counters[part] = ms;
    }
    std::fprintf(stderr, "main menu, run 1 before the first game: %ld textures, %ld kB resident, %ld kB heap in use\n",
                 runs[0].firstMenuTextures, runs[0].firstMenuKb, runs[0].firstMenuHeapKb);
    std::fprintf(stderr, "main menu, run 1 after the menu button: %ld textures, %ld kB resident, %ld kB heap in use\n",
                 runs[0].lastMenuTextures, runs[0].lastMenuKb, runs[0].lastMenuHeapKb);
    std::fprintf(stderr, "main menu, run 2 before play:           %ld textures, %ld kB resident, %ld kB heap in use\n",
                 runs[1].firstMenuTextures, runs[1].firstMenuKb, runs[1].firstMenuHeapKb);
    std::fprintf(stderr, "main menu, run 2 after the game's end:  %ld textures, %ld kB resident, %ld kB heap in use\n",
                 runs[1].lastMenuTextures, runs[1].lastMenuKb, runs[1].lastMenuHeapKb);
    state.counters["menu_textures_first"] = double(runs[0].firstMenuTextures);
    state.counters["menu_textures_end"] = double(runs[1].lastMenuTextures);
    state.counters["menu_rss_kb_first"] = double(runs[0].firstMenuKb);
    state.counters["menu_rss_kb_end"] = double(runs[1].lastMenuKb);
    state.counters["menu_heap_kb_first"] = double(runs[0].firstMenuHeapKb);
    state.counters["menu_heap_kb_end"] = double(runs[1].lastMenuHeapKb);
}
BENCHMARK(BM_PlaythroughSlowestFrames)->Unit(benchmark::kSecond)->Iterations(1);

// Start-up to the main menu in the game's window: the splash picture, the studio movie and
// the intro are ended as soon as each is up, so what is left is the program's own work
// (window, fonts, interface, menu). One fresh process per iteration, as at a launch.
class SkippingStart : public platform::AppDelegate {
public:
    SkippingStart(Main& game, platform::Application& app) : game_(game), app_(app) {}
    void onStart() override { game_.onStart(); }
    void onInput(const platform::InputEvent& e) override { game_.onInput(e); }
    void onFrame(double seconds) override {
        game_.onFrame(seconds);
        MainController* mc = game_.root() ? game_.root()->controller() : nullptr;
        if (!mc) return;
        if (mc->splash1 && mc->splash1->stage() && !splashDone_) {
            splashDone_ = true;
            mc->completeTween2();
        }
        if (mc->mcSplash && !studioDone_) {
            studioDone_ = true;
            mc->handleSplashLastFrameReached();
        }
        if (mc->videoplayer && !introDone_) {
            introDone_ = true;
            platform::Event end(VideoPlayer::ON_VIDEO_END);
            mc->videoplayer->dispatchEvent(end);
        }
        auto* menu = dynamic_cast<UIMain*>(mc->uiMain.get());
        if (menu && menu->visible() && menu->built() && !reached) {
            reached = true;
            reachedAt = Clock::now();
            app_.quit();
        }
    }
    void onRender() override {
        game_.onRender();
        glFinish();
        ++frames;
    }
    void onLifecycle(platform::LifecycleEvent e) override { game_.onLifecycle(e); }
    bool reached = false;
    Clock::time_point reachedAt;
    int frames = 0;

private:
    Main& game_;
    platform::Application& app_;
    bool splashDone_ = false, studioDone_ = false, introDone_ = false;
};

void BM_PlaythroughStartupToMenu(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LP_NUM_THREADS", "8", 0);
    double frames = 0;
    for (auto _ : state) {
        const std::string save = buildFolder() + "bench_startup_save/";
        fs::remove_all(save);
        fs::create_directories(save);
        std::string text;
        const bool ok = inChild(
            [&](std::string& result) {
                const auto t0 = Clock::now();
                platform::AppOptions o;
                o.appDir = buildFolder() + "app/";
                o.assetsDir = buildFolder() + "assets_external/";
                o.saveDir = save;
                o.headless = true;
                o.frames = 3000;
                platform::Application app(o);
                if (!app.open()) return false;
                Main game(app, gameControllers(app));
                SkippingStart start(game, app);
                app.run(start);
                result = std::to_string(std::chrono::duration<double>(start.reachedAt - t0).count()) + " " +
                         std::to_string(start.frames);
                return start.reached;
            },
            text);
        fs::remove_all(save);
        if (!ok) {
            state.SkipWithError("the menu was not reached");
            return;
        }
        std::istringstream in(text);
        double seconds = 0, n = 0;
        in >> seconds >> n;
        state.SetIterationTime(seconds);
        frames = n;
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_PlaythroughStartupToMenu)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
