#include "UI/UIAchievementsWindow.h"

#include "AnimationManager.h"
#include "Constants.h"
#include "Core/EngineVars.h"
#include "Core/EventManager.h"
#include "Core/Utils.h"
#include "Tracer.h"
#include "platform/input/TouchEvent.h"
#include "qx/QXGeom.h"
#include "utils/LibraryParser.h"

void UIAchievementsWindow::initialize(const std::shared_ptr<platform::DisplayObjectContainer>& place) {
    if (place) place->addChild(shared_from_this());
    setVisible(false);
    if (built_) return;
    built_ = true;
    auto movie = std::make_shared<platform::DisplayObjectContainer>();
    try {
        LibraryParser::parseGraphicsMovie(EngineVars::interfaceLibrary, movie, EngineVars::interfaceJuggler,
                                          "mc_achievements_ui");
    } catch (const std::exception& e) {
        Tracer::show("UIAchievementsWindow: no mc_achievements_ui:", e.what());
    }
    addChild(movie);
    btnOk_ = Utils::findByName(this, "i_btn_achieve_ok");
    addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });
}

void UIAchievementsWindow::show() { AnimationManager::animateUIShow(shared_from_this()); }

void UIAchievementsWindow::hide() {
    AnimationManager::animateUIHide(shared_from_this());
    EventManager::instance().fireActionWithType("hide_achievements");
}

void UIAchievementsWindow::onTouch(platform::Event& e) {
    auto* te = e.as<platform::TouchEvent>();
    if (!te || te->touches().empty()) return;
    const platform::Touch& touch = te->touches().front();
    const platform::Point at{touch.globalX, touch.globalY};
    if (touch.phase == platform::TouchPhase::BEGAN) began_ = at;
    if (touch.phase != platform::TouchPhase::ENDED) return;
    if (qx::QXGeom::ptIsFuzzyEqual(at, began_, Constants::TAP_POINT_EQUALITY_THRESHOLD) &&
        Utils::shownAndHit(btnOk_, at))
        hide();
}
