/*
 * Takes the program from an open window to a running Root. Start-up settles where the external
 * assets lie, which may take until an expansion-file notice arrives, and then fits the stage,
 * picks the language and hands Root a filled asset queue. The static helpers decide from their
 * arguments, the constants and the file system alone, so they can be called without a running
 * game. Frames are drawn while the driver runs, and focus changes stop and restart it after the
 * runtime's listeners have been told.
 */
#include "Main.h"

#include <filesystem>

#include "Constants.h"
#include "Core/EngineVars.h"
#include "Core/ExternalUtils.h"
#include "Interactive/InteractiveAbstractClass.h"
#include "platform/app/AppRuntime.h"
#include "platform/app/DeviceInfo.h"
#include "platform/assets/AssetStore.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/util/Log.h"
#include "qx/QXMath.h"
#include "qx/debug/Debug.h"
#include "qx/debug/Trace.h"
#include "utils/FontManager.h"
#include "utils/LibraryParser.h"

namespace fs = std::filesystem;

namespace {

bool endsWithSeparator(const std::string& s) { return !s.empty() && (s.back() == '/' || s.back() == '\\'); }

// An empty path stays empty instead of turning into "/", the root of the file system. "data"
// becomes "data/", while "data/" and "C:\data\" come back unchanged.
std::string withSeparator(std::string s) {
    if (!s.empty() && !endsWithSeparator(s)) s += '/';
    return s;
}

}  // namespace

Main::Main(platform::Application& app, Root::ControllerFactory controllers, platform::ExpansionFileService* expansionFiles)
    : StageDriver(std::make_shared<platform::Stage>(float(Constants::STAGE_WIDTH), float(Constants::STAGE_HEIGHT))),
      app_(app),
      controllers_(std::move(controllers)),
      expansionFiles_(expansionFiles) {}

// A case-sensitive search inside the name, so "Windows 10" counts as Desktop. The desktop names
// are tested first, and a name that matches nothing, an empty one included, ends on the Android
// road.
Main::Road Main::roadOf(const std::string& platformName) {
    auto has = [&](const char* part) { return platformName.find(part) != std::string::npos; };
    if (has("Windows") || has("Linux") || has("Mac OS")) return Road::Desktop;
    if (has("iOS")) return Road::IOS;
    return Road::Android;
}

// "/opt/game/bin/" loses its last slash, then "bin", and gives "/opt/game/assets_external/". A
// bare "bin" leaves an empty folder and so the relative "assets_external/". A lone "/" is kept,
// because the trimming stops at one character.
std::string Main::desktopExternalRoot(const std::string& programFolder) {
    std::string folder = programFolder;
    while (folder.size() > 1 && endsWithSeparator(folder)) folder.pop_back();
    // Only a last component "bin" is dropped: ".../binaries/bin" keeps "binaries".
    std::size_t cut = folder.find_last_of("/\\");
    std::string last = cut == std::string::npos ? folder : folder.substr(cut + 1);
    if (last == "bin") folder = cut == std::string::npos ? std::string() : folder.substr(0, cut + 1);
    // The backslash is used only for a path that has backslashes and no forward slash, so
    // "C:\game" gets one and a mixed path gets "/".
    const char separator = folder.find('\\') != std::string::npos && folder.find('/') == std::string::npos ? '\\' : '/';
    if (!folder.empty() && !endsWithSeparator(folder)) folder += separator;
    return folder + "assets_external/";
}

// On the roads that need no expansion file, `ready` runs before this returns. On the last road it
// runs from a later notice, or not at all while none reports completion, so whatever it captures
// must bear being called late.
void Main::findExternalRoot(const Device& device, platform::ExpansionFileService* expansionFiles,
                            std::function<void(const std::string& root)> ready) {
    // The override is taken before the platform is looked at, so it works the same on each road.
    if (!device.assetsOverride.empty()) {
        ready(withSeparator(device.assetsOverride));
        return;
    }
    switch (roadOf(device.platformName)) {
    case Road::Desktop: ready(desktopExternalRoot(device.programFolder)); return;
    case Road::IOS: ready("assets_external/"); return;
    case Road::Android: break;
    }
    const std::string devFolder = "file://" + device.homeFolder + "/qx/";
    // With an error code the test does not throw: a folder that cannot be examined counts as
    // absent.
    std::error_code ec;
    if (fs::is_directory(device.homeFolder + "/qx/", ec)) {
        ready(devFolder);
        return;
    }
    if (!expansionFiles) {
        platform::Log::write("No expansion-file service on this build: the assets are read from " + devFolder);
        ready(devFolder);
        return;
    }
    platform::ExpansionFileService::Request request;
    request.flag = true;
    request.mainVersion = Constants::OBB_VERSION;
    request.mainSize = Constants::OBB_SIZE;
    request.unpackMain = true;
    // Shared rather than captured by value, because copies of the callback must see the same flag.
    // A second completed notice would otherwise set the whole game up again.
    auto done = std::make_shared<bool>(false);
    expansionFiles->check(request, [ready, done](const platform::ExpansionFileService::Notice& notice) {
        // Status notices other than completion are the service's own affair.
        if (!notice.completed || *done) return;
        *done = true;
        ready("file://" + notice.mainFolder);
    });
}

// The entries are glued to the folder name, so it must end with a separator: "game/" gives
// "game/config". The language constants are read at the call, which therefore has to come after
// the language is chosen.
std::vector<std::string> Main::startupQueue(const std::string& appFolder) {
    return {appFolder + "config", appFolder + "particles", appFolder + "fonts",
            appFolder + "locale/" + Constants::FONT_DIR + "fonts",
            appFolder + "locale/" + Constants::LANGUAGE + "/Locale.xml"};
}

// The tests go from the plain to the particular, so the message names the first thing that is
// wrong. Opening an iterator at the end finds a folder that exists but may not be listed.
std::optional<std::string> Main::applicationFolderProblem(const std::string& appFolder) {
    std::error_code ec;
    if (appFolder.empty()) return std::string("No application folder was given (--app-dir)");
    if (!fs::exists(appFolder, ec)) return "The application folder " + appFolder + " does not exist";
    if (!fs::is_directory(appFolder, ec)) return "The application folder " + appFolder + " is not a folder";
    fs::directory_iterator it(appFolder, ec);
    if (ec) return "The application folder " + appFolder + " cannot be read: " + ec.message();
    return std::nullopt;
}

void Main::onStart() {
    LibraryParser::FOR_DEBUG = true;
    app_.bringToFront();
    // The log window exists before anything else is logged; hidden in this game.
    qx::debug::Debug::initialize(&app_, false);
    std::string args;
    // Starts at 1 to leave out the program's own name; setUp skips the same entry for the
    // runtime's invoke notice.
    for (std::size_t i = 1; i < app_.options().arguments.size(); ++i) args += " " + app_.options().arguments[i];
    platform::Log::write("Launch arguments:" + (args.empty() ? std::string(" none") : args));
    // Scripted runs with random effects repeat exactly under a given seed.
    if (app_.options().seed) {
        qx::QXMath::seed(*app_.options().seed);
        platform::ParticleSystem::setDefaultRandomSeed(*app_.options().seed);
    }
    ExternalUtils::setSaveFolder(app_.options().saveDir);
    ExternalUtils::setAppFolder(app_.options().appDir);

    Device device;
    device.platformName = platform::DeviceInfo::platformName();
    device.programFolder = platform::DeviceInfo::programFolder();
    device.assetsOverride = app_.options().assetsDir;
    device.homeFolder = platform::DeviceInfo::homeFolder();
    // The answer may arrive after this object is gone. The flag ends with its members, and an
    // expired handle keeps the callback away from `this`.
    std::weak_ptr<bool> alive = alive_;
    findExternalRoot(device, expansionFiles_, [this, alive](const std::string& root) {
        if (!alive.expired()) setUp(root);
    });
}

// Runs once the root is known, and the order matters: the storage address comes before anything
// that builds paths from it, the stage is attached before its fit is read, and the language is
// chosen before the start-up queue is put together.
void Main::setUp(const std::string& externalRoot) {
    Constants::EXTERNAL_STORAGE_URL = externalRoot;
    platform::Log::write("External assets: " + externalRoot);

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
    // An empty list is passed on as it is, because begin() + 1 of an empty vector would lie past
    // its end.
    platform::AppRuntime::instance().invoke(all.empty() ? all : std::vector<std::string>(all.begin() + 1, all.end()));

    const auto& lang = app_.options().lang;
    FontManager::defineLocale(lang ? std::vector<std::string>{*lang} : platform::DeviceInfo::preferredLanguages());

    const std::string appFolder = withSeparator(app_.options().appDir);
    auto assets = std::make_shared<platform::AssetStore>();
    assets->setGpuUpload(true);
    for (const auto& entry : startupQueue(appFolder)) assets->enqueue(entry);

    root_ = std::make_shared<Root>(appFolder, controllers_);
    stage()->addChild(root_);
    // The asset store goes over to Root here; the local pointer is empty afterwards.
    root_->start(std::move(assets));
}

void Main::onRender() {
    if (isRunning()) renderer_.render();
}

// Listeners hear of the change before the driver stops, so the saving done on losing the focus is
// over by then. On the way back they are told first as well, and the frames start after them.
void Main::onLifecycle(platform::LifecycleEvent e) {
    StageDriver::onLifecycle(e);
    platform::AppRuntime::instance().notify(e);
    if (e == platform::LifecycleEvent::Deactivate) stop();
    if (e == platform::LifecycleEvent::Activate) start();
}
