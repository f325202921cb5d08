/*
 * Parses the command line, opens the application and runs one of three things in it: the
 * renderer's demo scene, the library showcase or the game. The demo scene wins when both demo
 * options are given. The exit code is the parser's own when it yields no options, 1 when the
 * application folder or the opening fails, and otherwise what run returns.
 */
#include <algorithm>
#include <cstdio>

#include "Main.h"
#include "MainController.h"
#include "UI/UIIngame.h"
#include "platform/app/AppOptions.h"
#include "platform/app/Application.h"
#include "platform/demo/DemoScene.h"
#include "utils/LibraryShowcase.h"

int main(int argc, char** argv) {
    platform::AppOptions defaults;
    defaults.appDir = QF_DEFAULT_APP_DIR;
    // Empty: the external assets lie beside the program (see Main::desktopExternalRoot).
    defaults.assetsDir = "";
    defaults.saveDir = platform::AppOptions::defaultSaveDir();
    auto parsed = platform::AppOptions::parse(argc, argv, defaults, {"demo-scene show the renderer's showcase scene instead of the game",
                                                        "demo-library show a parsed animation library instead of the game"});
    // Having no options is not always an error: with exit code 0 the message goes to stdout,
    // otherwise to stderr.
    if (!parsed.options) {
        std::fputs((parsed.message + "\n").c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    const auto& extra = parsed.options->extraOptions;
    const bool demo = std::find(extra.begin(), extra.end(), "demo-scene") != extra.end();
    // Only the demo scene skips this check; the library showcase reads its config, fonts and
    // locale from that folder.
    if (!demo) {
        if (auto problem = Main::applicationFolderProblem(parsed.options->appDir)) {
            std::fprintf(stderr, "quenfell: %s\n", problem->c_str());
            return 1;
        }
    }
    platform::Application app(*parsed.options);
    if (!app.open()) return 1;
    if (demo) {
        // The renderer's showcase instead of the game.
        platform::DemoScene demo(app);
        return app.run(demo);
    }
    if (std::find(extra.begin(), extra.end(), "demo-library") != extra.end()) {
        LibraryShowcase showcase(app);
        return app.run(showcase);
    }
    // The lambdas hold app by reference, which is sound because app is declared before game and so
    // outlives it.
    Main game(app, [&app] {
        auto controller = std::make_unique<MainController>();
        controller->exitApplication = [&app](int) { app.quit(); };
        controller->makeIngame = UIIngame::factory();
        return controller;
    });
    return app.run(game);
}
