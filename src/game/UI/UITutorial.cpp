#include "UI/UITutorial.h"

#include "Constants.h"
#include "Core/EngineVars.h"
#include "Core/Locker.h"
#include "Core/Utils.h"
#include "Core/Variables.h"
#include "TextFieldQB.h"
#include "Tracer.h"
#include "platform/anim/DelayedCall.h"
#include "platform/anim/Library.h"
#include "platform/anim/Transitions.h"
#include "platform/anim/Tween.h"
#include "platform/input/TouchEvent.h"
#include "qx/QXGeom.h"
#include "utils/LibraryParser.h"

UITutorial::UITutorial() {
    setName("UITutorial");
    setVisible(false);
    setTouchable(false);
}

void UITutorial::sendClose() {
    if (!closePending_) return;
    closePending_ = false;
    platform::Event e(ON_CLOSE.c_str());
    dispatchEvent(e);
}

void UITutorial::show(const std::string& symbol, const std::string& text) {
    if (onStage_) {
        sendClose();
        takeDown();
    }
    auto& shown = EngineVars::shownTexts;
    for (int i = 0; i < shown.count(); ++i)
        if (shown.itemAt(i) == text) {
            Locker::unlockActions();
            return;
        }
    shown.add(text);
    setVisible(true);
    if (EngineVars::interfaceJuggler) EngineVars::interfaceJuggler->add(juggler_);
    removeChildren(0, -1, true);
    setPivotX(0);
    setPivotY(0);
    setPosition(0, 0);
    setScale(1);
    auto self = std::static_pointer_cast<platform::DisplayObjectContainer>(shared_from_this());
    try {
        LibraryParser::parseGraphicsMovie(EngineVars::interfaceLibrary, self, juggler_, symbol, true);
    } catch (const std::exception& e) {
        Tracer::show("UITutorial: no page", symbol, ":", e.what());
    }
    if (EngineVars::interfaceLibrary && EngineVars::interfaceLibrary->hasSymbol("zBackBlackStretch")) {
        auto back = EngineVars::interfaceLibrary->createDisplay("zBackBlackStretch");
        back->setName("i_anticlick");
        back->setWidth(float(Constants::STAGE_WIDTH));
        back->setHeight(float(Constants::STAGE_HEIGHT));
        back->setAlpha(0.02f);
        back->setTouchable(true);
        addChildAt(back, 0);
    }
    if (auto field = LibraryParser::getTextField(this, "i_txt_tutor")) field->setText(text);
    for (int i = 0; i < numChildren(); ++i) {
        auto child = getChildAt(i);
        const std::string& n = child->name();
        if (n.find(HOLE) != std::string::npos) {
            child->setTouchable(true);
            child->setAlpha(0);
        } else if (n.find("btn_") != std::string::npos) {
            child->setTouchable(true);
        }
    }
    if (!touchListener_)
        touchListener_ = addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });
    onStage_ = true;
    closePending_ = true;
    setTouchable(true);
    auto focus = getChildByName(HOLE + "_0");
    if (!focus) focus = getChildByName("tutor_border");
    if (focus) {
        platform::Rect b = focus->getBounds(this);
        setPivotX(b.x + b.width / 2);
        setPivotY(b.y + b.height / 2);
        setPosition(b.x + b.width / 2, b.y + b.height / 2);
    }
    setAlpha(0);
    setScale(0.1f);
    juggler_->tween(self, 0.3, platform::Transitions::easeOutBack)->fadeTo(1).scaleTo(1);
}

void UITutorial::hide() {
    if (!onStage_) return;
    if (touchListener_) {
        removeEventListener(platform::TouchEvent::TOUCH, touchListener_);
        touchListener_ = 0;
    }
    sendClose();
    auto tween = juggler_->tween(shared_from_this(), 0.2, platform::Transitions::easeInBack);
    tween->fadeTo(0).scaleTo(0.1);
    tween->onComplete = [this] { takeDown(); };
}

void UITutorial::takeDown() {
    onStage_ = false;
    setTouchable(false);
    setVisible(false);
    juggler_->purge();
    if (EngineVars::interfaceJuggler) EngineVars::interfaceJuggler->remove(juggler_.get());
}

void UITutorial::onTouch(platform::Event& e) {
    auto* te = e.as<platform::TouchEvent>();
    if (!te || te->touches().empty()) return;
    const platform::Touch& touch = te->touches().front();
    const std::string target = touch.target ? touch.target->name() : "";
    const bool passes = touch.phase == platform::TouchPhase::BEGAN || touch.phase == platform::TouchPhase::ENDED ||
                        touch.phase == platform::TouchPhase::STATIONARY;
    if (passes) {
        if (target.find(HOLE) != std::string::npos) {
            hide();
        } else {
            e.stopPropagation();
        }
    }
    const platform::Point at{touch.globalX, touch.globalY};
    if (touch.phase == platform::TouchPhase::BEGAN) began_ = at;
    if (touch.phase != platform::TouchPhase::ENDED) return;
    if (!qx::QXGeom::ptIsFuzzyEqual(at, began_, Constants::TAP_ZONE_MINIMAL_SIZE)) return;
    if (target == "i_btn_close") hide();
    if (target == "i_btn_dontshow") {
        Variables::showTutorial = false;
        hide();
    }
}
