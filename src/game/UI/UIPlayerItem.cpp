/*
 * Shows one profile as two overlapping states of a button, of which the state setters leave one
 * visible; initialize comes first, because the captions and states go to the buttons it finds.
 */
#include "UI/UIPlayerItem.h"

#include "ButtonQB.h"
#include "Core/EngineVars.h"
#include "Core/Player.h"
#include "utils/LibraryParser.h"

void UIPlayerItem::initialize() {
    auto self = std::static_pointer_cast<platform::DisplayObjectContainer>(shared_from_this());
    LibraryParser::parseScreenSymbol(EngineVars::interfaceLibrary, self, EngineVars::interfaceJuggler,
                                     "mc_player_select_item", "UIPlayerItem");
    btnNormal_ = std::dynamic_pointer_cast<ButtonQB>(getChildByName("i_btn_player_norm"));
    btnSelected_ = std::dynamic_pointer_cast<ButtonQB>(getChildByName("i_btn_player_selected"));
}

// Both buttons get the caption, so a change of state needs no new text. A null profile empties
// them.
void UIPlayerItem::setPlayer(std::shared_ptr<Player> player) {
    player_ = std::move(player);
    const std::string name = player_ ? player_->name : std::string();
    if (btnNormal_) btnNormal_->setText(name);
    if (btnSelected_) btnSelected_->setText(name);
}

// Changes the look of this row alone; which profile is active is decided by the owner of the rows.
void UIPlayerItem::setStateSelected() {
    selected_ = true;
    if (btnNormal_) btnNormal_->setVisible(false);
    if (btnSelected_) btnSelected_->setVisible(true);
}

void UIPlayerItem::setStateNormal() {
    selected_ = false;
    if (btnNormal_) btnNormal_->setVisible(true);
    if (btnSelected_) btnSelected_->setVisible(false);
}
