/*
 * Shows a line of speech in a clip built from the interface library. The calls go in the order
 * setClip, setText, showClip: the first builds a hidden, empty clip and the others act on it. When
 * the clip cannot be built, the later calls find none and draw nothing.
 */
#include "UI/UIDialogueBubble.h"

#include "AnimationManager.h"
#include "Core/EngineVars.h"
#include "Core/Time.h"
#include "TextFieldQB.h"
#include "Tracer.h"
#include "utils/LibraryParser.h"

namespace {
const std::string TEXT_HOLDER = "i_txt_bubble";
}

UIDialogueBubble::UIDialogueBubble() {
    setName("UIDialogueBubble");
    setTouchable(false);
}

std::string UIDialogueBubble::symbolFor(const std::string& anchor) {
    if (anchor == ANCHOR_DOWN_LEFT) return "ui_dialogue_bubble_container_dl";
    if (anchor == ANCHOR_DOWN_RIGHT) return "ui_dialogue_bubble_container_dr";
    if (anchor == ANCHOR_UP_LEFT) return "ui_dialogue_bubble_container_ul";
    // The up-right code ends here, and so does an unknown one such as "5".
    return "ui_dialogue_bubble_container_ur";
}

void UIDialogueBubble::setClip(const std::string& anchor) {
    // Always a new tree, even for the same anchor: a new line replaces the old at once.
    if (clip_) clip_->removeFromParent(true);
    // Dropped before the parse, so a failed one leaves no clip or text field of the previous line
    // behind.
    clip_.reset();
    tf_.reset();
    anchor_ = anchor;
    setTouchable(false);
    const std::string symbol = symbolFor(anchor);
    try {
        clip_ = LibraryParser::parseGraphicsMovie(EngineVars::interfaceLibrary,
                                                  std::make_shared<platform::DisplayObjectContainer>(),
                                                  EngineVars::interfaceJuggler, symbol, true);
    } catch (const std::exception& e) {
        Tracer::show("UIDialogueBubble: no bubble", symbol, ":", e.what());
        return;
    }
    tf_ = LibraryParser::getTextField(clip_.get(), TEXT_HOLDER);
    if (!tf_) Tracer::show("UIDialogueBubble:", symbol, "has no text field", TEXT_HOLDER);
    addChild(clip_);
    clip_->setVisible(false);
    setText("");
    clip_->setTouchable(false);
}

void UIDialogueBubble::setText(const std::string& text) {
    if (tf_) tf_->setText(text);
}

void UIDialogueBubble::showClip() {
    // The minimum display time counts from here, and a further call restarts it.
    startTime_ = Time::instance().getMilliseconds();
    setVisible(true);
    if (!clip_) return;
    clip_->setVisible(true);
    AnimationManager::animateBubbleShow(clip_);
}

// For a bubble shown at 10000 ms, a call at 12999 ms does nothing and one at 13000 ms hides it.
// Only the clip is hidden; the bubble object itself stays visible.
void UIDialogueBubble::hideClip() {
    // A hide asked for too early is dropped, not postponed.
    if (Time::instance().getMilliseconds() - startTime_ < MIN_SHOW_MS) return;
    if (clip_) clip_->setVisible(false);
}

void UIDialogueBubble::enableDisableMouse(bool enable) {
    if (clip_) clip_->setTouchable(enable);
}
