#pragma once
// The controller on the demo's own game script and interface, with its sounds silent:
// scene and game loads run for real off the built content. Fired scene events of the
// kinds a test names are gathered in `fired`.
#include <chrono>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "CONFIG/Config.h"
#include "Constants.h"
#include "Core/ActionsDiary.h"
#include "Core/EventEx.h"
#include "Core/GlobalVariables.h"
#include "Core/Scene.h"
#include "Core/SoundManager.h"
#include "game/ControllerFixture.h"
#include "game/InterfaceFixture.h"
#include "platform/util/MainThread.h"
#include "support/BuiltContent.h"

class DemoControllerFixture : public WithInterfaceLibrary<ControllerFixture> {
protected:
    // `firedKinds`: the event ids to gather, e.g. {"on_open", "on_close"}.
    void setUpDemo(std::vector<std::string> firedKinds) {
        WithInterfaceLibrary::SetUp();
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((std::string(QF_BUILD_DIR) + "/app/config/Config.xml").c_str()));
        CONFIG::Config::setXml(doc);
        ActionsDiary::resetForTests();
        GlobalVariables::loadFromXML(nullptr);
        // The effect sounds load for real but play silently: no mixer thread reads them
        // while a test takes its game down.
        SoundManager::instance().setSoundMaker(
            [](const std::string&, const platform::AssetStore::Bytes&) { return std::make_shared<fakes::Sound>(); });
        savedUrl = Constants::EXTERNAL_STORAGE_URL;
        Constants::EXTERNAL_STORAGE_URL = std::string(QF_BUILD_DIR) + "/assets_external/";
        mc->gameCore = std::make_shared<GameCore>();
        mc->currentChapter = nullptr;
        events = EventManager::instance().addEventListener(EventManager::ON_EVENT, [this, firedKinds](platform::Event& e) {
            auto* ex = e.as<EventEx>();
            if (!ex) return;
            const std::string id = ex->eventId();
            for (const auto& kind : firedKinds)
                if (id == kind) {
                    auto scene = ex->sender.as<Scene>();
                    fired.push_back(id + " " + (scene                 ? scene->id()
                                                : ex->sender.idable() ? ex->sender.idable()->id()
                                                                      : std::string()));
                }
        });
        log.calls.clear();
    }
    void TearDown() override {
        EventManager::instance().removeEventListener(EventManager::ON_EVENT, events);
        mc.reset();
        Constants::EXTERNAL_STORAGE_URL = savedUrl;
        WithInterfaceLibrary::TearDown();
    }

    std::string shownId() const {
        const auto& view = mc->currentSceneMovie();
        return view && view->scene() ? view->scene()->id() : std::string();
    }
    // The library's arrival, delivered between frames.
    bool arrive(const std::string& id) {
        return platform::MainThread::pumpUntil([&] { return shownId() == id && !mc->loadingScene; },
                                               std::chrono::milliseconds(20000));
    }

    std::string savedUrl;
    std::vector<std::string> fired;
    platform::ListenerId events = 0;
};
