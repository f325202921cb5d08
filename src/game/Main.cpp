#include "Main.h"

#include <chrono>
#include <ctime>

#include "Core/ExternalUtils.h"
#include "platform/util/Log.h"
#include "qx/debug/Debug.h"
#include "qx/debug/Trace.h"

Main::Main(platform::Application& app) : app_(app) {}

void Main::onStart() {
    // The log window exists before anything else is logged; hidden in this game.
    qx::debug::Debug::initialize(&app_, false);
    std::time_t now = std::time(nullptr);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    platform::Log::write(std::string("Starting game ") + stamp);
    std::string args;
    for (std::size_t i = 1; i < app_.options().arguments.size(); ++i) args += " " + app_.options().arguments[i];
    platform::Log::write("Launch arguments:" + (args.empty() ? std::string(" none") : args));
    ExternalUtils::setSaveFolder(app_.options().saveDir);
    ExternalUtils::setAppFolder(app_.options().appDir);
}

void Main::onInput(const platform::InputEvent&) {}

void Main::onFrame(double) {}

void Main::onRender() {}

void Main::onLifecycle(platform::LifecycleEvent) {}
