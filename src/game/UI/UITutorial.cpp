/*
 * Runs one tutorial page at a time, built from a library symbol into this very display object,
 * which is reused for the next page. show() builds the page and starts its growth; hide() sends
 * the close notice, shrinks the page and ends in takeDown(). The page's animations run on a
 * private juggler, attached to the interface juggler only while a page is up. The object must be
 * owned by a shared_ptr, since building and tweening call shared_from_this().
 */
#include "UI/UITutorial.h"

#include "Constants.h"
#include "Core/EngineVars.h"
#include "Core/Locker.h"
#include "Core/Variables.h"
#include "TextFieldQB.h"
#include "Tracer.h"
#include "platform/anim/Library.h"
#include "platform/anim/Transitions.h"
#include "platform/anim/Tween.h"
#include "platform/input/TouchEvent.h"
#include "qx/QXGeom.h"
#include "utils/LibraryParser.h"

namespace {

// Matches anywhere in the name, so "i_hole_0" counts as a hole and "i_btn_close" as a button.
bool has(const std::string& name, const std::string& marker) { return name.find(marker) != std::string::npos; }

// The object and everything in it take touches, and the object answers for all of them.
void makeOneTarget(platform::DisplayObject& object) {
    object.setTouchable(true);
    auto* container = object.asContainer();
    if (!container) return;
    // Without the group flag a touch could name a nested piece as its target, and onTouch() would
    // not recognise the hole by its name.
    container->setTouchGroup(true);
    for (const auto& child : container->children()) makeOneTarget(*child);
}

}  // namespace

UITutorial::UITutorial() {
    setName("UITutorial");
    setVisible(false);
    setTouchable(false);
}

void UITutorial::sendClose() {
    if (!closePending_) return;
    // Cleared before the dispatch, so a listener that leads back here sends no second notice.
    closePending_ = false;
    platform::Event e(ON_CLOSE);
    dispatchEvent(e);
}

void UITutorial::show(const std::string& symbol, const std::string& text) {
    // 1. A page still up or closing goes at once; one that has not announced its close
    //    does so now, or the lock taken for it would never be released.
    if (onStage_) {
        if (touchListener_) {
            removeEventListener(platform::TouchEvent::TOUCH, touchListener_);
            touchListener_ = 0;
        }
        sendClose();
        // Also purges the juggler, so that a shrink still running cannot take down the page about
        // to be built.
        takeDown();
    }
    // 2.
    if (EngineVars::shownTexts.indexOf(text) >= 0) {
        // No page appears on this path, so no close notice will follow and the actions are
        // unlocked here instead.
        Locker::unlockActions();
        return;
    }
    const auto& library = EngineVars::interfaceLibrary;
    // Tested before the text is recorded, so a missing page does not use up its text.
    if (!library || !library->hasSymbol(symbol)) {
        Tracer::show("UITutorial: the interface library has no page", symbol, "; nothing shows");
        Locker::unlockActions();
        return;
    }
    // 3-4.
    EngineVars::shownTexts.add(text);
    setVisible(true);
    if (EngineVars::interfaceJuggler) EngineVars::interfaceJuggler->add(juggler_);
    removeChildren(0, -1, true);
    // The last page's shrink left alpha 0, scale 0.1 and a pivot at its focus; the new page must
    // not be built on those.
    setPivotX(0);
    setPivotY(0);
    setPosition(0, 0);
    setScale(1);
    setAlpha(1);
    // 5.
    auto self = std::static_pointer_cast<platform::DisplayObjectContainer>(shared_from_this());
    // A failed build is only logged, and the steps below carry on with whatever children were
    // made.
    try {
        LibraryParser::parseGraphicsMovie(library, self, juggler_, symbol, true);
    } catch (const std::exception& e) {
        Tracer::show("UITutorial: the page", symbol, "could not be built:", e.what());
    }
    // The parse names the overlay after the page.
    setPivotX(0);
    setPivotY(0);
    setPosition(0, 0);
    setScale(1);
    setRotation(0);
    setAlpha(1);
    // 6.
    if (library->hasSymbol(BACKDROP_SYMBOL)) {
        auto back = library->createDisplay(BACKDROP_SYMBOL);
        back->setName(BACKDROP);
        makeOneTarget(*back);
        back->setWidth(float(Constants::STAGE_WIDTH));
        back->setHeight(float(Constants::STAGE_HEIGHT));
        back->setAlpha(BACKDROP_ALPHA);
        // Index 0 puts it beneath the page, so holes and buttons get their touches first.
        addChildAt(back, 0);
    } else {
        Tracer::show("UITutorial: no", BACKDROP_SYMBOL, "; touches beside the page reach the game");
    }
    // 7.
    if (auto field = LibraryParser::getTextField(this, TEXT)) field->setText(text);
    else Tracer::show("UITutorial: the page", symbol, "has no", TEXT, "; its text is not shown");
    // 8.
    for (const auto& child : children()) {
        const std::string& n = child->name();
        if (has(n, HOLE)) {
            makeOneTarget(*child);
            // Transparent rather than invisible, because a hole still has to catch touches.
            child->setAlpha(0);
        } else if (has(n, BUTTON)) {
            child->setTouchable(true);
        }
    }
    // 9.
    touchListener_ = addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });
    onStage_ = true;
    closing_ = false;
    closePending_ = true;
    setTouchable(true);
    playShowEffect();
}

void UITutorial::playShowEffect() {
    auto focus = getChildByName(HOLE + "_0");
    if (!focus) focus = getChildByName(BORDER);
    platform::Rect b;
    if (focus) {
        b = focus->getBounds(this);
    } else {
        Tracer::show("UITutorial: the page", name(), "has neither", HOLE + "_0", "nor", BORDER,
                     "; it grows from its centre");
        b = getBounds(this);
    }
    // Pivot and position get the same point, so at full scale the page lies where it was built,
    // yet grows out of the focus. A hole at x 100, y 200, sized 80 by 40, gives (140, 220).
    const float cx = b.x + b.width / 2, cy = b.y + b.height / 2;
    setPivotX(cx);
    setPivotY(cy);
    setPosition(cx, cy);
    setAlpha(0);
    setScale(0.1f);
    juggler_->tween(shared_from_this(), 0.3, platform::Transitions::easeOutBack)->fadeTo(1).scaleTo(1);
}

void UITutorial::hide() {
    // Closing already: "item_found" during the shrink must not close the page twice.
    if (!onStage_ || closing_) return;
    // Set before the notice goes out, so a listener calling hide() again returns at once.
    closing_ = true;
    // 4.
    if (touchListener_) {
        removeEventListener(platform::TouchEvent::TOUCH, touchListener_);
        touchListener_ = 0;
    }
    sendClose();
    // The growth may still be running, and it would pull alpha and scale against the shrink.
    juggler_->removeTweens(this);
    auto tween = juggler_->tween(shared_from_this(), 0.2, platform::Transitions::easeInBack);
    tween->fadeTo(0).scaleTo(0.1);
    tween->onComplete = [this] { takeDown(); };
}

// Sends no notice itself, so callers do that first. The children stay, hidden, until the next
// show() removes them.
void UITutorial::takeDown() {
    // 5.
    onStage_ = false;
    closing_ = false;
    setTouchable(false);
    setVisible(false);
    juggler_->purge();
    if (EngineVars::interfaceJuggler) EngineVars::interfaceJuggler->remove(juggler_.get());
}

void UITutorial::onTouch(platform::Event& e) {
    auto* te = e.as<platform::TouchEvent>();
    if (!te || te->touches().empty()) return;
    const platform::Touch touch = te->touches().front();
    const std::string target = touch.target ? touch.target->name() : "";
    using platform::TouchPhase;
    // 1. A touch that begins in a hole closes the page and goes on to the game whole.
    if (touch.phase == TouchPhase::BEGAN || touch.phase == TouchPhase::ENDED || touch.phase == TouchPhase::STATIONARY) {
        // hide() drops this listener, so the later phases of that touch are neither seen nor
        // stopped here.
        if (has(target, HOLE)) hide();
        else e.stopPropagation();
    }
    // 2.
    const platform::Point at = touch.getLocation(this);
    if (touch.phase == TouchPhase::BEGAN) began_ = at;
    if (touch.phase != TouchPhase::ENDED) return;
    ended_ = at;
    // A release too far from the press is a drag and presses no button.
    if (!qx::QXGeom::ptIsFuzzyEqual(began_, ended_, Constants::TAP_ZONE_MINIMAL_SIZE)) return;
    // 3.
    if (target == CLOSE) {
        hide();
    } else if (target == DONT_SHOW) {
        // show() does not read this flag, so setting it does not by itself hold back a later page.
        Variables::showTutorial = false;
        hide();
    }
}
