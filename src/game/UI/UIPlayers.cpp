#include "UI/UIPlayers.h"

#include "AnimationManager.h"
#include "ButtonQB.h"
#include "Constants.h"
#include "Core/Consts.h"
#include "Core/EngineVars.h"
#include "Core/EventManager.h"
#include "Core/Player.h"
#include "Core/PlayerManager.h"
#include "Core/Utils.h"
#include "Tracer.h"
#include "platform/input/TouchEvent.h"
#include "qx/QXGeom.h"
#include "utils/LibraryParser.h"

void UIPlayers::initialize() {
    if (numChildren() == 0) {
        auto self = std::static_pointer_cast<platform::DisplayObjectContainer>(shared_from_this());
        try {
            LibraryParser::parseGraphicsMovie(EngineVars::interfaceLibrary, self, EngineVars::interfaceJuggler,
                                              "mc_player_select");
        } catch (const std::exception& e) {
            Tracer::show("UIPlayers: no mc_player_select:", e.what());
        }
        setName("UIPlayers");
    }
    items_ = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(Utils::findByName(this, "items_cont"));
    if (items_) items_->removeChildren(0, -1, true);
    rows_.clear();
    btnOk_ = Utils::findByName(this, "i_btn_ok");
    btnNew_ = Utils::findByName(this, "i_btn_newplayer");
}

void UIPlayers::show() {
    if (!touch_)
        touch_ = addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });
    AnimationManager::animateUIShow(shared_from_this());
    draw();
}

void UIPlayers::hide() {
    if (touch_) {
        removeEventListener(platform::TouchEvent::TOUCH, touch_);
        touch_ = 0;
    }
    setTouchable(true);
    EventManager::instance().fireActionWithType("save_players");
    AnimationManager::animateUIHide(shared_from_this());
}

void UIPlayers::draw() {
    auto& players = PlayerManager::instance();
    float y = 0;
    for (int i = 0; i < players.playersCount(); ++i) {
        auto player = players.getPlayer(i);
        Row* row = nullptr;
        for (auto& r : rows_)
            if (r.player == player) row = &r;
        if (!row) {
            Row fresh{player, LibraryParser::parseGraphicsMovie(EngineVars::interfaceLibrary, nullptr,
                                                                EngineVars::interfaceJuggler, "mc_player_select_item")};
            for (const char* b : {"i_btn_player_norm", "i_btn_player_selected"})
                if (auto button = std::dynamic_pointer_cast<ButtonQB>(fresh.movie->getChildByName(b)))
                    button->setText(player->name);
            if (items_) items_->addChild(fresh.movie);
            rows_.push_back(fresh);
            row = &rows_.back();
        }
        row->movie->setY(y);
        y += float(Consts::instance().PLAYER_ITEM_HEIGHT);
        const bool selected = player->active();
        if (auto n = row->movie->getChildByName("i_btn_player_norm")) n->setVisible(!selected);
        if (auto s = row->movie->getChildByName("i_btn_player_selected")) s->setVisible(selected);
    }
    if (btnNew_) {
        btnNew_->setVisible(players.playersCount() != 5);
        btnNew_->setTouchable(players.playersCount() != 5);
    }
}

void UIPlayers::onTouch(platform::Event& e) {
    auto* te = e.as<platform::TouchEvent>();
    if (!te || te->touches().empty()) return;
    const platform::Touch& touch = te->touches().front();
    const platform::Point at{touch.globalX, touch.globalY};
    if (touch.phase == platform::TouchPhase::BEGAN) began_ = at;
    if (touch.phase != platform::TouchPhase::ENDED) return;
    if (!qx::QXGeom::ptIsFuzzyEqual(at, began_, Constants::TAP_POINT_EQUALITY_THRESHOLD)) return;
    if (Utils::shownAndHit(btnNew_, at) && btnNew_->touchable()) {
        EventManager::instance().fireActionWithType("create_new_player");
        return;
    }
    if (Utils::shownAndHit(btnOk_, at)) {
        if (okFunction) okFunction();
        hide();
    }
    for (auto& row : rows_)
        if (Utils::shownAndHit(row.movie, at)) {
            if (auto active = PlayerManager::instance().activePlayer()) active->setActive(false);
            row.player->setActive(true);
            draw();
            return;
        }
}
