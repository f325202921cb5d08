/*
 * Fills and sizes the popup for one item. build() parses the symbol once and looks up the backdrop
 * pieces and text fields; init() sets the translated texts, then stretches and stacks the backdrop
 * around them. show() builds too, so it can come first, but the item's texts need init().
 */
#include "UI/UIInventoryInfoPanel.h"

#include "AnimationManager.h"
#include "Core/EngineVars.h"
#include "Core/Locale.h"
#include "TextFieldQB.h"
#include "Tracer.h"
#include "qx/QXUtils.h"
#include "utils/LibraryParser.h"

UIInventoryInfoPanel::UIInventoryInfoPanel() = default;

void UIInventoryInfoPanel::build() {
    if (built_) return;
    // Set before parsing, so a failed parse is not tried again; missing pieces stay null and
    // init() skips them.
    built_ = true;
    // The parser wants the container held by a shared pointer; the popup is made by the drawer.
    auto self = std::static_pointer_cast<platform::DisplayObjectContainer>(sharedSelf());
    try {
        LibraryParser::parseGraphicsMovie(EngineVars::interfaceLibrary, self, EngineVars::interfaceJuggler, SYMBOL);
    } catch (const std::exception& e) {
        Tracer::show("Inventory info popup: no symbol", SYMBOL, "-", e.what());
    }
    top_ = getChildByName("i_top");
    center_ = getChildByName("i_center");
    bottom_ = getChildByName("i_bottom");
    tfName_ = LibraryParser::getTextField(this, "i_txt_inventory_pop_name");
    tfDesc_ = LibraryParser::getTextField(this, "i_txt_inventory_pop_desc");
    setTouchable(false);
}

void UIInventoryInfoPanel::init(const SceneItem& item) {
    build();
    if (tfName_) tfName_->setText(Locale::instance().getTranslation(item.name));
    if (tfDesc_) tfDesc_->setText(Locale::instance().getTranslation(item.description));
    // With pivots at the top left, y plus height gives a piece's lower edge, which the stacking
    // below relies on.
    for (auto* piece : {top_.get(), center_.get(), bottom_.get()})
        if (piece && piece->parent()) qx::QXUtils::alignPivotTopLeft(piece);
    if (center_) {
        // Undoes the previous item's stretch before measuring: a unit of 40 and a text of 100 give
        // scale 2.5.
        center_->setScaleY(1);
        float unit = center_->height();
        float text = tfDesc_ ? tfDesc_->textBounds().height : 0;
        if (unit > 0) center_->setScaleY(text / unit);
    }
    if (top_ && center_) center_->setY(top_->y() + top_->height());
    // With top at 0 and 20 high and center 100 high, bottom lands at 120, or at 20 for an empty
    // description.
    if (top_ && bottom_)
        bottom_->setY(item.description.empty() ? top_->y() + top_->height()
                                               : top_->y() + top_->height() + (center_ ? center_->height() : 0));
    setTouchable(false);
}

void UIInventoryInfoPanel::show() {
    build();
    setTouchable(false);
    AnimationManager::animateInventoryPopupWindowShow(sharedSelf());
}

void UIInventoryInfoPanel::hide() { setVisible(false); }
