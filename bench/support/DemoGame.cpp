/*
 * Brings up the real controller on the demo script without the application around it. The script
 * must be in place before the hall opens, because the globals and the controller work from it.
 * Waiting is done by serving the main thread's queue until the wanted scene is the one shown.
 */
#include "support/DemoGame.h"

#include <filesystem>

#include "CONFIG/Config.h"
#include "Constants.h"
#include "Core/ActionsDiary.h"
#include "Core/GameCore.h"
#include "Core/GlobalVariables.h"
#include "Core/Locker.h"
#include "Interactive/InteractiveAbstractClass.h"
#include "UI/ISceneMovie.h"
#include "Core/Scene.h"
#include "platform/text/BitmapFont.h"
#include "platform/util/MainThread.h"

namespace qfbench {

void DemoGame::start() {
    doc.load_file("app/config/Config.xml");
    useScript();
    openHall();
}

void DemoGame::useScript() {
    CONFIG::Config::setXml(doc);
    ActionsDiary::resetForTests();
    GlobalVariables::loadFromXML(nullptr);
    platform::FontRegistry::registerMiniFont();
    Constants::EXTERNAL_STORAGE_URL = std::filesystem::absolute("assets_external").string() + "/";
}

void DemoGame::openHall(const std::function<void()>& beforeOpen) {
    // Set before the controller and the chapter, so that objects made by the opening find their
    // clock.
    InteractiveAbstractClass::mainJuggler = stage->clock();
    stage->addChild(place);
    mc = std::make_unique<MainController>();
    mc->setWorkingPlace(place);
    mc->configurePlaces();
    mc->gameCore = std::make_shared<GameCore>();
    if (beforeOpen) beforeOpen();
    mc->openChapter("ch1", "sc_hall");
    stage->advanceTime(0.6);
    waitFor("sc_hall");
}

void DemoGame::close() {
    // Makes a second call harmless, as when the destructor follows an explicit close().
    if (!mc) return;
    mc.reset();
    InteractiveAbstractClass::mainJuggler.reset();
}

void DemoGame::settle() {
    Locker::resetActionLocks();
    Locker::resetTouchLocks();
    mc->actionsQueue.clear();
}

std::string DemoGame::shown() const {
    const auto& v = mc->currentSceneMovie();
    return v && v->scene() ? v->scene()->id() : std::string();
}

void DemoGame::waitFor(const std::string& id) {
    // The name alone is not enough: the controller must also have finished loading.
    platform::MainThread::pumpUntil([&] { return shown() == id && !mc->loadingScene; });
}

}  // namespace qfbench
