#include "Main.h"

#include <chrono>
#include <ctime>

#include "Constants.h"
#include "Core/EngineVars.h"
#include "Core/ExternalUtils.h"
#include "Interactive/InteractiveAbstractClass.h"
#include "platform/app/AppRuntime.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/util/Log.h"
#include "qx/QXMath.h"
#include "qx/debug/Debug.h"
#include "qx/debug/Trace.h"

Main::Main(platform::Application& app)
    : StageDriver(std::make_shared<platform::Stage>(float(Constants::STAGE_WIDTH), float(Constants::STAGE_HEIGHT))),
      app_(app) {}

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
    // Scripted runs with random effects repeat exactly under a given seed.
    if (app_.options().seed) {
        qx::QXMath::seed(*app_.options().seed);
        platform::ParticleSystem::setDefaultRandomSeed(*app_.options().seed);
    }
    ExternalUtils::setSaveFolder(app_.options().saveDir);
    ExternalUtils::setAppFolder(app_.options().appDir);

    // The stage fitted to the screen; the crop is what the interface edges keep clear of.
    attach(app_);
    const auto& fit = stage()->fit();
    EngineVars::dx = fit.dx;
    EngineVars::dy = fit.dy;
    qx::debug::_traceExtended(16711680, 0, "SIZE", Constants::STAGE_WIDTH, "x", Constants::STAGE_HEIGHT);
    renderer_.attach(app_, stage());
    // The default clock of the interactive objects and of the controller's timers.
    InteractiveAbstractClass::mainJuggler = stage()->clock();
    const auto& all = app_.options().arguments;
    platform::AppRuntime::instance().invoke(all.empty() ? all : std::vector<std::string>(all.begin() + 1, all.end()));
}

void Main::onRender() {
    if (isRunning()) renderer_.render();
}

void Main::onLifecycle(platform::LifecycleEvent e) {
    StageDriver::onLifecycle(e);
    platform::AppRuntime::instance().notify(e);
    if (e == platform::LifecycleEvent::Deactivate) stop();
    if (e == platform::LifecycleEvent::Activate) start();
}
