/*
 * Builds a button whose label and look come from an XML element. The public constructor reads the
 * locale id from the text attribute and hands it to the private one, which gives the base class
 * the translation and keeps the id. Label styling is applied only if the base has a text field.
 * The button owns the label's filter, disposing it on replacement and on teardown.
 */
#include "ButtonQB.h"

#include "Constants.h"
#include "Core/Locale.h"
#include "TextFieldQB.h"

ButtonQB::ButtonQB(std::shared_ptr<platform::Texture> up, pugi::xml_node element,
                   std::shared_ptr<platform::Texture> down)
    : ButtonQB(std::move(up), element, std::move(down), element.attribute("text").value()) {}

// The base is initialised before localeId, so id is still whole when getTranslation reads it and
// is moved from only afterwards.
ButtonQB::ButtonQB(std::shared_ptr<platform::Texture> up, pugi::xml_node element,
                   std::shared_ptr<platform::Texture> down, std::string id)
    : platform::Button(std::move(up), Locale::instance().getTranslation(id), std::move(down)),
      localeId(std::move(id)) {
    using platform::HAlign;
    using platform::VAlign;
    if (TextFieldQB::given(element, "alphaWhenDisabled"))
        setAlphaWhenDisabled(float(TextFieldQB::number(element, "alphaWhenDisabled", alphaWhenDisabled())));
    setScaleWhenDown(float(TextFieldQB::number(element, "scaleWhenDown", 0.9)));
    if (!textField_) return;
    const float size = float(TextFieldQB::fontSizeOf(element, TextFieldQB::UI_DOCUMENT, Constants::FONT_DEFAULT_SIZE));
    std::string face = TextFieldQB::given(element, "font") ? element.attribute("font").value()
                                                             : Constants::FONT_DEFAULT_FACE;
    textField_->setFontSize(size);
    // The size is settled first because the font choice depends on both face and size.
    textField_->setFontName(TextFieldQB::getBestRegisteredFont(face, size));
    textField_->setColor(TextFieldQB::colorOf(element));
    textField_->setHAlign(platform::TextField::hAlignFrom(element.attribute("hAlign").value()).value_or(HAlign::Center));
    textField_->setVAlign(platform::TextField::vAlignFrom(element.attribute("vAlign").value()).value_or(VAlign::Center));
    textField_->setAlpha(float(TextFieldQB::number(element, "alpha", 1)));
    setFilterText(TextFieldQB::filterOf(element));
}

std::shared_ptr<platform::Filter> ButtonQB::filterText() const {
    return textField_ ? textField_->filter() : nullptr;
}

void ButtonQB::setFilterText(std::shared_ptr<platform::Filter> filter) {
    if (!textField_) return;
    // Setting the current filter again must not dispose it, since it stays in use.
    if (auto old = textField_->filter(); old && old != filter) old->dispose();
    textField_->setFilter(std::move(filter));
}

void ButtonQB::dispose() {
    // The filter is released while the label is still reachable, before the base teardown.
    if (textField_ && textField_->filter()) {
        textField_->filter()->dispose();
        textField_->setFilter(nullptr);
    }
    platform::Button::dispose();
}
