#pragma once
// Runs the real executable headless for a playthrough and reads back its screenshots.
#include <algorithm>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/PngFile.h"
#include "support/TestPaths.h"

namespace qftest {

// The exit code of `PREFIX quenfell ARGS` (`prefix`: an environment, "VAR=value " or
// "env -u VAR "); its output goes to `output`. Parallel tests each get a file of their own.
inline int runQuenfell(const std::string& args, std::string& output, const std::string& prefix = "") {
    static int calls = 0;
    const std::string out = binaryDir() + "/shell_run_" + std::to_string(getpid()) + "_" + std::to_string(++calls) + ".txt";
    const std::string cmd = prefix + quenfellExe() + " " + playthroughArgs(args) + " > " + out + " 2>&1";
    const int rc = std::system(cmd.c_str());
    std::ifstream f(out);
    std::stringstream ss;
    ss << f.rdbuf();
    output = ss.str();
    std::filesystem::remove(out);
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// The same run silent (the dummy sound driver).
inline int runQuenfellSilent(const std::string& args, std::string& output) {
    return runQuenfell(args, output, "SDL_AUDIODRIVER=dummy ");
}

// A whole file; empty when it cannot be read.
inline std::string readTextFile(const std::string& path) {
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The game save in a save folder: its one ".xml" besides "players.xml"; empty when there is none.
inline std::string saveFileIn(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "players.xml" && entry.path().extension() == ".xml") return entry.path().string();
    }
    return {};
}

struct Screenshot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    bool load(const std::string& path) { return readPngFile(path, w, h, px); }
    // 0xRRGGBB
    int at(int x, int y) const {
        const std::uint8_t* p = px.data() + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
        return (int(p[0]) << 16) | (int(p[1]) << 8) | p[2];
    }
    int red(int x, int y) const { return at(x, y) >> 16; }
    int green(int x, int y) const { return (at(x, y) >> 8) & 0xFF; }
    int blue(int x, int y) const { return at(x, y) & 0xFF; }
    // The highest red of the box [x0, x1) by [y0, y1), or of whole rows [y0, y1).
    int brightest(int x0, int y0, int x1, int y1) const {
        int best = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) best = std::max(best, red(x, y));
        return best;
    }
    int brightest(int y0, int y1) const { return brightest(0, y0, w, y1); }
    // How many pixels of the box [x0, x1) by [y0, y1) satisfy `test`.
    template <class Test>
    int count(int x0, int y0, int x1, int y1, Test test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(at(x, y)) ? 1 : 0;
        return n;
    }
};

// A scripted headless run of the executable over a save folder of its own, in the shape
// of the shell playthroughs: "--fixed-dt 16 --seed 1", a script of shell/fixtures/, and
// screenshots of chosen frames written into the run's folder as <name>.png.
class ScriptedRun {
public:
    // A fresh folder shell_<topic>_<pid>/ with an empty "save" folder in it.
    explicit ScriptedRun(const std::string& topic)
        : dir_(binaryDir() + "/shell_" + topic + "_" + std::to_string(getpid()) + "/") {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ + "save");
    }

    // The run's folder, ending in "/".
    const std::string& dir() const { return dir_; }
    // The exit code; what the run printed goes to `log`. `script`: a file of shell/fixtures/,
    // or a whole path. `options` go first ("--window WxH").
    int run(const std::string& script, int frames, const std::vector<std::pair<std::string, int>>& shots = {},
            const std::string& options = "") {
        std::string args = "--headless " + (options.empty() ? "" : options + " ") + "--frames " +
                           std::to_string(frames) + " --fixed-dt 16 --seed 1 --save-dir " + dir_ + "save --input " +
                           (script.front() == '/' ? script : sourceDir() + "/shell/fixtures/" + script);
        for (const auto& [name, frame] : shots) args += " --screenshot " + dir_ + name + ".png@" + std::to_string(frame);
        return runQuenfellSilent(args, log);
    }
    // The screenshot `name` of the run into `shot`; false when it cannot be read.
    bool load(Screenshot& shot, const std::string& name) const { return shot.load(dir_ + name + ".png"); }
    // The folder gone (a failed test keeps it to look at).
    void remove() const { std::filesystem::remove_all(dir_); }

    std::string log;

private:
    std::string dir_;
};

}  // namespace qftest
