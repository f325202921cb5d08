#include "support/SolverRun.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

#include "Main.h"
#include "MainController.h"
#include "UI/UIIngame.h"
#include "platform/app/AppOptions.h"
#include "platform/app/Application.h"
#include "platform/app/InputScript.h"
#include "qx/debug/Debug.h"
#include "support/ShellRun.h"
#include "support/TestPaths.h"

namespace qftest {

namespace {

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Both runs read the same folders; in the test process the program's own folder is not
// the one quenfell lies in, so the asset folder beside it would be another.
std::string withFolders(const std::string& args) {
    return playthroughArgs(args) + " --app-dir " + std::string(QF_BUILD_DIR) + "/app --assets " +
           std::string(QF_BUILD_DIR) + "/assets_external";
}

// Replaces the value after `flag`, or adds the pair.
std::string withValue(const std::string& args, const std::string& flag, const std::string& value) {
    auto w = words(args);
    bool found = false;
    for (std::size_t i = 0; i + 1 < w.size(); ++i)
        if (w[i] == flag) {
            w[i + 1] = value;
            found = true;
        }
    std::string out;
    for (const auto& s : w) out += (out.empty() ? "" : " ") + s;
    if (!found) out += " " + flag + " " + value;
    return out;
}

}  // namespace

// Hands every call on to the game and lets the player act between a frame's drawing and
// the next frame, where the shell delivers a script's lines.
class SolverRun::Driver : public platform::AppDelegate {
public:
    explicit Driver(SolverRun& run) : run_(run) {}
    void onStart() override { run_.game_->onStart(); }
    void onInput(const platform::InputEvent& e) override { run_.game_->onInput(e); }
    void onFrame(double seconds) override {
        ++run_.frame_;
        run_.game_->onFrame(seconds);
        if (run_.quitNext_) run_.app_->quit();
    }
    void onRender() override {
        run_.game_->onRender();
        // Key releases fall due in the frame after their press.
        auto due = std::move(run_.keyUps_);
        run_.keyUps_.clear();
        for (auto& e : due) run_.game_->onInput(e);
        if (run_.afterFrame) {
            run_.inCallback_ = true;
            run_.afterFrame(run_, run_.frame_);
            run_.inCallback_ = false;
        }
    }
    void onLifecycle(platform::LifecycleEvent e) override { run_.game_->onLifecycle(e); }

private:
    SolverRun& run_;
};

SolverRun::SolverRun(std::string args) : args_(std::move(args)) {
    auto w = words(args_);
    for (std::size_t i = 0; i + 1 < w.size(); ++i)
        if (w[i] == "--input") prefixFile_ = w[i + 1];
    static int runs = 0;
    logFile_ = binaryDir() + "/solver_run_" + std::to_string(getpid()) + "_" + std::to_string(++runs) + ".log";
}

SolverRun::~SolverRun() {
    game_.reset();
    app_.reset();
    std::remove(logFile_.c_str());
}

MainController* SolverRun::controller() const {
    return game_ && game_->root() ? game_->root()->controller() : nullptr;
}

void SolverRun::deliver(const platform::InputEvent& e, const std::string& line) {
    recorded_.push_back("at " + std::to_string(frame_ + 1) + " " + line);
    if (game_) game_->onInput(e);
}

namespace {
// The replay reads the coordinates back from text: the run here must use the same values.
float asWritten(double v, std::string& text) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    text = buf;
    return std::strtof(buf, nullptr);
}
}  // namespace

void SolverRun::pointer(platform::InputEvent::Type type, const char* command, double x, double y, int finger) {
    platform::InputEvent e;
    e.type = type;
    std::string tx, ty;
    e.x = asWritten(x, tx);
    e.y = asWritten(y, ty);
    e.finger = finger;
    deliver(e, std::string(command) + " " + tx + " " + ty + " " + std::to_string(finger));
}

void SolverRun::down(double x, double y, int finger) { pointer(platform::InputEvent::Type::PointerDown, "down", x, y, finger); }
void SolverRun::move(double x, double y, int finger) { pointer(platform::InputEvent::Type::PointerMove, "move", x, y, finger); }
void SolverRun::up(double x, double y, int finger) { pointer(platform::InputEvent::Type::PointerUp, "up", x, y, finger); }

void SolverRun::key(const std::string& name) {
    platform::InputEvent e;
    e.type = platform::InputEvent::Type::KeyDown;
    e.key = platform::canonicalKeyName(name);
    deliver(e, "keydown " + name);
    e.type = platform::InputEvent::Type::KeyUp;
    recorded_.push_back("at " + std::to_string(frame_ + 2) + " keyup " + name);
    keyUps_.push_back(e);
}

void SolverRun::quit() {
    recorded_.push_back("at " + std::to_string(frame_ + 1) + " quit");
    quitNext_ = true;
}

int SolverRun::run() {
    qx::debug::Debug::resetForTests();
    std::vector<std::string> argv{"quenfell"};
    for (auto& s : words(withFolders(args_) + " --log " + logFile_)) argv.push_back(s);
    std::vector<const char*> cargs;
    for (auto& s : argv) cargs.push_back(s.c_str());
    platform::AppOptions defaults;
    defaults.appDir = std::string(QF_BUILD_DIR) + "/app";
    defaults.saveDir = binaryDir() + "/solver_run_saves";
    auto parsed = platform::AppOptions::parse(int(cargs.size()), cargs.data(), defaults);
    if (!parsed.options) {
        std::fprintf(stderr, "SolverRun: %s\n", parsed.message.c_str());
        return 2;
    }
    app_ = std::make_unique<platform::Application>(*parsed.options);
    if (!app_->open()) return 1;
    platform::Application& app = *app_;
    game_ = std::make_unique<Main>(app, [&app] {
        auto controller = std::make_unique<MainController>();
        controller->exitApplication = [&app](int) { app.quit(); };
        controller->makeIngame = UIIngame::factory();
        return controller;
    });
    Driver driver(*this);
    const int rc = app.run(driver);
    return rc;
}

std::string SolverRun::log() const { return readTextFile(logFile_); }

std::string SolverRun::script() const {
    // The recorded lines first: within a frame the replay delivers lines in file order, and
    // here they reach the game before the shell's own script lines of that frame.
    std::string out = "# Recorded by an in-process player.\n";
    for (const auto& line : recorded_) out += line + "\n";
    if (!prefixFile_.empty()) out += "# The run's opening.\n" + readTextFile(prefixFile_);
    return out;
}

std::string SolverRun::replayArgs(const std::string& scriptPath, const std::string& saveDir) const {
    return withValue(withValue(withFolders(args_), "--input", scriptPath), "--save-dir", saveDir);
}

}  // namespace qftest
