/*
 * Binds an answer to a layout button and turns touches on it into ON_SELECT. initialize moves the
 * touch listener to the given button and shows the translated label; clear undoes both but keeps
 * the answer, so citate still returns it afterwards.
 */
#include "UI/UIDialogCitate.h"

#include "Core/Citate.h"
#include "Core/Locale.h"
#include "TextFieldQB.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/input/TouchEvent.h"
#include "utils/LibraryParser.h"

UIDialogCitate::UIDialogCitate(std::shared_ptr<platform::DisplayObjectContainer> button, std::string tfName)
    : button_(std::move(button)), tfName_(std::move(tfName)) {}

void UIDialogCitate::setText(const std::string& text) {
    text_ = text;
    if (!button_) return;
    if (auto label = LibraryParser::getTextField(button_.get(), tfName_)) label->setText(text);
    button_->setVisible(!text.empty());
    button_->setTouchable(!text.empty());
}

void UIDialogCitate::initialize(std::shared_ptr<Citate> citate, std::shared_ptr<platform::DisplayObjectContainer> button) {
    // Done before button_ changes, since the listener is removed from the button held now.
    stopListening();
    citate_ = std::move(citate);
    button_ = std::move(button);
    listen();
    // A null answer gives an empty label, which hides the button.
    setText(citate_ ? Locale::instance().getTranslation(citate_->short_txt) : "");
}

void UIDialogCitate::clear() {
    setText("");
    stopListening();
    removeAllEventListeners();
}

void UIDialogCitate::listen() {
    if (!button_) return;
    // Weak, because the listener sits on the layout button and must not keep this object alive.
    std::weak_ptr<UIDialogCitate> weak = weak_from_this();
    touchListener_ = button_->addEventListener(platform::TouchEvent::TOUCH, [weak](platform::Event& e) {
        auto me = weak.lock();
        auto* te = e.as<platform::TouchEvent>();
        if (!me || !te || !me->button_) return;
        // Any touch that ends on the button: no tap distance here.
        if (!te->getTouch(me->button_.get(), platform::TouchPhase::ENDED)) return;
        if (!me->button_->visible() || !me->citate_ || me->citate_->sayed) return;
        me->dispatchEventWith(ON_SELECT);
    });
}

void UIDialogCitate::stopListening() {
    // Zero means that nothing is registered, so a repeated call does nothing.
    if (button_ && touchListener_) button_->removeEventListener(platform::TouchEvent::TOUCH, touchListener_);
    touchListener_ = 0;
}
