// The window road: the game in a real X window on a virtual screen, driven by synthetic
// clicks from the first launch through the new-player window, the main menu and the
// difficulty into the hall. Skips where the virtual screen or the click tool is missing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool onPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string readFile(const std::string& path) {
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Whether the process runs; one that has ended but was never waited for (it is no child
// of ours) counts as ended.
bool alive(pid_t pid) {
    if (pid <= 0 || ::kill(pid, 0) != 0) return false;
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'Z';
}

// A capture of the window as the X server holds it (xwd's dump: a big-endian header,
// the colour map, then rows of pixels in the server's byte order).
struct WindowShot {
    int w = 0, h = 0;
    std::vector<std::uint32_t> px;  // 0xRRGGBB

    bool read(const std::string& path) {
        const std::string b = readFile(path);
        if (b.size() < 100) return false;
        auto be = [&](std::size_t field) {
            const auto* p = reinterpret_cast<const unsigned char*>(b.data()) + field * 4;
            return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
        };
        const std::uint32_t headerSize = be(0), width = be(4), height = be(5), byteOrder = be(7), bpp = be(11),
                            bytesPerLine = be(12), red = be(14), green = be(15), blue = be(16), colours = be(19);
        if (bpp != 32 || width == 0 || height == 0 || width > 8192 || height > 8192) return false;
        const std::size_t start = std::size_t(headerSize) + std::size_t(colours) * 12;
        if (b.size() < start + std::size_t(bytesPerLine) * height) return false;
        auto channel = [](std::uint32_t v, std::uint32_t mask) {
            if (!mask) return 0u;
            while (!(mask & 1)) mask >>= 1, v >>= 1;
            return (v & mask) * 255 / mask;
        };
        w = int(width), h = int(height);
        px.resize(std::size_t(w) * std::size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const auto* p = reinterpret_cast<const unsigned char*>(b.data()) + start + std::size_t(y) * bytesPerLine + x * 4;
                const std::uint32_t v = byteOrder == 0 ? (std::uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0])
                                                       : (std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
                px[std::size_t(y) * w + x] = channel(v, red) << 16 | channel(v, green) << 8 | channel(v, blue);
            }
        return true;
    }
    std::uint32_t at(int x, int y) const { return x < w && y < h ? px[std::size_t(y) * w + x] : 0xFF000000u; }
    // Whether the pixel is within `tolerance` of `rgb` in every channel.
    bool near(int x, int y, std::uint32_t rgb, int tolerance = 28) const {
        const std::uint32_t v = at(x, y);
        if (v > 0xFFFFFF) return false;
        for (int shift : {16, 8, 0})
            if (std::abs(int((v >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > tolerance) return false;
        return true;
    }
};

// The screens on the road, each told by a few colours of its own.
bool newPlayerWindow(const WindowShot& s) {
    return s.near(450, 542, 0x469E42) && s.near(683, 450, 0xD8BA87) && s.near(40, 740, 0x080A12);
}
bool mainMenu(const WindowShot& s) {
    return s.near(540, 340, 0xE0B864) && s.near(50, 50, 0x212C54) && s.near(40, 740, 0x141A2E);
}
bool difficulty(const WindowShot& s) {
    return s.near(683, 450, 0xD8BB88) && s.near(400, 462, 0x8B7B5B) && s.near(50, 50, 0x212C54);
}
bool tutorialQuestion(const WindowShot& s) {
    return s.near(450, 542, 0x469E42) && s.near(683, 450, 0xD8BA87) && s.near(1250, 705, 0x2F5F90);
}
bool hall(const WindowShot& s) {
    return s.near(600, 450, 0x54425C) && s.near(660, 610, 0x8A5A2A) && s.near(835, 270, 0x8A9098) &&
           s.near(1250, 705, 0x2F5F90);
}

// One virtual X screen for the test's life, opened by xvfb-run around a waiting shell.
class VirtualScreen {
public:
    explicit VirtualScreen(const std::string& dir) : dir_(dir) {
        const std::string cmd = "xvfb-run -a -s '-screen 0 1366x768x24 -nolisten tcp' sh -c 'echo \"$DISPLAY $XAUTHORITY\" > " +
                                dir + "display.txt; while [ -d " + dir + " ] && [ ! -e " + dir + "stop ]; do sleep 0.2; done' > " + dir +
                                "xvfb.txt 2>&1 & echo $! > " + dir + "xvfb.pid";
        std::system(cmd.c_str());
        for (int i = 0; i < 300 && display_.empty(); ++i) {
            std::this_thread::sleep_for(100ms);
            std::istringstream line(readFile(dir + "display.txt"));
            std::string display, auth;
            if (line >> display >> auth) display_ = display, auth_ = auth;
        }
    }
    ~VirtualScreen() { stop(); }
    // Ends the waiting shell, and with it the screen; the folder may go after this.
    void stop() {
        std::ofstream(dir_ + "stop").put('\n');
        const pid_t pid = std::atoi(readFile(dir_ + "xvfb.pid").c_str());
        for (int i = 0; i < 100 && alive(pid); ++i) std::this_thread::sleep_for(100ms);
    }
    bool up() const { return !display_.empty(); }
    // A command run against this screen.
    std::string env() const { return "DISPLAY=" + display_ + " XAUTHORITY=" + auth_ + " "; }
    int run(const std::string& cmd) const { return std::system((env() + cmd).c_str()); }

private:
    std::string dir_, display_, auth_;
};

}  // namespace

TEST(WindowSmoke, ClicksThroughTheNewPlayerWindowAndTheMenusIntoTheHall) {
    for (const char* tool : {"xvfb-run", "xdotool", "xwd"})
        if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs it)";

    const std::string dir = qftest::binaryDir() + "/shell_window_" + std::to_string(getpid()) + "/";
    fs::remove_all(dir);
    fs::create_directories(dir + "save");
    VirtualScreen screen(dir);
    ASSERT_TRUE(screen.up()) << readFile(dir + "xvfb.txt");

    // The game in a window of the screen's size, in real time.
    screen.run("SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " + qftest::quenfellExe() + " --window 1366x768 --seed 1 --save-dir " +
               dir + "save --log " + dir + "game.log > " + dir + "game.txt 2>&1 & echo $! > " + dir + "game.pid");
    const pid_t game = std::atoi(readFile(dir + "game.pid").c_str());
    ASSERT_GT(game, 0);
    auto running = [&] { return alive(game); };
    bool stopped = false;
    auto stopGame = [&] {
        if (std::exchange(stopped, true)) return;
        ::kill(game, SIGTERM);
        for (int i = 0; i < 100 && running(); ++i) std::this_thread::sleep_for(100ms);
        if (running()) ::kill(game, SIGKILL);
    };
    // The game goes before the screen, also when a check gives up half-way.
    struct AtExit {
        std::function<void()> run;
        ~AtExit() { run(); }
    } gameGoes{stopGame};

    std::string window;
    for (int i = 0; i < 600 && window.empty() && running(); ++i) {
        std::this_thread::sleep_for(100ms);
        screen.run("xdotool search --name '^Quenfell$' > " + dir + "window.txt 2>/dev/null");
        std::istringstream(readFile(dir + "window.txt")) >> window;
    }
    ASSERT_FALSE(window.empty()) << "no window named Quenfell\n" << readFile(dir + "game.txt");

    WindowShot shot;
    int shots = 0;
    auto capture = [&] {
        const std::string file = dir + "window.xwd";
        return screen.run("xwd -silent -id " + window + " > " + file + " 2>/dev/null") == 0 && shot.read(file) && ++shots;
    };
    // A press long enough for a frame or two to see it, where the game's stage is the window.
    auto click = [&](int x, int y) {
        screen.run("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
                   " sleep 0.05 mousedown 1 sleep 0.12 mouseup 1");
    };
    // Polls the window until `screen` shows, doing `meanwhile` between looks; false after `seconds`.
    auto waitFor = [&](const std::function<bool(const WindowShot&)>& what, double seconds,
                       const std::function<void(int)>& meanwhile = nullptr) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (int round = 0; std::chrono::steady_clock::now() < end && running(); ++round) {
            if (capture() && what(shot)) return true;
            if (meanwhile) meanwhile(round);
            std::this_thread::sleep_for(400ms);
        }
        return false;
    };
    auto keepShot = [&](const std::string& name) { fs::copy_file(dir + "window.xwd", dir + name, fs::copy_options::overwrite_existing); };

    // The splash pictures end on a tap, the intro on its skip button: tap both in turn
    // until the new-player window is up (no profile yet on a fresh save folder).
    const bool asked = waitFor(newPlayerWindow, 120, [&](int round) {
        if (round % 2) click(1276, 45);
        else click(683, 384);
    });
    keepShot("new_player.xwd");
    EXPECT_TRUE(asked) << "the new-player window never showed; last capture kept as new_player.xwd";
    // A screen that has just shown may still be sliding in: let it settle, click, and click
    // again while it stays, until the next one shows.
    auto advance = [&](const std::function<bool(const WindowShot&)>& from, int x, int y,
                       const std::function<bool(const WindowShot&)>& to, double seconds) {
        std::this_thread::sleep_for(1s);
        click(x, y);
        return waitFor(to, seconds, [&](int round) {
            if (round % 5 == 4 && from(shot)) click(x, y);
        });
    };
    if (asked) {
        // OK takes the proposed name; Play; the casual difficulty.
        ASSERT_TRUE(advance(newPlayerWindow, 513, 542, mainMenu, 30)) << "no main menu after the new-player window";
        ASSERT_TRUE(advance(mainMenu, 683, 355, difficulty, 30)) << "no difficulty window after Play";
        // A casual game asks about the tutorial first: Cancel plays on without it.
        const auto questionOrHall = [](const WindowShot& s) { return tutorialQuestion(s) || hall(s); };
        bool inHall = advance(difficulty, 483, 460, questionOrHall, 60) && hall(shot);
        if (!inHall && tutorialQuestion(shot)) inHall = advance(tutorialQuestion, 853, 542, hall, 30);
        keepShot("hall.xwd");
        EXPECT_TRUE(inHall) << "the hall never showed; last capture kept as hall.xwd";
    }
    EXPECT_TRUE(running()) << "the game ended on the way\n" << readFile(dir + "game.txt");
    stopGame();
    const std::string log = readFile(dir + "game.log");
    EXPECT_NE(log.find("parsing mc_graphics"), std::string::npos) << "the hall's library was never built\n" << log;
    EXPECT_EQ(log.find("No display to open the window on"), std::string::npos) << log;
    EXPECT_GT(shots, 4);
    screen.stop();
    if (!HasFailure() && !std::getenv("QF_KEEP")) fs::remove_all(dir);
}
