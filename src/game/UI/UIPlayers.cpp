/*
 * Lists the profiles as rows and lets the player choose, delete or start one. The active flag of
 * the profiles is the source of truth: a tap on a row or a deletion changes it, and draw then
 * matches the rows and the selection to it. Deletion runs in two steps, first the row's hide
 * effect and then, after a delay, the removal itself. Initialize must precede show, which draws
 * into the container found there.
 */
#include "UI/UIPlayers.h"

#include "AnimationManager.h"
#include "Constants.h"
#include "Core/Consts.h"
#include "Core/EngineVars.h"
#include "Core/EventManager.h"
#include "Core/Locale.h"
#include "Core/Locker.h"
#include "Core/Player.h"
#include "Core/PlayerManager.h"
#include "Core/Utils.h"
#include "TextFieldQB.h"
#include "UI/UIPlayerItem.h"
#include "platform/input/TouchEvent.h"
#include "qx/QXGeom.h"
#include "utils/LibraryParser.h"

UIPlayers::UIPlayers() { setVisible(false); }

void UIPlayers::initialize() {
    // The symbol is parsed once; a later call keeps the window's art and just clears the rows,
    // which draw builds again.
    if (numChildren() == 0) {
        auto self = std::static_pointer_cast<platform::DisplayObjectContainer>(shared_from_this());
        LibraryParser::parseScreenSymbol(EngineVars::interfaceLibrary, self, EngineVars::interfaceJuggler,
                                         "mc_player_select", "UIPlayers");
        setName("UIPlayers");
    }
    mcContainer_ = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(getChildByName("items_cont"));
    if (mcContainer_) mcContainer_->removeChildren(0, -1, true);
    uiItems_.clear();
    selectedPlayer_.reset();
    btnOk_ = getChildByName("i_btn_ok");
    btnDelete_ = getChildByName("i_btn_delete");
    btnNew_ = getChildByName("i_btn_newplayer");
}

void UIPlayers::show() {
    // Repeated shows must not add a second listener, or one tap would be handled twice.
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
    // A tap on OK has just locked the window for a second; it is made touchable again for its next
    // show.
    setTouchable(true);
    EventManager::instance().fireActionWithType("save_players");
    AnimationManager::animateUIHide(shared_from_this());
}

void UIPlayers::draw() {
    // The window's texts may greet the active profile, which may have changed since the last draw.
    for (int i = 0; i < numChildren(); ++i)
        if (auto holder = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(getChildAt(i)))
            if (auto field = std::dynamic_pointer_cast<TextFieldQB>(holder->getChildByName(Constants::SCENE_ITEM_TEXTFIELD_NAME));
                field && !field->localeId.empty())
                field->setText(Locale::instance().getTranslation(field->localeId));
    // Rows are matched to profiles by identity, so existing ones are kept and merely moved, and
    // new profiles get a fresh row with its show effect. The y runs with the list order: at a
    // height of 60 the third row stands at 120.
    auto& players = PlayerManager::instance();
    float y = 0;
    for (int i = 0; i < players.playersCount(); ++i) {
        auto player = players.getPlayer(i);
        std::shared_ptr<UIPlayerItem> row;
        for (const auto& r : uiItems_)
            if (r->player() == player) row = r;
        if (!row) {
            row = std::make_shared<UIPlayerItem>();
            row->initialize();
            row->setPlayer(player);
            row->setStateNormal();
            if (mcContainer_) mcContainer_->addChild(row);
            uiItems_.add(row);
            AnimationManager::animateUIShow(row);
        }
        row->setX(0);
        row->setY(y);
        y += float(Consts::instance().PLAYER_ITEM_HEIGHT);
        // Reset first, so a row whose profile is no longer active loses its highlight.
        row->setStateNormal();
        if (player->active()) {
            row->setStateSelected();
            selectedPlayer_ = row;
        }
    }
    // Only exactly five: a file with more keeps offering a new profile.
    if (btnNew_) {
        const bool full = players.playersCount() == 5;
        btnNew_->setVisible(!full);
        btnNew_->setTouchable(!full);
    }
}

void UIPlayers::onTouch(platform::Event& e) {
    auto* te = e.as<platform::TouchEvent>();
    if (!te || te->touches().empty()) return;
    const platform::Touch& touch = te->touches().front();
    const platform::Point at{touch.globalX, touch.globalY};
    if (touch.phase == platform::TouchPhase::BEGAN) touchBeganPoint_ = at;
    if (touch.phase != platform::TouchPhase::ENDED) return;
    // Every touch end, a drag as well, holds the window for a second.
    Locker::lockTouchForObjectForTime(shared_from_this(), TOUCH_LOCK_SECONDS);
    if (!qx::QXGeom::ptIsFuzzyEqual(at, touchBeganPoint_, Constants::TAP_POINT_EQUALITY_THRESHOLD)) return;
    // Checked for touch as well as for the hit, since draw disables the button when the list is
    // full.
    if (Utils::shownAndHit(btnNew_, at) && btnNew_->touchable()) {
        EventManager::instance().fireActionWithType("create_new_player");
        return;
    }
    if (Utils::shownAndHit(btnOk_, at)) {
        // Runs before hide, so the owner can react to the choice before the profiles are saved.
        if (okFunction) okFunction();
        hide();
    }
    if (Utils::shownAndHit(btnDelete_, at)) deleteSelected();
    for (const auto& row : uiItems_)
        if (Utils::shownAndHit(row, at)) {
            selectedPlayer_ = row;
            auto& players = PlayerManager::instance();
            // The old profile is switched off first; a tap on the row already active therefore
            // ends with it active again.
            if (auto active = players.activePlayer()) active->setActive(false);
            row->player()->setActive(true);
            draw();
            // Leaving here matters beyond the tap being done: draw can add to uiItems_, which this
            // loop is still walking.
            return;
        }
}

// The row is held by the delayed call, so a selection changed in the meantime does not alter what
// is deleted. The window itself is held weakly and may be gone by then.
void UIPlayers::deleteSelected() {
    auto row = selectedPlayer_;
    if (!row) return;
    AnimationManager::animateUIHide(row);
    const auto& clock = EngineVars::interfaceJuggler;
    if (!clock) return;
    std::weak_ptr<platform::DisplayObject> weak = shared_from_this();
    clock->delayedCall(
        [weak, row] {
            if (auto me = std::static_pointer_cast<UIPlayers>(weak.lock())) me->finishDeletion(row);
        },
        DELETE_DELAY_SECONDS);
}

void UIPlayers::finishDeletion(const std::shared_ptr<UIPlayerItem>& row) {
    // Touch is locked across the stage while the list changes, and released by a timer that does
    // not depend on this window.
    Locker::lockTouch();
    if (const auto& clock = EngineVars::interfaceJuggler)
        clock->delayedCall([] { Locker::unlockTouch(); }, DELETE_STAGE_LOCK_SECONDS);
    auto& players = PlayerManager::instance();
    if (row->player()) players.removePlayer(row->player());
    uiItems_.removeObject(row);
    row->removeFromParent(true);
    // Drops the reference to the removed row; draw sets it again from the profile made active
    // below.
    selectedPlayer_.reset();
    if (players.playersCount() > 0) {
        if (auto active = players.activePlayer()) active->setActive(false);
        // The last profile in the list takes over, whichever was active before: with three left,
        // the one at index 2.
        players.getPlayer(players.playersCount() - 1)->setActive(true);
    } else {
        // The save went with the profile; a players file still listing it would bring the
        // profile back, without its game, at the next start.
        players.writePlayersFile();
        EventManager::instance().fireActionWithType("create_new_player");
    }
    // Closes the gap left by the row and updates the new-profile button, which returns when five
    // have become four.
    draw();
    if (okFunction) okFunction();
}
