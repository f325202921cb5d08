#pragma once
// One row of the profile window ("mc_player_select_item"): a normal and a selected
// button, both captioned with the profile's name.
#include <memory>

#include "platform/display/DisplayObjectContainer.h"

class ButtonQB;
class Player;

class UIPlayerItem : public platform::DisplayObjectContainer {
public:
    void initialize();

    const std::shared_ptr<Player>& player() const { return player_; }
    void setPlayer(std::shared_ptr<Player> player);
    void setStateSelected();
    void setStateNormal();
    bool selected() const { return selected_; }

    const std::shared_ptr<ButtonQB>& btnNormal() const { return btnNormal_; }
    const std::shared_ptr<ButtonQB>& btnSelected() const { return btnSelected_; }

private:
    std::shared_ptr<Player> player_;
    std::shared_ptr<ButtonQB> btnNormal_, btnSelected_;
    bool selected_ = false;
};
