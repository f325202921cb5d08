// What a game leaves behind once the player is back at the main menu: a first launch
// plays into the hall (with a glint), its drawer, the library's search and a mini-game,
// and leaves from the options for the menu. The textures alive there must be those of the
// first menu, but for what is kept for the run on purpose.
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Core/GameCore.h"
#include "Core/Locker.h"
#include "Core/MiniGame.h"
#include "Core/Scene.h"
#include "Core/Time.h"
#include "MainController.h"
#include "UI/ISceneMovie.h"
#include "UI/IUIAlert.h"
#include "UI/IUIIngame.h"
#include "UI/IUIMain.h"
#include "UI/IUIWindow.h"
#include "UI/UIHintControl.h"
#include "UI/UIMain.h"
#include "platform/anim/Movie.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/render/Gl.h"
#include "platform/render/Texture.h"
#include "support/ShellRun.h"
#include "support/SolverRun.h"
#include "support/StageTouch.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"
#include "MinigameWinRun.h"

namespace {

using Mc = MainController;
using Display = std::shared_ptr<platform::DisplayObject>;

// Shown with all its parents; the object itself may be a clear hit area.
bool shownChain(const platform::DisplayObject* o) {
    if (!o || !o->visible()) return false;
    for (o = o->parent(); o; o = o->parent())
        if (!o->visible() || o->alpha() <= 0) return false;
    return true;
}

Display stageOf(Mc& mc) {
    platform::DisplayObject* top = mc.workingPlace().get();
    while (top && top->parent()) top = top->parent();
    return top ? top->shared_from_this() : nullptr;
}

// The last shown object of that name (the one drawn on top).
Display findShown(Mc& mc, const std::string& name) {
    Display found;
    std::function<void(const Display&)> walk = [&](const Display& o) {
        if (!o || !o->visible()) return;
        if (o->name() == name && shownChain(o.get())) found = o;
        if (auto c = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(o))
            for (const auto& child : c->children()) walk(child);
    };
    walk(stageOf(mc));
    return found;
}

bool alertUp(Mc& mc) {
    return (mc.uiAlert && mc.uiAlert->isVisible()) || (mc.uiAlertText && mc.uiAlertText->isVisible());
}
bool optionsUp(Mc& mc) { return mc.uiOptions && mc.uiOptions->visible(); }
bool menuReady(Mc& mc) {
    auto* menu = dynamic_cast<UIMain*>(mc.uiMain.get());
    return menu && menu->visible() && menu->built() && !(menu->uiNewPlayer() && menu->uiNewPlayer()->visible()) &&
           !menu->isDifficultyVisible() && !alertUp(mc) && !optionsUp(mc) && !Locker::touchLocked();
}
std::string sceneShown(Mc& mc) {
    return mc.currentSceneMovie() && mc.currentSceneMovie()->scene() ? mc.currentSceneMovie()->scene()->id() : "";
}
bool idleIn(Mc& mc, const std::string& scene) {
    return sceneShown(mc) == scene && !mc._currentMinigame && !alertUp(mc) && !optionsUp(mc) && !mc.videoplayer &&
           !(mc.loadingScreen && mc.loadingScreen->stage()) && !(mc.uiMain && mc.uiMain->visible()) &&
           !Locker::touchLocked() && !Locker::hardLocked() && !Locker::actionsLocked();
}
// The casual glint has bound one of the scene's objects to its item.
bool glinted(Mc& mc, const std::string& scene) {
    auto s = mc.gameCore ? mc.gameCore->getSceneById(scene) : nullptr;
    if (!s) return false;
    for (const auto& it : s->items)
        if (it && std::any_cast<Display>(&it->data)) return true;
    return false;
}
bool skipCharged(Mc& mc) {
    auto* hint = mc.uiIngame ? dynamic_cast<UIHintControl*>(mc.uiIngame->uiHintControl()) : nullptr;
    return mc.currentGame() && hint && hint->isReady();
}

struct Counts {
    long gpu = -1;    // textures on the GPU: atlases drawn, filter and render targets
    long roots = -1;  // pictures alive, on the GPU or not
};
Counts countsNow() { return {platform::gl::liveTextureCount(), platform::Texture::liveCount()}; }

struct Step {
    std::string name;
    std::function<bool(Mc&)> ready;  // must hold `settle` frames in a row
    int settle = 20;
    std::function<void(qftest::SolverRun&, Mc&)> act;
};

class Driver {
public:
    explicit Driver(std::vector<Step> steps) : steps_(std::move(steps)) {}
    void operator()(qftest::SolverRun& run, int frame) {
        if (upAt_ == frame) {
            run.up(upPoint_.x, upPoint_.y);
            lastUp_ = frame;
        }
        Mc* mc = run.controller();
        if (!mc || done()) return;
        const Step& step = steps_[index_];
        // The stage ignores touches for 0.2 s after a release.
        const bool ok = frame - lastUp_ > 14 && step.ready(*mc);
        stable_ = ok ? stable_ + 1 : 0;
        if (++waited_ > 4000) {
            failure = "waited too long for " + step.name;
            index_ = steps_.size();
            run.quit();
            return;
        }
        if (stable_ < step.settle) return;
        reached.push_back(step.name);
        if (step.act) step.act(run, *mc);
        ++index_;
        stable_ = waited_ = 0;
    }
    void tap(qftest::SolverRun& run, float x, float y) {
        run.down(x, y);
        upPoint_ = {x, y};
        upAt_ = run.nextFrame();
    }
    void tapOn(qftest::SolverRun& run, Mc& mc, const std::string& name) {
        auto target = findShown(mc, name);
        auto point = target ? qftest::reachablePointOf(*target) : std::nullopt;
        // A clear hit area takes its touches through what lies over it: its middle then.
        if (target && !point) {
            const auto r = target->getBounds(nullptr);
            point = platform::Point{std::round(r.x + r.width / 2), std::round(r.y + r.height / 2)};
        }
        if (!point) {
            failure = "nothing named " + name + " to tap";
            index_ = steps_.size();
            run.quit();
            return;
        }
        tap(run, point->x, point->y);
    }
    bool done() const { return index_ >= steps_.size(); }
    std::string failure;
    std::vector<std::string> reached;

private:
    std::vector<Step> steps_;
    std::size_t index_ = 0;
    int stable_ = 0, waited_ = 0, upAt_ = -1, lastUp_ = -100;
    platform::Point upPoint_{0, 0};
};

}  // namespace

TEST(MemoryPlaythrough, BackAtTheMenuTheTexturesOfTheFirstMenuAreAllThatIsLeft) {
    qftest::TempDir dir("memory_playthrough");
    std::filesystem::create_directories(dir / "save");
    Counts first, last;
    Driver* driver = nullptr;
    auto tap = [&](float x, float y) {
        return [&driver, x, y](qftest::SolverRun& r, Mc&) { driver->tap(r, x, y); };
    };
    auto tapOn = [&](std::string name) {
        return [&driver, name](qftest::SolverRun& r, Mc& mc) { driver->tapOn(r, mc, name); };
    };
    auto key = [](std::string name) { return [name](qftest::SolverRun& r, Mc&) { r.key(name); }; };
    auto idle = [](std::string scene) { return [scene](Mc& mc) { return idleIn(mc, scene); }; };
    auto backFree = [](Mc& mc) {
        return Time::instance().getMilliseconds() - mc.lastBackTouchTime > Mc::BACK_DEBOUNCE_MS + 100;
    };
    const auto books = qftest::cheatButtonOf("mg_books");
    // Counted once the menu has stood for a while: a screen closed just before still
    // holds the off-screen targets of its filters for a second.
    constexpr int kMenuSettle = 90;
    std::vector<Step> steps{
        {"first menu", menuReady, kMenuSettle,
         [&](qftest::SolverRun& r, Mc& mc) {
             first = countsNow();
             tap(683, 355)(r, mc);
         }},
        {"casual", [](Mc& mc) { return mc.uiMain && mc.uiMain->isDifficultyVisible(); }, 60, tap(483, 460)},
        {"no tutorial", alertUp, 25, tap(853, 542)},
        {"hall", idle("sc_hall"), 30, nullptr},
        {"glint", [&](Mc& mc) { return idleIn(mc, "sc_hall") && glinted(mc, "sc_hall"); }, 1, nullptr},
        {"drawer", idle("sc_hall"), 20, tapOn("mc_drawer")},
        {"drawer closed", idle("ss_drawer"), 20, tapOn("btn_close_ss")},
        {"library door", idle("sc_hall"), 20, tapOn("door_library")},
        {"cheat panel", idle("sc_library"), 30, tap(250, 30)},
        {"books", [](Mc&) { return true; }, 30, tap(books.x, books.y)},
        {"skip", skipCharged, 1, key("h")},
        {"options", [&](Mc& mc) { return idleIn(mc, "sc_library") && backFree(mc); }, 30, key("escape")},
        {"menu button", optionsUp, 40, tapOn("i_btn_mainmenu")},
        {"menu again", menuReady, kMenuSettle,
         [&](qftest::SolverRun& r, Mc&) {
             last = countsNow();
             r.quit();
         }},
    };
    Driver d(std::move(steps));
    driver = &d;
    qftest::SolverRun run("--headless --frames 9000 --fixed-dt 16 --seed 1 --save-dir " + (dir / "save") +
                          " --input " + qftest::sourceDir() + "/shell/fixtures/memory_playthrough.txt");
    run.afterFrame = [&](qftest::SolverRun& r, int frame) { d(r, frame); };
    ASSERT_EQ(run.run(), 0) << run.log();
    std::ostringstream reached;
    for (const auto& s : d.reached) reached << s << "; ";
    ASSERT_TRUE(d.done() && d.failure.empty()) << d.failure << "\nreached: " << reached.str();
    const std::string log = run.log();
    ASSERT_NE(log.find("The mini-game mg_books is skipped"), std::string::npos) << log;
    // Kept for the run on purpose: the loading screen's snapshot, made at the first load.
    EXPECT_EQ(last.roots, first.roots + 1) << "pictures alive: " << first.roots << " at the first menu";
    // On the GPU besides: the snapshot, and the interface library's atlases that play drew
    // for the first time (the library lives for the run; its atlases stay once drawn).
    EXPECT_LE(last.gpu, first.gpu + 2) << "GPU textures: " << first.gpu << " at the first menu";
    std::printf("first menu: %ld GPU textures, %ld pictures; menu again: %ld, %ld\n", first.gpu, first.roots,
                last.gpu, last.roots);
}
