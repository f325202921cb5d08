#pragma once
// The profiles window ("mc_player_select"): one row per profile in "items_cont"; a tap on
// a row makes its profile the active one. Closing fires "save_players".
#include <functional>
#include <memory>
#include <vector>

#include "UI/IUIPlayers.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/geom/Rect.h"

class Player;

class UIPlayers : public platform::DisplayObjectContainer, public IUIPlayers {
public:
    void initialize();
    void show();
    void hide() override;
    bool visible() const override { return platform::DisplayObjectContainer::visible(); }
    void draw() override;

    std::function<void()> okFunction;

private:
    struct Row {
        std::shared_ptr<Player> player;
        std::shared_ptr<platform::DisplayObjectContainer> movie;
    };
    void onTouch(platform::Event& e);

    std::shared_ptr<platform::DisplayObjectContainer> items_;
    std::shared_ptr<platform::DisplayObject> btnOk_, btnNew_;
    std::vector<Row> rows_;
    platform::Point began_{0, 0};
    platform::ListenerId touch_ = 0;
};
