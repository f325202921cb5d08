/*
 * Holds a popup container and the text field inside it, so that a message can be set and the popup
 * switched on or off; without a popup, show and hide do nothing.
 */
#include "UI/UIHintInformer.h"

#include "TextFieldQB.h"
#include "Tracer.h"
#include "platform/display/DisplayObjectContainer.h"
#include "utils/LibraryParser.h"

namespace {
const std::string TEXT_HOLDER = "i_txt_hint_popup_message";
}

void UIHintInformer::init(const std::shared_ptr<platform::DisplayObjectContainer>& popup) {
    movie_ = popup;
    // Looked up anew on each init, so a null popup also drops the old field.
    tf_ = popup ? LibraryParser::getTextField(popup.get(), TEXT_HOLDER) : nullptr;
    if (popup && !tf_) Tracer::show("UIHintInformer:", popup->name(), "has no text field", TEXT_HOLDER);
}

void UIHintInformer::show(const std::string& text) {
    if (!movie_) return;
    movie_->setVisible(true);
    if (tf_) tf_->setText(text);
}

void UIHintInformer::hide() {
    if (movie_) movie_->setVisible(false);
}

bool UIHintInformer::visible() const { return movie_ && movie_->visible(); }
