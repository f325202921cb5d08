#pragma once
// The controller on the demo script of the build folder, its places on a stage of its
// own: `start()` reads the script and opens the first chapter at the hall, loaded and
// shown. The steps apart, for a benchmark that changes the script or the profiles first.
#include <functional>
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "MainController.h"
#include "platform/display/Stage.h"

namespace qfbench {

struct DemoGame {
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>();
    std::shared_ptr<platform::DisplayObjectContainer> place = std::make_shared<platform::DisplayObjectContainer>();
    std::unique_ptr<MainController> mc;
    pugi::xml_document doc;

    DemoGame() = default;
    DemoGame(const DemoGame&) = delete;
    DemoGame& operator=(const DemoGame&) = delete;
    ~DemoGame() { close(); }

    // app/config/Config.xml, then the rest of the start.
    void start();
    // The script in `doc` made the game's, with a fresh diary and globals, the mini font
    // and the demo's asset folder.
    void useScript();
    // The controller on `place`, the first chapter opened at the hall and waited for;
    // `beforeOpen` runs once the game core is there.
    void openHall(const std::function<void()>& beforeOpen = nullptr);
    // The controller gone, and the clock it lent the interactive objects.
    void close();

    // The locks and queued actions a scene's opening script leaves, cleared.
    void settle();

    std::string shown() const;
    void waitFor(const std::string& id);
};

}  // namespace qfbench
