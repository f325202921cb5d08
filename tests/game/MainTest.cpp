// The game's entry end to end through the shell: the stage it owns is fitted to the
// window, receives the --input touches and keys, runs its clock and is what the
// screenshot shows.
#include "Main.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Core/EngineVars.h"
#include "platform/display/Quad.h"
#include "qx/debug/Debug.h"
#include "support/PngFile.h"
#include "support/TestPaths.h"

using namespace platform;

TEST(Main, DrivesFitsAndDrawsTheGameStage) {
    // A start-up of its own: the log window is made once per program.
    qx::debug::Debug::resetForTests();
    std::string base = qftest::binaryDir() + "/main_stage_" + std::to_string(getpid());
    std::string script = base + ".txt", png = base + ".png";
    {
        // The inner block closes the file, so the whole script is on disk before the application
        // reads it.
        std::ofstream f(script);
        f << "at 2 tap 100 200\nat 5 key escape\n";
    }
    AppOptions options;
    options.headless = true;
    options.windowWidth = 1024;
    options.windowHeight = 768;
    options.frames = 10;
    options.fixedDtMs = 16;
    options.inputFile = script;
    options.screenshots.push_back({png, -1});
    Application app(options);
    ASSERT_TRUE(app.open());
    // The margins and the crop checked below hold for this window size only.
    if (app.drawableWidth() != 1024 || app.drawableHeight() != 768) GTEST_SKIP() << "window size not granted";

    Main game(app);
    Stage& stage = *game.stage();
    auto marker = std::make_shared<Quad>(40, 40, 0xFF0000);
    marker->setPosition(20, 20);
    stage.addChild(marker);
    std::vector<std::string> seen;
    stage.addTouchListener([&](TouchEvent& e) {
        const Touch& t = e.touches()[0];
        // The location is asked for in the stage's own space. It comes out as the 100, 200 of the
        // script although the window shows a cropped stage, so script positions are stage
        // positions.
        Point p = t.getLocation(&stage);
        seen.push_back(std::string(touchPhaseName(t.phase)) + " " + std::to_string(int(p.x)) + "," +
                       std::to_string(int(p.y)));
    });
    stage.addEventListener(KeyboardEvent::KEY_DOWN, [&](Event& e) { seen.push_back(e.as<KeyboardEvent>()->keyName()); });
    int clockCalls = 0;
    // Ten frames of 16 ms give 0.16 s, enough for one call at 0.1 s; the count also shows that it
    // does not repeat.
    stage.clock()->delayedCall([&] { ++clockCalls; }, 0.1);

    EXPECT_EQ(app.run(game), 0);
    std::filesystem::remove(script);
    // One tap line yields both a began and an ended touch, and the escape key arrives under the
    // name Back.
    EXPECT_EQ(seen, (std::vector<std::string>{"began 100,200", "ended 100,200", "Back"}));
    EXPECT_EQ(clockCalls, 1);
    // A 4:3 window crops 171 units off each side of the stage.
    EXPECT_NEAR(EngineVars::dx, 171, 1e-3);
    // The stage is 1366 x 768 and the window 1024 x 768, so the height fits at scale 1 and leaves
    // no vertical margin. The width is over by 342, half of it on each side.
    EXPECT_EQ(EngineVars::dy, 0);

    // The picture is the whole stage at its logical size, drawn by the game's renderer.
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    ASSERT_TRUE(qftest::readPngFile(png, w, h, px));
    std::filesystem::remove(png);
    // Pixels are four bytes each, row after row. The fourth byte is left out, and the other three
    // are packed in the order of the colour given to the Quad.
    auto at = [&](int x, int y) { const unsigned char* p = px.data() + (y * w + x) * 4; return (int(p[0]) << 16) | (int(p[1]) << 8) | p[2]; };
    EXPECT_EQ(w, 1366);
    EXPECT_EQ(h, 768);
    // The marker covers 20 to 60 on both axes, so this point is inside it and the next one is on
    // the empty stage.
    EXPECT_EQ(at(40, 40), 0xFF0000);
    EXPECT_EQ(at(100, 100), 0x000000);
}

TEST(Main, LosingTheFocusStopsTheStageUntilItReturns) {
    AppOptions options;
    options.headless = true;
    options.frames = 1;
    Application app(options);
    ASSERT_TRUE(app.open());
    Main game(app);
    int calls = 0;
    game.stage()->clock()->delayedCall([&] { ++calls; }, 0.5);
    game.onLifecycle(LifecycleEvent::Deactivate);
    // One second is twice the delay, so the call would fire here if the inactive stage still ran
    // its clock.
    game.onFrame(1);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(game.isRunning());
    game.onLifecycle(LifecycleEvent::Activate);
    game.onFrame(1);
    EXPECT_EQ(calls, 1);
}

namespace {

// Records the request and hands its notices back to the test.
struct FakeExpansionFiles : ExpansionFileService {
    // The fake keeps the callback and does not answer by itself, so the test decides when notices
    // come and how many.
    void check(const Request& r, std::function<void(const Notice&)> onNotice) override {
        ++calls;
        request = r;
        notify = std::move(onNotice);
    }
    int calls = 0;
    Request request;
    std::function<void(const Notice&)> notify;
};

}  // namespace

TEST(Main, ExternalRootFollowsThePlatformRoad) {
    std::string home = qftest::binaryDir() + "/main_home_" + std::to_string(getpid());
    std::string devHome = home + "_dev";
    std::filesystem::create_directories(home);
    // The qx folder is what tells the two homes apart: on Android its presence alone selects the
    // development root.
    std::filesystem::create_directories(devHome + "/qx");
    struct Case {
        const char* platform;
        std::string programFolder, assets, home, root;
    } cases[] = {
        {"Linux", "/opt/quenfell/bin", "", home, "/opt/quenfell/assets_external/"},
        {"Linux", "/opt/quenfell/bin/", "", home, "/opt/quenfell/assets_external/"},
        {"Linux", "/opt/quenfell", "", home, "/opt/quenfell/assets_external/"},
        // Only the last component counts: "binaries" is kept, "bin" inside a name too.
        {"Linux", "/home/u/binaries/bin", "", home, "/home/u/binaries/assets_external/"},
        {"Linux", "/home/u/binaries", "", home, "/home/u/binaries/assets_external/"},
        {"Linux", "/srv/bin/game", "", home, "/srv/bin/game/assets_external/"},
        {"Windows", "C:\\Games\\Quest\\bin", "", home, "C:\\Games\\Quest\\assets_external/"},
        {"Windows", "C:\\Games\\Quest", "", home, "C:\\Games\\Quest\\assets_external/"},
        {"Linux", "/opt/quenfell/bin", "/data/art", home, "/data/art/"},
        {"Linux", "/opt/quenfell/bin", "/data/art/", home, "/data/art/"},
        {"iOS", "/var/app/Quest.app", "", home, "assets_external/"},
        {"Android", "/data/app", "", devHome, "file://" + devHome + "/qx/"},
    };
    // The root is the program folder without a last component "bin", plus assets_external/, so
    // /opt/quenfell/bin and /opt/quenfell give the same result. A given assets folder wins over
    // that and gets a closing slash if it has none. The iOS root is relative and takes nothing
    // from the program folder.
    for (const auto& c : cases) {
        FakeExpansionFiles service;
        // The marker tells a callback that was not called from one called with an empty root. As
        // root is compared right after the call, these cases must answer before findExternalRoot
        // returns.
        std::string root = "(not yet)";
        Main::findExternalRoot({c.platform, c.programFolder, c.assets, c.home}, &service,
                               [&](const std::string& r) { root = r; });
        EXPECT_EQ(root, c.root) << c.platform << " " << c.programFolder << " " << c.assets;
        EXPECT_EQ(service.calls, 0) << c.platform << " " << c.programFolder;
    }

    // Android without the development folder waits for the expansion file.
    FakeExpansionFiles service;
    // A list is used here because a string would hide a second answer by overwriting the first.
    std::vector<std::string> roots;
    Main::findExternalRoot({"Android", "/data/app", "", home}, &service, [&](const std::string& r) { roots.push_back(r); });
    ASSERT_EQ(service.calls, 1);
    EXPECT_TRUE(roots.empty());
    EXPECT_TRUE(service.request.flag);
    EXPECT_EQ(service.request.mainVersion, "1012000");
    EXPECT_EQ(service.request.mainSize, "517496887");
    EXPECT_TRUE(service.request.unpackMain);
    EXPECT_EQ(service.request.outputFolder, "");
    EXPECT_EQ(service.request.patchFile, "");
    EXPECT_FALSE(service.request.usePatch);
    service.notify({false, ""});  // a status notice: ignored
    EXPECT_TRUE(roots.empty());
    service.notify({true, "/sdcard/Android/obb/main/"});
    service.notify({true, "/elsewhere/"});
    EXPECT_EQ(roots, (std::vector<std::string>{"file:///sdcard/Android/obb/main/"}));
    std::filesystem::remove_all(home);
    std::filesystem::remove_all(devHome);
}

TEST(Main, ApplicationFolderProblemsNameTheFolder) {
    // A plain file exists but is no folder, so it must be reported just like a path that is
    // missing.
    std::string file = qftest::binaryDir() + "/main_appfile_" + std::to_string(getpid());
    { std::ofstream(file) << "x"; }
    EXPECT_EQ(Main::applicationFolderProblem(qftest::binaryDir()), std::nullopt);
    for (const std::string& bad : {std::string("/nonexistent/quenfell/app"), file}) {
        auto problem = Main::applicationFolderProblem(bad);
        ASSERT_TRUE(problem.has_value()) << bad;
        EXPECT_NE(problem->find(bad), std::string::npos) << *problem;
    }
    std::filesystem::remove(file);
}
