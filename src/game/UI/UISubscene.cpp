#include "UI/UISubscene.h"

#include "Constants.h"
#include "Core/Consts.h"
#include "Core/EventManager.h"
#include "Core/Utils.h"
#include "IScroller.h"
#include "Scroller.h"
#include "Tracer.h"
#include "UI/SceneMovie.h"
#include "qx/QXGeom.h"

using platform::TouchPhase;

void UISubscene::initialize(const std::shared_ptr<platform::DisplayObjectContainer>& movie,
                            const std::shared_ptr<platform::DisplayObject>& content) {
    uiMovie = movie;
    if (!uiMovie) return;
    sptBG = uiMovie->getChildByName("i_black_bg");
    // The backdrop catches the touches around the content, so they land on the frame.
    if (sptBG) sptBG->setTouchable(true);
    btnClose = uiMovie->getChildByName("btn_close_ss");
    for (const char* name : {"i_border", "i_tf_name"})
        if (auto child = uiMovie->getChildByName(name)) child->setTouchable(false);
    auto holder = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(uiMovie->getChildByName("i_container"));
    if (!holder) {
        Tracer::show("UISubscene: the frame", uiMovie->name(), "has no i_container; the content has no place");
        return;
    }
    // A cached frame still holds the previous subscene's content.
    while (holder->numChildren() > 0) holder->removeChildAt(0);
    if (content) holder->addChild(content);
}

void UISubscene::handleTouch(const platform::TouchEvent& event) {
    if (!sceneMovie || !uiMovie) return;
    // The target is fixed at the press: a touch that began outside the frame stays outside.
    if (!event.interactsWith(uiMovie.get())) return;
    const auto& touches = event.touches();
    if (touches.empty()) return;
    const auto& t = touches.front();
    const platform::Point at{t.globalX, t.globalY};
    if (t.phase == TouchPhase::BEGAN) {
        touchBeganPoint = at;
        return;
    }
    if (t.phase != TouchPhase::ENDED) return;
    if (!qx::QXGeom::ptIsFuzzyEqual(at, touchBeganPoint, Constants::TAP_POINT_EQUALITY_THRESHOLD)) return;
    if (btnClose) {
        // Its picture counts, shown or not, even where it lies over the content.
        const platform::Point local = btnClose->globalToLocal(at);
        if (btnClose->getBounds(btnClose.get()).contains(local.x, local.y)) {
            close();
            return;
        }
    }
    if (const auto& content = sceneMovie->movie(); content && Utils::hitTest(at, content.get())) return;
    close();
}

void UISubscene::close() {
    if (auto s = scroller ? scroller : std::static_pointer_cast<IScroller>(Scroller::instance())) s->zoom();
    EventManager::instance().fireActionWithType(Consts::instance().ACTION_CLOSE_SUBSCENE);
}
