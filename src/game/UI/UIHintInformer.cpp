#include "UI/UIHintInformer.h"

#include "TextFieldQB.h"
#include "utils/LibraryParser.h"

void UIHintInformer::init(const std::shared_ptr<platform::DisplayObjectContainer>& popup) {
    movie_ = popup;
    tf_ = popup ? LibraryParser::getTextField(popup.get(), "i_txt_hint_popup_message") : nullptr;
}

void UIHintInformer::show(const std::string& text) {
    if (!movie_) return;
    if (tf_) tf_->setText(text);
    movie_->setVisible(true);
}

void UIHintInformer::hide() {
    if (movie_) movie_->setVisible(false);
}
