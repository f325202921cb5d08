/*
 * Wraps the art of one list entry and switches its look through alpha and text colour. initialize
 * must run first; without the text field the text and colour calls do nothing.
 */
#include "UI/UIHoItem.h"

#include "Core/Consts.h"
#include "TextFieldQB.h"
#include "utils/LibraryParser.h"

void UIHoItem::initialize(const std::shared_ptr<platform::DisplayObjectContainer>& movie) {
    movie_ = movie;
    removeChildren();
    if (movie_) addChild(movie_);
    tfName_ = movie_ ? LibraryParser::getTextField(movie_.get(), "i_txt_ho_list_item_name") : nullptr;
    dobjStrike_ = movie_ ? movie_->getChildByName("i_item_strike_mc") : nullptr;
    if (dobjStrike_) dobjStrike_->setVisible(false);
    // Read before setDefaultState below, which paints the field with this very colour.
    if (tfName_) defColor_ = tfName_->color();
    setDefaultState();
}

void UIHoItem::setText(const std::string& text) {
    if (tfName_) tfName_->setText(text);
}

std::string UIHoItem::text() const { return tfName_ ? tfName_->text() : std::string(); }

std::uint32_t UIHoItem::color() const { return tfName_ ? tfName_->color() : defColor_; }

void UIHoItem::setDefaultState() {
    setAlpha(1);
    if (tfName_) {
        tfName_->setVisible(true);
        tfName_->setColor(defColor_);
    }
}

// Dims the movie and text together; the text colour stays, and setDefaultState brings alpha back
// to 1.
void UIHoItem::setFoundState() { setAlpha(FOUND_ALPHA); }

void UIHoItem::colorizeNormal() {
    if (tfName_) tfName_->setColor(defColor_);
}

void UIHoItem::colorizeHidden() {
    if (tfName_) tfName_->setColor(std::uint32_t(Consts::instance().HIDDEN_ITEM_COLOR));
}
