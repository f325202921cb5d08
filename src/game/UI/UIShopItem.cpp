/*
 * Holds the data of one shop article together with the pictures that stand for it. The flags isOwn
 * and inUse are plain fields, so changing them, or binding another picture, alters nothing on
 * screen until checkVisibilityImmediate() runs. A picture may be left unbound, as each is tested
 * before use.
 */
#include "UI/UIShopItem.h"

#include "TextFieldQB.h"
#include "Tracer.h"
#include "platform/display/DisplayObjectContainer.h"
#include "qx/NumberText.h"
#include "utils/LibraryParser.h"

UIShopItem::UIShopItem(std::string id, std::shared_ptr<platform::Filter> glow)
    : IdableObject(std::move(id)), glow_(std::move(glow)) {}

void UIShopItem::setName(const std::string& text) {
    if (!text.empty()) name_ = text;
}

void UIShopItem::setDesc(const std::string& text) {
    if (!text.empty()) desc_ = text;
}

void UIShopItem::setPrice(double value) {
    price_ = value;
    // A price set before the tag is bound stays in price_ alone, because setMcTag() does not write
    // it. Bind first, then set the price.
    if (auto* tag = mcTag_ ? mcTag_->asContainer() : nullptr)
        if (auto tf = LibraryParser::getTextField(tag, "i_txt_price_on_tag")) tf->setText(qx::NumberText::format(value));
}

void UIShopItem::setMcInvShadow(std::shared_ptr<platform::DisplayObject> shadow) {
    mcInvShadow_ = std::move(shadow);
    if (mcInvShadow_) mcInvShadow_->setTouchable(false);
}

void UIShopItem::setMcTag(std::shared_ptr<platform::DisplayObject> tag) {
    mcTag_ = std::move(tag);
    if (mcTag_) mcTag_->setTouchable(false);
}

// For example, an article owned and in use shows only its icon, while one neither owned nor in use
// shows its tag and a half-transparent, glowing picture without shadow.
void UIShopItem::checkVisibilityImmediate() {
    if (mcInv_) {
        mcInv_->setVisible(!inUse);
        // The glow is shared: taking it off one view must not spoil it for the others, so
        // it is only detached, never disposed here.
        if (isOwn) {
            // Some other filter on an owned article is left in place.
            if (mcInv_->filter() == glow_) mcInv_->setFilter(nullptr);
        } else {
            mcInv_->setFilter(glow_);
        }
        mcInv_->setAlpha(isOwn ? 1.0f : 0.5f);
    }
    if (mcInvShadow_) mcInvShadow_->setVisible(isOwn && !inUse);
    if (mcTag_) mcTag_->setVisible(!isOwn);
    if (mcIcon_) mcIcon_->setVisible(inUse);
}

void UIShopItem::traceMe() const {
    Tracer::show("UIShopItem id:", id(), "name:", name_, "desc:", desc_, "type:", type, "price:", price_, "props:", props,
                 "isOwn:", isOwn, "inUse:", inUse);
}
