#include "UI/UIOptions.h"

#include "AnimationManager.h"
#include "Constants.h"
#include "Core/EngineVars.h"
#include "Core/EventManager.h"
#include "Core/Utils.h"
#include "Tracer.h"
#include "platform/input/TouchEvent.h"
#include "qx/QXGeom.h"
#include "utils/LibraryParser.h"

UIOptions::UIOptions() {
    auto self = std::make_shared<platform::DisplayObjectContainer>();
    try {
        LibraryParser::parseGraphicsMovie(EngineVars::interfaceLibrary, self, EngineVars::interfaceJuggler,
                                          "mc_options_window");
    } catch (const std::exception& e) {
        Tracer::show("UIOptions: no mc_options_window:", e.what());
    }
    addChild(self);
    btnMainMenu_ = Utils::findByName(this, "i_btn_mainmenu");
    btnAchievements_ = Utils::findByName(this, "i_btn_options_achievements");
    btnShop_ = Utils::findByName(this, "i_btn_options_shop");
    btnClose_ = Utils::findByName(this, "i_btn_options_close");
    addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });
    setVisible(false);
}

void UIOptions::show() { AnimationManager::animateUIShow(shared_from_this()); }

void UIOptions::hide() {
    EventManager::instance().fireActionWithType("process_options_hide");
    AnimationManager::animateUIHide(shared_from_this());
}

void UIOptions::onTouch(platform::Event& e) {
    auto* te = e.as<platform::TouchEvent>();
    if (!te || te->touches().empty()) return;
    const platform::Touch& touch = te->touches().front();
    const platform::Point at{touch.globalX, touch.globalY};
    if (touch.phase == platform::TouchPhase::BEGAN) began_ = at;
    if (touch.phase != platform::TouchPhase::ENDED) return;
    if (!qx::QXGeom::ptIsFuzzyEqual(at, began_, Constants::TAP_POINT_EQUALITY_THRESHOLD)) return;
    auto& bus = EventManager::instance();
    if (Utils::shownAndHit(btnClose_, at)) {
        hide();
        return;
    }
    if (Utils::shownAndHit(btnShop_, at)) bus.fireActionWithType("open_shop");
    if (Utils::shownAndHit(btnMainMenu_, at)) {
        bus.fireActionWithType("show_main_menu");
        hide();
        return;
    }
    if (Utils::shownAndHit(btnAchievements_, at)) bus.fireActionWithType("show_achievements");
}
