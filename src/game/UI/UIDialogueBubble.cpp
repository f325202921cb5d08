#include "UI/UIDialogueBubble.h"

#include "AnimationManager.h"
#include "Core/EngineVars.h"
#include "Core/Time.h"
#include "TextFieldQB.h"
#include "Tracer.h"
#include "utils/LibraryParser.h"

UIDialogueBubble::UIDialogueBubble() {
    setName("UIDialogueBubble");
    setTouchable(false);
}

std::string UIDialogueBubble::symbolFor(const std::string& anchor) {
    if (anchor == ANCHOR_DOWN_LEFT) return "ui_dialogue_bubble_container_dl";
    if (anchor == ANCHOR_DOWN_RIGHT) return "ui_dialogue_bubble_container_dr";
    if (anchor == ANCHOR_UP_LEFT) return "ui_dialogue_bubble_container_ul";
    return "ui_dialogue_bubble_container_ur";
}

void UIDialogueBubble::setClip(const std::string& anchor) {
    if (clip_) clip_->removeFromParent(true);
    clip_.reset();
    tf_.reset();
    anchor_ = anchor;
    const std::string symbol = symbolFor(anchor);
    try {
        clip_ = LibraryParser::parseGraphicsMovie(EngineVars::interfaceLibrary, nullptr, EngineVars::interfaceJuggler,
                                                  symbol, true);
    } catch (const std::exception& e) {
        Tracer::show("UIDialogueBubble: no bubble", symbol, ":", e.what());
        return;
    }
    tf_ = LibraryParser::getTextField(clip_.get(), "i_txt_bubble");
    if (tf_) tf_->setText("");
    clip_->setVisible(false);
    clip_->setTouchable(false);
    addChild(clip_);
}

void UIDialogueBubble::setText(const std::string& text) {
    if (tf_) tf_->setText(text);
}

void UIDialogueBubble::showClip() {
    setVisible(true);
    if (clip_) AnimationManager::animateBubbleShow(clip_);
    startTime_ = Time::instance().getMilliseconds();
}

void UIDialogueBubble::hideClip() {
    if (Time::instance().getMilliseconds() - startTime_ < MIN_SHOW_MS) return;
    if (clip_) clip_->setVisible(false);
}
