/*
 * Keeps a cheat button's id and caption the same text, and styles that caption again at each
 * change of the id.
 */
#include "UI/UICheatButton.h"

#include "Constants.h"
#include "TextFieldQB.h"

UICheatButton::UICheatButton(std::shared_ptr<platform::Texture> texture, const std::string& id)
    : platform::Button(std::move(texture)) {
    setId(id);
}

void UICheatButton::setId(const std::string& id) {
    id_ = id;
    setText(id);
    // Comes after setText, as styleCaption skips a button without a text field.
    styleCaption(*this);
}

void UICheatButton::styleCaption(platform::Button& button) {
    auto* field = button.textField();
    if (!field) return;
    field->setFontName(TextFieldQB::getBestRegisteredFont(Constants::FONT_DEFAULT_FACE, CAPTION_SIZE));
    field->setFontSize(CAPTION_SIZE);
    field->setColor(CAPTION_COLOR);
}
