// The demo's story end to end: two runs of the real executable over one fresh save folder.
// Run 1 goes from the first launch through the menu's credits and achievements, the hall
// (its diary and the cheat panel), the library, the books, the shop and the options into
// the tower, and leaves from the menu; run 2 looks at the profiles, continues the saved
// game to the final match, the outro and the game's end, then opens the menu's shop and
// options. The touches depend on random start states
// (the games' boards), so each run is first played in-process by a driver that waits on
// what the game shows and lets the game solvers play; the recorded script is then replayed
// by the real program and checked by its log, its screenshots and the files it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <pugixml.hpp>

#include "Core/EngineVars.h"
#include "Core/GameVariable.h"
#include "Core/GlobalVariables.h"
#include "Core/Locker.h"
#include "Core/MiniGame.h"
#include "Core/Scene.h"
#include "Core/Time.h"
#include "MainController.h"
#include "UI/ISceneMovie.h"
#include "UI/IUIAlert.h"
#include "UI/IUIDialog.h"
#include "UI/IUIDiary.h"
#include "UI/IUIIngame.h"
#include "UI/IUIInventory.h"
#include "UI/IUIMain.h"
#include "UI/IUIPlayers.h"
#include "UI/IUITutorial.h"
#include "UI/IUIWindow.h"
#include "UI/UICheat.h"
#include "UI/UIHintControl.h"
#include "UI/UIMain.h"
#include "UI/VideoPlayer.h"
#include "mg/MinigameAbstract.h"
#include "platform/anim/Movie.h"
#include "platform/display/DisplayObjectContainer.h"
#include "support/BooksSolver.h"
#include "support/GepaSolver.h"
#include "support/GoldenImage.h"
#include "support/OthelloSolver.h"
#include "support/PngFile.h"
#include "support/RingsSolver.h"
#include "support/ShellRun.h"
#include "support/StageTouch.h"
#include "support/SolverRun.h"
#include "support/TestPaths.h"
#include "support/WellSolver.h"

namespace {

using qftest::saveFileIn;
using qftest::SolverRun;
using Mc = MainController;
using Cond = std::function<bool(Mc&)>;

// ---- What the game shows, read in-process ----

// Shown with all its parents; the object itself may be a clear hit area.
bool shownChain(const platform::DisplayObject* o) {
    if (!o || !o->visible()) return false;
    for (o = o->parent(); o; o = o->parent())
        if (!o->visible() || o->alpha() <= 0) return false;
    return true;
}

// The last shown display object of that name under `root` (the one drawn on top).
std::shared_ptr<platform::DisplayObject> findShown(const std::shared_ptr<platform::DisplayObject>& root,
                                                   const std::string& name) {
    std::shared_ptr<platform::DisplayObject> found;
    std::function<void(const std::shared_ptr<platform::DisplayObject>&)> walk =
        [&](const std::shared_ptr<platform::DisplayObject>& o) {
            if (!o || !o->visible()) return;
            if (o->name() == name && shownChain(o.get())) found = o;
            if (auto c = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(o))
                for (const auto& child : c->children()) walk(child);
        };
    walk(root);
    return found;
}

// Everything on the stage: some layers (the messages) go straight onto it.
std::shared_ptr<platform::DisplayObject> stageOf(MainController& mc) {
    platform::DisplayObject* top = mc.workingPlace().get();
    while (top && top->parent()) top = top->parent();
    return top ? top->shared_from_this() : nullptr;
}

// The named shown objects with their stage bounds, one a line: what a failed wait saw.
std::string shownTree(const std::shared_ptr<platform::DisplayObject>& root) {
    std::ostringstream o;
    std::function<void(const std::shared_ptr<platform::DisplayObject>&, int)> walk =
        [&](const std::shared_ptr<platform::DisplayObject>& d, int depth) {
            if (!d || !d->visible() || d->alpha() <= 0) return;
            if (!d->name().empty()) {
                const auto r = d->getBounds(nullptr);
                o << std::string(std::size_t(depth), ' ') << d->name() << " " << int(r.x) << "," << int(r.y) << " "
                  << int(r.width) << "x" << int(r.height) << (d->touchable() ? "" : " untouchable") << "\n";
            }
            if (auto c = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(d))
                for (const auto& child : c->children()) walk(child, depth + 1);
        };
    walk(root, 0);
    return o.str();
}

// A point of the object that a touch reaches (nothing above it there): the middle if it
// can, else the nearest of a grid over its bounds; the middle too when no touch reaches it
// at all (the HUD's slots take theirs through their panel).
platform::Point tapPoint(platform::DisplayObject& object);
platform::Point tapPoint(platform::DisplayObject& object) {
    if (auto p = qftest::reachablePointOf(object)) return *p;
    const auto r = object.getBounds(nullptr);
    return {std::round(r.x + r.width / 2), std::round(r.y + r.height / 2)};
}

bool alertUp(Mc& mc) {
    return (mc.uiAlert && mc.uiAlert->isVisible()) || (mc.uiAlertText && mc.uiAlertText->isVisible());
}
bool messageBoxUp(Mc& mc) { return mc.uiMessageBox && mc.uiMessageBox->isVisible(); }
bool tutorialUp(Mc& mc) { return mc.uiTutorial && mc.uiTutorial->onStage(); }
bool dialogUp(Mc& mc) { return mc.uiDialog && mc.uiDialog->visible(); }
bool optionsUp(Mc& mc) { return mc.uiOptions && mc.uiOptions->visible(); }
bool shopUp(Mc& mc) { return mc.uiShopControl && mc.uiShopControl->visible(); }
bool diaryUp(Mc& mc) { return mc.uiDiary && mc.uiDiary->visible(); }
bool achievementsUp(Mc& mc) { return mc.uiAchievements && mc.uiAchievements->visible(); }
bool cheatPanelUp(Mc& mc) { return mc.uiCheats && mc.uiCheats->visible() && mc.uiCheats->stage(); }
bool videoUp(Mc& mc) { return mc.videoplayer != nullptr; }
bool loadingUp(Mc& mc) { return mc.loadingScreen && mc.loadingScreen->stage() && mc.loadingScreen->visible(); }
bool menuUp(Mc& mc) {
    auto* menu = dynamic_cast<UIMain*>(mc.uiMain.get());
    return menu && menu->visible() && menu->built();
}
bool profilesUp(Mc& mc) { return menuUp(mc) && mc.uiMain->uiPlayers() && mc.uiMain->uiPlayers()->visible(); }
bool creditsUp(Mc& mc) {
    auto credits = menuUp(mc) ? mc.uiMain->mcCredits() : nullptr;
    return credits && shownChain(credits.get());
}
std::string sceneShown(Mc& mc) {
    return mc.currentSceneMovie() && mc.currentSceneMovie()->scene() ? mc.currentSceneMovie()->scene()->id() : "";
}
std::string gameOpen(Mc& mc) { return mc.currentGame() && mc._currentMinigame ? mc._currentMinigame->id() : ""; }
bool skipCharged(Mc& mc) {
    auto* hint = mc.uiIngame ? dynamic_cast<UIHintControl*>(mc.uiIngame->uiHintControl()) : nullptr;
    return hint && hint->isReady();
}

// Nothing over the scene and touch free: a player's tap reaches it.
bool idleIn(Mc& mc, const std::string& scene) {
    return sceneShown(mc) == scene && !mc._currentMinigame && !alertUp(mc) && !messageBoxUp(mc) &&
           !tutorialUp(mc) && !dialogUp(mc) && !optionsUp(mc) && !shopUp(mc) && !diaryUp(mc) && !videoUp(mc) &&
           !achievementsUp(mc) && !cheatPanelUp(mc) && !loadingUp(mc) && !(mc.uiMain && mc.uiMain->visible()) &&
           !Locker::touchLocked() && !Locker::hardLocked() && !Locker::actionsLocked();
}

// ---- The sequence driver ----

struct Touch {
    int at = 0;              // frames after the step's start
    enum Kind { Tap, Down, Move, Up, Key } kind = Tap;
    double x = 0, y = 0;
    std::string key;
    std::string on;          // a named display object: its centre, found when the touch is due
};

Touch tap(int at, double x, double y) { return {at, Touch::Tap, x, y, {}, {}}; }
Touch tapOn(int at, std::string name) { return {at, Touch::Tap, 0, 0, {}, std::move(name)}; }
Touch down(int at, double x, double y) { return {at, Touch::Down, x, y, {}, {}}; }
Touch move(int at, double x, double y) { return {at, Touch::Move, x, y, {}, {}}; }
Touch up(int at, double x, double y) { return {at, Touch::Up, x, y, {}, {}}; }
Touch key(int at, std::string name) { return {at, Touch::Key, 0, 0, std::move(name), {}}; }

struct Step {
    std::string name;
    Cond ready;              // must hold `settle` frames in a row before the step starts
    std::vector<Touch> touches;
    int settle = 12;
    // A mini-game step: waits for the game, then lets the solver play it (or, without
    // one, presses H once the skip is charged) and ends when the host has closed it.
    std::string game;
    std::function<std::unique_ptr<qftest::GameSolver>()> solver;
    // More touches, planned from what the game shows when the step starts.
    std::function<std::vector<Touch>(Mc&)> plan;
    int limit = 2500;        // frames waiting for `ready` (or the game to end)
};

class StoryDriver {
public:
    explicit StoryDriver(std::vector<Step> steps) : steps_(std::move(steps)) {}

    void operator()(SolverRun& run, int frame) {
        for (auto it = pendingUps_.begin(); it != pendingUps_.end();) {
            if (it->first <= frame) {
                run.up(it->second.x, it->second.y);
                lastUp_ = frame;
                it = pendingUps_.erase(it);
            } else {
                ++it;
            }
        }
        Mc* mc = run.controller();
        if (const char* at = std::getenv("QF_STORY_DUMP_AT"); at && mc && std::atoi(at) == frame)
            std::fprintf(stderr, "DUMP %d\n%s", frame, shownTree(stageOf(*mc)).c_str());
        if (!mc || finished()) return;
        Step& step = steps_[index_];
        if (start_ < 0) {
            if (++waited_ > step.limit)
                return fail(run, "waited too long for " + step.name + "; shown:\n" + shownTree(stageOf(*mc)));
            // The stage ignores touches for 0.2 s after every release.
            const bool paused = frame - lastUp_ < kTouchPauseFrames;
            const bool ok = !paused && (step.game.empty() ? step.ready(*mc) : gameOpen(*mc) == step.game);
            stable_ = ok ? stable_ + 1 : 0;
            if (stable_ < (step.game.empty() ? step.settle : 1)) return;
            start_ = frame;
            starts.emplace_back(step.name, frame);
            // QF_STORY_TRACE=1 follows the steps; QF_STORY_DUMP=<step> shows what its start saw.
            if (std::getenv("QF_STORY_TRACE")) std::fprintf(stderr, "STEP %s @%d\n", step.name.c_str(), frame);
            if (const char* dump = std::getenv("QF_STORY_DUMP"); dump && step.name == dump) {
                std::fprintf(stderr, "%s", shownTree(stageOf(*mc)).c_str());
            }
            if (!step.game.empty() && step.solver) solver_ = step.solver();
            if (step.plan)
                for (Touch& t : step.plan(*mc)) step.touches.push_back(std::move(t));
        }
        if (!step.game.empty()) return playGame(run, *mc, step, frame);

        bool left = false;
        for (const Touch& t : step.touches) {
            if (start_ + t.at > frame) left = true;
            if (start_ + t.at != frame) continue;
            double x = t.x, y = t.y;
            if (!t.on.empty()) {
                auto target = findShown(stageOf(*mc), t.on);
                if (!target)
                    return fail(run, step.name + ": nothing named " + t.on + " is shown:\n" +
                                         shownTree(stageOf(*mc)));
                const auto point = tapPoint(*target);
                x = point.x;
                y = point.y;
            }
            switch (t.kind) {
                case Touch::Tap:
                    run.down(x, y);
                    pendingUps_.emplace_back(frame + 1, platform::Point{float(x), float(y)});
                    break;
                case Touch::Down: run.down(x, y); break;
                case Touch::Move: run.move(x, y); break;
                case Touch::Up:
                    run.up(x, y);
                    lastUp_ = frame;
                    break;
                case Touch::Key: run.key(t.key); break;
            }
        }
        if (!left) next();
    }

    bool finished() const { return index_ >= steps_.size(); }
    std::string failure;
    // The frame each step started at, in order.
    std::vector<std::pair<std::string, int>> starts;
    int frameOf(const std::string& name) const {
        for (const auto& [n, f] : starts)
            if (n == name) return f;
        return -1;
    }

private:
    void playGame(SolverRun& run, Mc& mc, Step& step, int frame) {
        if (gameOpen(mc) != step.game) {
            // Closed by its win or its skip: the step is done once the scene is back.
            if (!mc._currentMinigame) next();
            else if (++waited_ > step.limit) fail(run, step.game + " did not close");
            return;
        }
        if (solver_) {
            if (++waited_ > kGameFrames) return fail(run, step.game + " was not won:\n" + shownTree(stageOf(mc)));
            return solver_->step(run, frame);
        }
        if (!skipped_ && skipCharged(mc)) {
            run.key("h");
            skipped_ = true;
        }
        if (++waited_ > step.limit + 3000) fail(run, step.game + " was not skipped");
    }

    void next() {
        ++index_;
        start_ = -1;
        stable_ = 0;
        waited_ = 0;
        skipped_ = false;
        solver_.reset();
    }
    void fail(SolverRun& run, const std::string& why) {
        failure = why;
        index_ = steps_.size();
        run.quit();
    }

    std::vector<Step> steps_;
    std::size_t index_ = 0;
    static constexpr int kTouchPauseFrames = 14;
    // The most a solver may take for a game.
    static constexpr int kGameFrames = 8000;
    int start_ = -1, stable_ = 0, waited_ = 0, lastUp_ = -100;
    bool skipped_ = false;
    std::unique_ptr<qftest::GameSolver> solver_;
    std::vector<std::pair<int, platform::Point>> pendingUps_;
};

// ---- The story, step by step ----

template <class Solver>
std::function<std::unique_ptr<qftest::GameSolver>()> solvedBy() {
    return [] { return std::make_unique<Solver>(); };
}

// A tower game: the door that opens it, and the solver that wins it (none: skipped by H).
struct TowerGame {
    std::string door;
    std::string game;
    std::function<std::unique_ptr<qftest::GameSolver>()> solver;
};

bool inHand(Mc&) { return EngineVars::inventoryItemInHand != nullptr; }
bool backFree(Mc& mc) { return Time::instance().getMilliseconds() - mc.lastBackTouchTime > Mc::BACK_DEBOUNCE_MS + 100; }
Cond idle(std::string scene) {
    return [scene](Mc& mc) { return idleIn(mc, scene); };
}
Cond idleWith(std::string scene, std::string shown) {
    return [scene, shown](Mc& mc) { return idleIn(mc, scene) && findShown(stageOf(mc), shown) != nullptr; };
}
bool menuReady(Mc& mc) {
    return menuUp(mc) && !(mc.uiMain->uiNewPlayer() && mc.uiMain->uiNewPlayer()->visible()) && !alertUp(mc) &&
           !mc.uiMain->isDifficultyVisible() && !optionsUp(mc) && !shopUp(mc) && !achievementsUp(mc) &&
           !creditsUp(mc) && !profilesUp(mc) && !Locker::touchLocked() &&
           // The menu takes no touch for a while after each of its taps.
           dynamic_cast<UIMain*>(mc.uiMain.get())->touchable();
}

Step at(std::string name, Cond ready, std::vector<Touch> touches, int settle = 12) {
    Step s;
    s.name = std::move(name);
    s.ready = std::move(ready);
    s.touches = std::move(touches);
    s.settle = settle;
    return s;
}
Step play(std::string game, std::function<std::unique_ptr<qftest::GameSolver>()> solver = {}) {
    Step s;
    s.name = game;
    s.game = std::move(game);
    s.solver = std::move(solver);
    return s;
}
// A cat's paw of the scene: its tap, once it shows; then it is gone.
void paw(std::vector<Step>& steps, const std::string& scene, const std::string& name) {
    steps.push_back(at(name, idleWith(scene, name), {tapOn(0, name)}, 16));
    steps.push_back(at(name + " taken", [scene, name](Mc& mc) { return !findShown(stageOf(mc), name); }, {}, 1));
    steps.back().limit = 200;
}

// The tower's triangle puzzle: one swap that brings a piece to the triangle of its name.
Step puzzleSwap(const std::string& name) {
    Step s = at(name, idle("sc_tower"), {}, 20);
    s.plan = [](Mc& mc) {
        std::vector<Touch> taps;
        auto puzzle = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(findShown(stageOf(mc), "tower_puzzle"));
        if (!puzzle) return taps;
        const char* names[3] = {"triangle_top", "triangle_right", "triangle_left"};
        std::shared_ptr<platform::DisplayObjectContainer> tri[3];
        std::string piece[3];
        for (int i = 0; i < 3; ++i) {
            tri[i] = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(puzzle->getChildByName(names[i]));
            if (!tri[i] || tri[i]->numChildren() == 0) return taps;
            piece[i] = tri[i]->getChildAt(tri[i]->numChildren() - 1)->name();
        }
        for (int i = 0; i < 3; ++i) {
            if (piece[i] == names[i]) continue;
            for (int j = 0; j < 3; ++j)
                if (piece[j] == names[i]) {
                    const auto a = tapPoint(*tri[i]), b = tapPoint(*tri[j]);
                    taps = {tap(0, a.x, a.y), tap(20, b.x, b.y)};
                    return taps;
                }
        }
        return taps;
    };
    return s;
}

// A step that taps what `target` finds when the step starts: objects without a name (the
// cheat panel's opener and its close button).
Step tapFound(std::string name, Cond ready, std::function<std::shared_ptr<platform::DisplayObject>(Mc&)> target,
              int settle) {
    Step s = at(std::move(name), std::move(ready), {}, settle);
    s.plan = [target](Mc& mc) {
        std::vector<Touch> taps;
        if (auto o = target(mc); o && shownChain(o.get())) {
            const auto p = tapPoint(*o);
            taps.push_back(tap(0, p.x, p.y));
        }
        return taps;
    };
    return s;
}

// The cheat panel opened over a scene and closed again without a press on it.
void lookAtCheatPanel(std::vector<Step>& steps, const std::string& scene) {
    steps.push_back(tapFound("cheat panel", idle(scene), [](Mc&) { return UICheat::btnShow; }, 20));
    steps.push_back(tapFound("cheat panel shown", cheatPanelUp,
                             [](Mc& mc) -> std::shared_ptr<platform::DisplayObject> {
                                 return mc.uiCheats ? mc.uiCheats->closeButton() : nullptr;
                             },
                             20));
}

// Leaves the game from its options' menu button (the game is saved), then the program
// from the menu's exit question (the options and players files are written).
void leave(std::vector<Step>& steps, const std::string& scene) {
    steps.push_back(at("escape", [scene](Mc& mc) { return idleIn(mc, scene) && backFree(mc); }, {key(0, "escape")}, 20));
    steps.push_back(at("menu button", optionsUp, {tapOn(0, "i_btn_mainmenu")}, 40));
    steps.push_back(at("exit question", [](Mc& mc) { return menuReady(mc) && backFree(mc); }, {key(0, "escape")}, 30));
    steps.push_back(at("exit", alertUp, {tapOn(0, "i_btn_ok")}, 30));
}

void playTowerGames(std::vector<Step>& steps, const std::vector<TowerGame>& games) {
    for (const auto& g : games) {
        steps.push_back(at("door " + g.game, idleWith("sc_tower", g.door), {tapOn(0, g.door)}, 16));
        steps.push_back(play(g.game, g.solver));
    }
}

// Run 1 after the typed name: a casual game through the hall, the library and the books,
// the shop and the options into the tower, then out through the menu. `upToTheHall` stops
// once the hall stands after its tutorial.
std::vector<Step> runOne(const std::vector<TowerGame>& tower, bool upToTheHall = false) {
    std::vector<Step> s;
    if (!upToTheHall) {
        // The menu's credits and achievements, each closed by its own button.
        s.push_back(at("credits", menuReady, {tapOn(0, "i_btn_main_credits")}, 20));
        s.push_back(at("credits shown", creditsUp, {tapOn(0, "i_btn_credits_ok")}, 40));
        s.push_back(at("achievements", menuReady, {tapOn(0, "i_btn_main_achievements")}, 20));
        s.push_back(at("achievements shown", achievementsUp, {tapOn(0, "i_btn_achieve_ok")}, 40));
    }
    s.push_back(at("play", menuReady, {tap(0, 683, 355)}, 20));
    s.push_back(at("casual", [](Mc& mc) { return menuUp(mc) && mc.uiMain->isDifficultyVisible(); },
                   {tap(0, 483, 460)}, 60));
    s.push_back(at("tutorial offer", alertUp, {tapOn(0, "i_btn_ok")}, 25));
    // The page's hole over the key on the floor: the tap takes the key beneath it.
    s.push_back(at("tutorial page", tutorialUp, {tap(0, 920, 662)}, 25));
    s.push_back(at("hall", idle("sc_hall"), {}, 30));
    if (upToTheHall) return s;
    // The diary from the HUD, with the key's record; then the cheat panel, left unused.
    s.push_back(at("diary", idle("sc_hall"), {tapOn(0, "i_btn_ingame_diary")}, 20));
    s.push_back(at("diary shown", [](Mc& mc) { return diaryUp(mc) && !Locker::touchLocked(); },
                   {tapOn(0, "i_btn_close_diary")}, 40));
    lookAtCheatPanel(s, "sc_hall");
    s.push_back(at("chest", idle("sc_hall"), {tapOn(0, "chest")}, 10));
    s.push_back(at("chest question", alertUp, {tapOn(0, "i_btn_ok")}, 30));
    // The key from its slot onto the chest.
    s.push_back(at("key in hand", idle("sc_hall"), {tapOn(0, "key_floor_")}, 30));
    s.push_back(at("key on the chest", inHand, {tapOn(0, "chest")}, 2));
    s.push_back(at("amulet half", idleWith("sc_hall", "amulet_half1"), {tapOn(0, "amulet_half1")}, 20));
    // The paw under the chest lies where the inventory's drawer stands rolled out (it
    // rolls out as a taken item comes in and back after a while): a tap on the drawer's
    // empty end rolls it in first, when it is still out.
    Step drawerIn = at("drawer in", idle("sc_hall"), {}, 20);
    drawerIn.plan = [](Mc& mc) {
        std::vector<Touch> taps;
        auto panel = findShown(stageOf(mc), "i_inventory_panel");
        auto paw = findShown(stageOf(mc), "paw_hall");
        if (!panel || !paw) return taps;
        const auto r = panel->getBounds(nullptr), p = paw->getBounds(nullptr);
        if (r.y < p.y + p.height)
            taps.push_back(tap(0, std::round(r.x + r.width - 40), std::round(r.y + r.height / 2)));
        return taps;
    };
    s.push_back(drawerIn);
    for (const char* p : {"paw_hall", "paw_hall_wall", "paw_hall_floor"}) paw(s, "sc_hall", p);
    s.push_back(at("cat", idle("sc_hall"), {tapOn(0, "cat_art")}, 20));
    // "Who are you?", then the key question (a said answer moves down a button), "Goodbye".
    auto answering = [](Mc& mc) { return dialogUp(mc) && !Locker::touchLocked(); };
    s.push_back(at("dialogue", answering, {tapOn(0, "i_dialogue_button_1")}, 60));
    s.push_back(at("where is the key", answering, {tapOn(0, "i_dialogue_button_1")}, 60));
    s.push_back(at("goodbye", answering, {tapOn(0, "i_dialogue_button_4")}, 60));
    s.push_back(at("drawer", idle("sc_hall"), {tapOn(0, "mc_drawer")}, 20));
    s.push_back(at("drawer half", idleWith("ss_drawer", "amulet_half2"), {tapOn(0, "amulet_half2")}, 20));
    paw(s, "ss_drawer", "paw_drawer");
    // The second half onto the first: the amulet, and (the cat awake) its message box.
    s.push_back(at("half in hand", idleWith("ss_drawer", "amulet_half2_"), {tapOn(0, "amulet_half2_")}, 20));
    s.push_back(at("combine", inHand, {tapOn(0, "amulet_half1_")}, 2));
    s.push_back(at("amulet box", alertUp, {tapOn(0, "i_btn_ok")}, 30));
    s.push_back(at("close drawer", idle("ss_drawer"), {tapOn(0, "btn_close_ss")}, 20));
    s.push_back(at("library door", idle("sc_hall"), {tapOn(0, "door_library")}, 20));
    s.push_back(at("library", idle("sc_library"), {}, 20));
    for (const char* p : {"paw_library_shelf", "paw_library_gap"}) paw(s, "sc_library", p);
    // The box, its tutorial (shown even to a player without tutorials), its paw and coin.
    s.push_back(at("box", idle("sc_library"), {tapOn(0, "ho_box")}, 20));
    s.push_back(at("box tutorial", tutorialUp, {tapOn(0, "i_btn_close")}, 30));
    paw(s, "ss_box", "paw_box");
    s.push_back(at("coin", idleWith("ss_box", "ho_coin"), {tapOn(0, "ho_coin")}, 16));
    s.push_back(at("box closed", idle("ss_box"), {tapOn(0, "btn_close_ss")}, 20));
    // Unhurried finds: fast taps are punished.
    for (const char* object : {"ho_cup", "ho_ring", "ho_key1", "mc_key2", "ho_feather", "ho_candle", "ho_shell"})
        s.push_back(at(object, idleWith("sc_library", object), {tapOn(0, object)}, 16));
    s.push_back(play("mg_books", solvedBy<qftest::BooksSolver>()));
    // The options: the music louder; their shop: the bell bought and worn (it shortens the
    // games' recharge, and so the skips' wait).
    s.push_back(at("options", [](Mc& mc) { return idleIn(mc, "sc_hall") && backFree(mc); }, {key(0, "escape")}, 30));
    s.push_back(at("music", optionsUp,
                   {down(0, 852, 341), move(2, 880, 341), move(4, 900, 341), move(6, 922, 341), up(8, 922, 341)},
                   40));
    s.push_back(at("options shop", optionsUp, {tapOn(0, "i_btn_options_shop")}, 20));
    s.push_back(at("shop", shopUp, {tapOn(0, "cat_bell_shop")}, 40));
    s.push_back(at("buy", [](Mc& mc) { return shopUp(mc) && findShown(stageOf(mc), "i_btn_buy"); },
                   {tapOn(0, "i_btn_buy")}, 30));
    s.push_back(at("bell again", shopUp, {tapOn(0, "cat_bell_shop")}, 40));
    s.push_back(at("wear", [](Mc& mc) { return shopUp(mc) && findShown(stageOf(mc), "i_btn_wear"); },
                   {tapOn(0, "i_btn_wear")}, 30));
    s.push_back(at("shop closed", shopUp, {tapOn(0, "i_exit_btn")}, 40));
    s.push_back(at("close options", [](Mc& mc) { return optionsUp(mc) && !shopUp(mc); },
                   {tapOn(0, "i_btn_options_close")}, 30));
    // The tower: its record and cutscene on the first visit, its paws, its puzzle (which
    // opens the well's door), then its games.
    s.push_back(at("tower door", idle("sc_hall"), {tapOn(0, "door_tower")}, 20));
    s.push_back(at("tower", idle("sc_tower"), {}, 30));
    for (const char* p : {"paw_tower", "paw_tower_wall"}) paw(s, "sc_tower", p);
    s.push_back(puzzleSwap("puzzle"));
    s.push_back(puzzleSwap("puzzle again"));
    playTowerGames(s, tower);
    leave(s, "sc_tower");
    return s;
}

// Run 2: Play continues in the tower; the remaining games, the final match, its closing
// line, the outro and the game's end in the main menu; then the program is left.
std::vector<Step> runTwo(const std::vector<TowerGame>& tower) {
    std::vector<Step> s;
    // The profiles, closed by the Back key.
    s.push_back(at("change player", menuReady, {tapOn(0, "i_btn_main_changeplayer")}, 20));
    s.push_back(at("profiles shown", [](Mc& mc) { return profilesUp(mc) && backFree(mc); }, {key(0, "escape")}, 40));
    s.push_back(at("play", [](Mc& mc) { return menuReady(mc) && backFree(mc); }, {tap(0, 683, 355)}, 20));
    s.push_back(at("tower", idle("sc_tower"), {}, 30));
    // The options' achievements, closed back onto the options.
    s.push_back(at("options", [](Mc& mc) { return idleIn(mc, "sc_tower") && backFree(mc); }, {key(0, "escape")}, 30));
    s.push_back(at("options achievements", optionsUp, {tapOn(0, "i_btn_options_achievements")}, 40));
    s.push_back(at("achievements shown", achievementsUp, {tapOn(0, "i_btn_achieve_ok")}, 40));
    s.push_back(at("close options", [](Mc& mc) { return optionsUp(mc) && !achievementsUp(mc); },
                   {tapOn(0, "i_btn_options_close")}, 30));
    playTowerGames(s, tower);
    s.push_back(at("door mg_othello_final", idleWith("sc_tower", "door_final"), {tapOn(0, "door_final")}, 16));
    s.push_back(play("mg_othello_final", solvedBy<qftest::OthelloSolver>()));
    s.push_back(at("closing line", alertUp, {tapOn(0, "i_btn_ok")}, 30));
    s.push_back(at("outro", videoUp, {}, 30));
    s.push_back(at("menu again", menuReady, {}, 30));
    // After the game's end: the menu's shop, and the menu's options with the music back
    // down (only the exit writes that).
    s.push_back(at("menu shop", menuReady, {tapOn(0, "i_btn_main_shop")}, 20));
    s.push_back(at("menu shop shown", shopUp, {tapOn(0, "i_exit_btn")}, 40));
    s.push_back(at("menu options", menuReady, {tapOn(0, "i_btn_main_options")}, 20));
    s.push_back(at("music down", optionsUp,
                   {down(0, 922, 341), move(2, 900, 341), move(4, 880, 341), move(6, 852, 341), up(8, 852, 341)},
                   40));
    s.push_back(at("menu options closed", optionsUp, {tapOn(0, "i_btn_options_close")}, 30));
    s.push_back(at("exit question", [](Mc& mc) { return menuReady(mc) && backFree(mc); }, {key(0, "escape")}, 30));
    s.push_back(at("exit", alertUp, {tapOn(0, "i_btn_ok")}, 30));
    return s;
}

// The tower's games of each run, in the order played.
std::vector<TowerGame> towerOfRunOne() {
    return {{"door_rings", "mg_rings", solvedBy<qftest::RingsSolver>()},
            {"door_labyrinth", "mg_labyrinth", {}},
            {"door_well", "mg_well", solvedBy<qftest::WellSolver>()},
            {"door_garbage", "mg_garbage", {}},
            {"door_gepa", "mg_gepa", solvedBy<qftest::GepaSolver>()},
            {"door_doctor", "mg_doctor", {}}};
}
std::vector<TowerGame> towerOfRunTwo() {
    return {{"door_frog", "mg_frog", {}},
            {"door_magefrog", "mg_magefrog", {}},
            {"door_dagger", "mg_dagger", {}},
            {"door_chemistry", "mg_chemistry", {}},
            {"door_othello", "mg_othello", {}}};
}

// The fixed start of run 1: the splashes and the intro skipped by taps (the intro's first
// subtitle is up at frame 240), the proposed name cleared and another typed.
const char* kLaunchWithName =
    "at 40 tap 683 384\n"
    "at 130 tap 683 384\n"
    "at 300 tap 1276 45\n"
    "at 350 key backspace\nat 352 key backspace\nat 354 key backspace\nat 356 key backspace\n"
    "at 358 key backspace\nat 360 key backspace\nat 362 key backspace\nat 364 key backspace\n"
    "at 370 text \"Mira\"\n"
    "at 390 key enter\n";
// Run 2 starts on the menu of the known profile.
const char* kLaunch =
    "at 40 tap 683 384\n"
    "at 130 tap 683 384\n"
    "at 300 tap 1276 45\n";

}  // namespace

namespace {

std::string readFile(const std::string& path) {
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The one save file of the folder (its name is the profile's random file name).
// Where `line` ends in `log`, searching from `from`; npos when it is not there.
std::size_t after(const std::string& log, const std::string& line, std::size_t from = 0) {
    if (from == std::string::npos) return from;
    const std::size_t at = log.find(line, from);
    return at == std::string::npos ? std::string::npos : at + line.size();
}

// A run played in-process by the driver, then replayed by the real program.
struct Played {
    std::string failure;      // the in-process run's; empty when every step was done
    std::vector<std::pair<std::string, int>> starts;
    int replayExit = -1;
    std::string log;          // the replay's
    int frameOf(const std::string& step) const {
        for (const auto& [n, f] : starts)
            if (n == step) return f;
        return -1;
    }
};

// A screenshot of the replay, `offset` frames after a step's start (or at a fixed frame
// when `step` is empty), written to DIR/<name>.png.
struct Shot {
    std::string name, step;
    int offset = 0;
};

// The in-process run goes in a process of its own: the game's singletons and threads are
// the process's, and two runs (or a run and the next test) must not share them. It writes
// the script and the steps' frames; the replay is then the real program's.
struct InProcess {
    pid_t child = -1;
    std::string script, steps;
};

InProcess startInProcess(const std::string& prefix, std::vector<Step> steps, const std::string& dir,
                         const std::string& runName, const std::string& save, int budget, bool quitAtEnd) {
    InProcess r;
    const std::string prefixPath = dir + runName + "_prefix.txt";
    r.script = dir + runName + ".txt";
    r.steps = dir + runName + ".steps";
    std::ofstream(prefixPath) << prefix;
    std::fflush(nullptr);
    r.child = fork();
    if (r.child == 0) {
        StoryDriver driver(std::move(steps));
        SolverRun run("--headless --frames " + std::to_string(budget) + " --fixed-dt 16 --seed 1 --save-dir " + save +
                      " --input " + prefixPath);
        run.afterFrame = [&driver, quitAtEnd](SolverRun& sr, int frame) {
            const bool was = driver.finished();
            driver(sr, frame);
            if (quitAtEnd && !was && driver.finished() && driver.failure.empty()) sr.quit();
        };
        run.run();
        std::ofstream out(r.steps);
        for (const auto& [name, frame] : driver.starts) out << frame << " " << name << "\n";
        out.close();
        std::ofstream(r.steps + ".failure")
            << (!driver.finished() ? std::string("the run ended before its last step") : driver.failure);
        std::ofstream(r.script) << run.script() << std::flush;
        std::fflush(nullptr);
        _exit(0);
    }
    return r;
}

Played finishInProcess(const InProcess& r) {
    Played p;
    int status = 0;
    waitpid(r.child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        p.failure = "the in-process run crashed";
        return p;
    }
    p.failure = readFile(r.steps + ".failure");
    std::istringstream in(readFile(r.steps));
    for (std::string line; std::getline(in, line);) {
        const auto blank = line.find(' ');
        p.starts.emplace_back(line.substr(blank + 1), std::atoi(line.c_str()));
    }
    return p;
}

// The real program replays the recorded script into `save`, with screenshots.
void replay(Played& p, const InProcess& r, const std::string& dir, const std::string& runName,
            const std::string& save, int budget, const std::vector<Shot>& shots) {
    // Kept in the build folder for the playthrough benchmark.
    const std::string keep = qftest::binaryDir() + "/story_playthrough/";
    std::filesystem::create_directories(keep);
    std::filesystem::copy_file(r.script, keep + runName + ".txt", std::filesystem::copy_options::overwrite_existing);
    std::ofstream(keep + runName + ".frames") << budget;
    std::string args = "--headless --frames " + std::to_string(budget) + " --fixed-dt 16 --seed 1 --save-dir " +
                       save + " --input " + r.script + " --app-dir " + QF_BUILD_DIR + "/app --assets " +
                       QF_BUILD_DIR + "/assets_external";
    for (const Shot& s : shots) {
        const int f = s.step.empty() ? s.offset : p.frameOf(s.step);
        if (f >= 0) args += " --screenshot " + dir + s.name + ".png@" + std::to_string(s.step.empty() ? f : f + s.offset);
    }
    p.replayExit = qftest::runQuenfellSilent(args, p.log);
}

// The sanitizer build plays and replays in one go; the normal build runs the two halves apart.
[[maybe_unused]] Played playAndReplay(const std::string& prefix, std::vector<Step> steps, const std::string& dir,
                                      const std::string& runName, const std::string& inProcessSave, const std::string& replaySave,
                                      int budget, bool quitAtEnd, const std::vector<Shot>& shots) {
    const InProcess r = startInProcess(prefix, std::move(steps), dir, runName, inProcessSave, budget, quitAtEnd);
    Played p = finishInProcess(r);
    if (p.failure.empty()) replay(p, r, dir, runName, replaySave, budget, shots);
    return p;
}

std::string describe(const Played& p) {
    std::ostringstream o;
    o << "failure: " << p.failure << "\nsteps:";
    for (const auto& [n, f] : p.starts) o << " " << n << "@" << f;
    return o.str();
}

std::map<std::string, std::string> varsOf(const pugi::xml_node& node) {
    std::map<std::string, std::string> vars;
    for (auto v : node.children("VAR")) vars[v.attribute("name").as_string()] = v.attribute("value").as_string();
    return vars;
}

// Every game's end and every diary record, in the order the run gives them.
void expectEnds(const std::string& log, const std::vector<std::string>& won, const std::vector<std::string>& skipped) {
    for (const auto& game : won) {
        const std::size_t open = after(log, "The mini-game " + game + " is open");
        EXPECT_NE(after(log, "The mini-game " + game + " is won", open), std::string::npos) << game;
    }
    for (const auto& game : skipped) {
        const std::size_t open = after(log, "The mini-game " + game + " is open");
        EXPECT_NE(after(log, "The mini-game " + game + " is skipped", open), std::string::npos) << game;
    }
}
void expectRecords(const std::string& log, const std::vector<std::string>& records) {
    for (const auto& r : records)
        EXPECT_NE(log.find("The diary record " + r + " is revealed"), std::string::npos) << r;
}

// A small golden of a screenshot, or of the box of it given: shrunk to about a quarter, so
// that a pixel's drift of the full picture fades; one pixel in 200 may stray.
::testing::AssertionResult matchesStoryGolden(const std::string& shot, const std::string& golden, int x = 0,
                                              int y = 0, int w = 1366, int h = 768) {
    platform::PixelImage full, box{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4)};
    if (!qftest::readPngFile(shot, full.width, full.height, full.rgba) || full.width < x + w || full.height < y + h)
        return ::testing::AssertionFailure() << "no picture " << shot;
    for (int row = 0; row < h; ++row)
        std::copy_n(full.rgba.begin() + (std::ptrdiff_t(y + row) * full.width + x) * 4, std::size_t(w) * 4,
                    box.rgba.begin() + std::ptrdiff_t(row) * w * 4);
    // The whole stage gives 320 by 180.
    const auto small = qftest::shrunk(box, (w * 320 + 683) / 1366, (h * 320 + 683) / 1366);
    return qftest::matchesGoldenFile(qftest::sourceDir() + "/shell/golden/" + golden + ".png", golden, small, 16,
                                     long(small.width) * small.height / 200);
}

int red(int rgb) { return (rgb >> 16) & 0xFF; }
int green(int rgb) { return (rgb >> 8) & 0xFF; }
int blue(int rgb) { return rgb & 0xFF; }

}  // namespace

#ifdef QF_SANITIZE_BUILD
// The sanitizer build plays run 1 up to the first scene only; the whole story is the
// normal build's.
TEST(StoryPlaythrough, RunOneReachesTheHall) {
    const std::string dir = qftest::binaryDir() + "/story_" + std::to_string(getpid()) + "/";
    std::filesystem::remove_all(dir);
    for (const char* f : {"in", "save"}) std::filesystem::create_directories(dir + f);
    const Played one = playAndReplay(kLaunchWithName, runOne({}, true), dir, "run1_hall", dir + "in", dir + "save",
                                     2500, true, {{"hall", "hall", 0}});
    ASSERT_TRUE(one.failure.empty()) << describe(one);
    ASSERT_EQ(one.replayExit, 0) << one.log;
    EXPECT_NE(one.log.find("moved hall_walls to mc_graphics"), std::string::npos) << one.log;
    EXPECT_NE(one.log.find("The diary record d_key is revealed"), std::string::npos) << one.log;
    qftest::Screenshot hall;
    ASSERT_TRUE(hall.load(dir + "hall.png")) << one.log;
    std::filesystem::remove_all(dir);
}
#else
namespace {
// What a run must not log: a picture left to go up at its first draw for want of the
// loading context, or a sound of the demo that did not decode on the loading thread.
void expectNoFallbacks(const std::string& log) {
    for (const char* line : {"Textures go up at first draw", "cannot decode the sound"})
        EXPECT_EQ(log.find(line), std::string::npos) << line;
}
}  // namespace

TEST(StoryPlaythrough, TwoRunsFromTheFirstLaunchToTheEndOfTheChapter) {
    const std::string dir = qftest::binaryDir() + "/story_" + std::to_string(getpid()) + "/";
    std::filesystem::remove_all(dir);
    for (const char* f : {"in1", "save"}) std::filesystem::create_directories(dir + f);

    // In-process run 1; then its replay beside in-process run 2, which continues the
    // in-process run's own save; then the replay of run 2 on the replay's folder.
    const InProcess in1 = startInProcess(kLaunchWithName, runOne(towerOfRunOne()), dir, "run1", dir + "in1", 30000, false);
    Played one = finishInProcess(in1);
    ASSERT_TRUE(one.failure.empty()) << describe(one);
    std::filesystem::copy(dir + "in1", dir + "in2");
    const InProcess in2 = startInProcess(kLaunch, runTwo(towerOfRunTwo()), dir, "run2", dir + "in2", 30000, false);
    replay(one, in1, dir, "run1", dir + "save", 30000,
           {{"intro", "", 240}, {"page", "tutorial page", 0}, {"hall", "chest", 0}, {"library", "library", 0},
            {"options", "music", 20}, {"tower", "tower", 0}, {"menu", "exit question", 0},
            {"credits", "credits shown", 0}, {"achievements", "achievements shown", 0}, {"diary", "diary shown", 0},
            {"cheat", "cheat panel shown", 0}});
    Played two = finishInProcess(in2);

    // ---- Run 1 ----
    std::printf("run 1: %s\n", describe(one).c_str());
    ASSERT_EQ(one.replayExit, 0) << one.log;
    expectNoFallbacks(one.log);
    expectEnds(one.log, {"mg_books", "mg_rings", "mg_well", "mg_gepa"}, {"mg_labyrinth", "mg_garbage", "mg_doctor"});
    expectRecords(one.log, {"d_key", "d_half1", "d_library", "d_mg_books", "d_tower", "d_mg_rings", "d_mg_well",
                            "d_mg_gepa", "d_mg_labyrinth", "d_mg_garbage", "d_mg_doctor"});
    // The pictures: the intro's subtitle, the tutorial's dimmed page, the hall, the
    // library, the options with the roller moved, the tower, the main menu, the menu's
    // credits and achievements, the diary and the cheat panel.
    std::map<std::string, qftest::Screenshot> shot;
    for (const char* name : {"intro", "page", "hall", "library", "options", "tower", "menu", "credits",
                             "achievements", "diary", "cheat"})
        ASSERT_TRUE(shot[name].load(dir + name + ".png")) << name;
    auto brightest = [](const qftest::Screenshot& s, int y0, int y1) {
        int best = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = 0; x < s.w; x += 2) best = std::max(best, red(s.at(x, y)));
        return best;
    };
    EXPECT_GT(brightest(shot["intro"], 690, 745), 200) << "a subtitle line in the band";
    EXPECT_LT(red(shot["page"].at(1100, 400)) * 10, red(shot["hall"].at(1100, 400)) * 6) << "the page dims the hall";
    EXPECT_GT(red(shot["options"].at(683, 525)), 0xC0) << "the options' parchment";
    EXPECT_GT(red(shot["options"].at(922, 341)), 0xD0) << "the music roller, moved right";
    auto differing = [](const qftest::Screenshot& a, const qftest::Screenshot& b) {
        int n = 0;
        for (int x = 200; x <= 1166; x += 161)
            for (int y = 150; y <= 600; y += 150) n += a.at(x, y) != b.at(x, y);
        return n;
    };
    EXPECT_GE(differing(shot["hall"], shot["library"]), 10) << "the library in place of the hall";
    EXPECT_GE(differing(shot["hall"], shot["tower"]), 10) << "the tower in place of the hall";
    EXPECT_GE(differing(shot["tower"], shot["menu"]), 10) << "the menu in place of the tower";
    // The hub: the doors stand with their name plates (frog, chemistry, reversi), the frog's green.
    for (auto [x, y] : {std::pair{925, 592}, std::pair{1046, 300}, std::pair{1266, 300}})
        EXPECT_GT(red(shot["tower"].at(x, y)), 0xD0) << "a door's plate at " << x << ", " << y;
    const int frogDoor = shot["tower"].at(950, 530);
    EXPECT_GT((frogDoor >> 8) & 0xFF, (frogDoor >> 16) + 16) << "the frog's door";
    // The menu's credits: their parchment where the menu is dark night.
    EXPECT_GT(red(shot["credits"].at(400, 400)), 0xC0) << "the credits' parchment";
    EXPECT_LT(red(shot["menu"].at(400, 400)), 0x80) << "the menu's night";
    // The diary: the key's record written on the left page (nothing that bright there in the hall).
    auto bright = [](int rgb) { return red(rgb) > 0xD0 && green(rgb) > 0xD0 && blue(rgb) > 0xD0; };
    EXPECT_GT(shot["diary"].count(90, 100, 560, 200, bright), 500) << "the record's text";
    EXPECT_EQ(shot["hall"].count(90, 100, 560, 200, bright), 0) << "the hall there";
    // The cheat panel: its black backdrop beside the columns of buttons.
    EXPECT_GT(shot["cheat"].count(0, 100, 230, 700, [](int rgb) { return rgb == 0; }), 230 * 600 / 2)
        << "the cheat panel's backdrop";
    // Small goldens, deterministic with the fixed seed: the intro's first subtitle and the
    // menu's achievements, none earned yet.
    EXPECT_TRUE(matchesStoryGolden(dir + "intro.png", "story_intro"));
    EXPECT_TRUE(matchesStoryGolden(dir + "achievements.png", "story_achievements"));

    // The files after run 1: the save names the tower and holds the progress.
    const std::string saveFile = saveFileIn(dir + "save");
    ASSERT_FALSE(saveFile.empty()) << one.log;
    pugi::xml_document save;
    ASSERT_TRUE(save.load_file(saveFile.c_str()));
    const pugi::xml_node data = save.child("data");
    EXPECT_STREQ(data.attribute("savedScene").as_string(), "sc_tower");
    EXPECT_STREQ(data.attribute("difficultNorm").as_string(), "false") << "casual";
    EXPECT_TRUE(data.child("chapter").find_child_by_attribute("inventoryItem", "id", "amulet")) << "the amulet";
    std::set<std::string> records;
    for (auto r : data.children("visibleDiaryRecord")) records.insert(r.attribute("id").as_string());
    for (const char* r : {"d_key", "d_half1", "d_library", "d_mg_books", "d_tower", "d_mg_well"})
        EXPECT_TRUE(records.count(r)) << r;
    EXPECT_TRUE(data.child("tutorial")) << "the shown tutorial texts";
    pugi::xml_document players;
    ASSERT_TRUE(players.load_file((dir + "save/players.xml").c_str()));
    const pugi::xml_node profile = players.child("data").child("player");
    // The last write was the exit's, in the menu: the profile holds the script's variables.
    const auto vars = varsOf(profile);
    EXPECT_EQ(vars.count("VAR_TOWER_GAMES_DONE") ? vars.at("VAR_TOWER_GAMES_DONE") : "", "6") << "six tower games";
    EXPECT_STREQ(profile.attribute("name").as_string(), "Mira");
    const pugi::xml_node bell = profile.find_child_by_attribute("si", "id", "cat_bell");
    ASSERT_TRUE(bell) << readFile(dir + "save/players.xml");
    EXPECT_STREQ(bell.attribute("inUse").as_string(), "true") << "worn";
    for (const char* a : {"achievement_books", "achievement_beginning", "achievement_library"})
        EXPECT_TRUE(profile.find_child_by_attribute("achi", "id", a)) << a;
    const std::string options = readFile(dir + "save/options");
    EXPECT_NE(options.find("musicVolume=\"0.75\""), std::string::npos) << options;

    // ---- Run 2: Play continues in the tower; the end of the chapter ----
    std::printf("run 2: %s\n", describe(two).c_str());
    ASSERT_TRUE(two.failure.empty()) << describe(two);
    replay(two, in2, dir, "run2", dir + "save", 30000,
           {{"final", "closing line", 0}, {"outro", "outro", 60}, {"end", "exit question", 0},
            {"profiles", "profiles shown", 0}, {"options_achievements", "achievements shown", 0},
            {"menu_shop", "menu shop shown", 0}, {"menu_options", "music down", 20}});
    ASSERT_EQ(two.replayExit, 0) << two.log;
    EXPECT_EQ(two.log.find("could not be loaded"), std::string::npos) << two.log;
    expectNoFallbacks(two.log);
    expectEnds(two.log, {"mg_othello_final"}, {"mg_frog", "mg_magefrog", "mg_dagger", "mg_chemistry", "mg_othello"});
    expectRecords(two.log, {"d_mg_frog", "d_mg_magefrog", "d_mg_dagger", "d_mg_chemistry", "d_mg_othello", "d_final"});
    for (const char* name :
         {"final", "outro", "end", "options_achievements", "menu_shop", "menu_options", "profiles"})
        ASSERT_TRUE(shot[name].load(dir + name + ".png")) << name;
    EXPECT_GE(differing(shot["outro"], shot["end"]), 8) << "the menu after the outro";
    EXPECT_LE(differing(shot["menu"], shot["end"]), 4) << "the same main menu as after run 1";
    EXPECT_GE(differing(shot["profiles"], shot["end"]), 8) << "the profiles over the menu";
    // The options' achievements glow where run 1's menu showed them all faded.
    auto saturated = [](int rgb) {
        return std::max({red(rgb), green(rgb), blue(rgb)}) - std::min({red(rgb), green(rgb), blue(rgb)}) > 150;
    };
    EXPECT_GT(shot["options_achievements"].count(340, 190, 930, 420, saturated), 2000) << "earned ones";
    EXPECT_LT(shot["achievements"].count(340, 190, 930, 420, saturated), 20) << "none earned";
    // The menu's shop with its red close button; the menu's options with the music back at half.
    const int shopClose = shot["menu_shop"].at(683, 622);
    EXPECT_TRUE(red(shopClose) > 0x90 && green(shopClose) < 0x60) << std::hex << shopClose;
    EXPECT_GT(red(shot["menu_options"].at(852, 341)), 0xD0) << "the music roller, back at half";
    EXPECT_LT(red(shot["menu_options"].at(922, 341)), 0xC0);
    // The closing line's alert, as a small golden of its window (the tower around it is the
    // scene's, left to the probes above).
    EXPECT_TRUE(matchesStoryGolden(dir + "final.png", "story_closing_line", 303, 145, 760, 480));
    // The game is over: no save to continue; the profile keeps what it earned.
    EXPECT_TRUE(saveFileIn(dir + "save").empty()) << readFile(saveFileIn(dir + "save"));
    const std::string playersAfter = readFile(dir + "save/players.xml");
    pugi::xml_document after;
    ASSERT_TRUE(after.load_string(playersAfter.c_str())) << playersAfter;
    const pugi::xml_node kept = after.child("data").child("player");
    EXPECT_STREQ(kept.attribute("name").as_string(), "Mira");
    // Written after the game's end: the game's variables are gone...
    EXPECT_EQ(varsOf(kept).count("VAR_TOWER_GAMES_DONE"), 0u) << playersAfter;
    // ...but not the achievements, nor the article, which the end takes off.
    for (const char* a : {"achievement_books", "achievement_beginning", "achievement_library", "achievement_amulet",
                          "achievement_tower"})
        EXPECT_TRUE(kept.find_child_by_attribute("achi", "id", a)) << a << "\n" << playersAfter;
    const pugi::xml_node keptBell = kept.find_child_by_attribute("si", "id", "cat_bell");
    ASSERT_TRUE(keptBell) << "the article stays the profile's\n" << playersAfter;
    EXPECT_STREQ(keptBell.attribute("inUse").as_string(), "false") << "taken off at the end";
    // The music moved on the menu after the end: only the exit's write holds it.
    const std::string optionsAfter = readFile(dir + "save/options");
    EXPECT_NE(optionsAfter.find("musicVolume=\"0.5\""), std::string::npos) << optionsAfter;
    // QF_STORY_KEEP=1 keeps the folder: the pictures and the files of both runs.
    if (!std::getenv("QF_STORY_KEEP")) std::filesystem::remove_all(dir);
}
#endif
