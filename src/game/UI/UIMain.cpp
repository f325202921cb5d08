#include "UI/UIMain.h"

#include "AnimationManager.h"
#include "Constants.h"
#include "Core/EngineVars.h"
#include "Core/EventManager.h"
#include "Core/Locker.h"
#include "Core/PlayerManager.h"
#include "Core/Player.h"
#include "Core/Utils.h"
#include "Core/Variables.h"
#include "TextFieldQB.h"
#include "Tracer.h"
#include "UI/UINewPlayer.h"
#include "UI/UIPlayers.h"
#include "platform/anim/Library.h"
#include "platform/anim/Transitions.h"
#include "platform/anim/Tween.h"
#include "platform/input/TouchEvent.h"
#include "qx/QXGeom.h"
#include "utils/LibraryParser.h"

UIMain::UIMain() : newPlayer_(std::make_shared<UINewPlayer>()) { setName("UIMain"); }

IUIPlayers* UIMain::uiPlayers() { return players_.get(); }
IUIWindow* UIMain::uiNewPlayer() { return newPlayer_.get(); }

void UIMain::show() {
    const unsigned load = ++loads_;
    const std::string file = Constants::EXTERNAL_STORAGE_URL + LIBRARY_FILE;
    std::weak_ptr<platform::DisplayObject> weak = shared_from_this();
    platform::anim::Library::load(
        file, 1.0f,
        [weak, load](std::shared_ptr<platform::anim::Library> library) {
            auto me = std::static_pointer_cast<UIMain>(weak.lock());
            if (!me || load != me->loads_) {
                library->dispose();
                return;
            }
            me->build(std::move(library));
        },
        [file](const std::string& reason) { Tracer::show("The main menu", file, "did not load:", reason); });
}

void UIMain::build(std::shared_ptr<platform::anim::Library> library) {
    if (mc_) mc_->removeFromParent(true);
    if (library_ && library_ != library) library_->dispose();
    library_ = std::move(library);
    const auto& clock = EngineVars::interfaceJuggler;
    auto parse = [&](const std::shared_ptr<platform::anim::Library>& lib, const std::string& symbol) {
        try {
            return LibraryParser::parseGraphicsMovie(lib, nullptr, clock, symbol);
        } catch (const std::exception& e) {
            Tracer::show("UIMain: no", symbol, ":", e.what());
            return std::make_shared<platform::DisplayObjectContainer>();
        }
    };
    mc_ = parse(library_, "mc_main_menu");
    addChildAt(mc_, 0);
    btnPlay_ = mc_->getChildByName("i_btn_main_play");
    btnAchievements_ = mc_->getChildByName("i_btn_main_achievements");
    btnChangePlayer_ = mc_->getChildByName("i_btn_main_changeplayer");
    btnCredits_ = mc_->getChildByName("i_btn_main_credits");
    btnOptions_ = mc_->getChildByName("i_btn_main_options");
    btnShop_ = mc_->getChildByName("i_btn_main_shop");
    if (!touch_) touch_ = addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });

    newPlayer_->initialize();
    std::weak_ptr<platform::DisplayObject> weak = shared_from_this();
    newPlayer_->okFunction = [weak] {
        if (auto me = std::static_pointer_cast<UIMain>(weak.lock())) me->showActiveName();
        EventManager::instance().fireActionWithType("process_player_created");
    };
    newPlayer_->platform::DisplayObjectContainer::setVisible(false);
    showActiveName();

    mcDifficulty_ = parse(library_, "mc_select_difficulty");
    btnEasy_ = mcDifficulty_->getChildByName("i_btn_diff_easy");
    btnHard_ = mcDifficulty_->getChildByName("i_btn_diff_hard");
    btnCloseDifficulty_ = mcDifficulty_->getChildByName("i_btn_cancel");
    if (btnEasy_) btnEasy_->setVisible(false);
    if (btnHard_) btnHard_->setVisible(false);
    mc_->addChild(mcDifficulty_);
    mcDifficulty_->setVisible(false);

    if (mcCredits_) mcCredits_->removeFromParent(true);
    auto credits = parse(library_, "mc_credits");
    btnCloseCredits_ = credits->getChildByName("i_btn_credits_ok");
    mcCredits_ = credits;

    players_ = std::make_shared<UIPlayers>();
    players_->initialize();
    mc_->addChild(players_);
    players_->okFunction = [weak] {
        if (auto me = std::static_pointer_cast<UIMain>(weak.lock())) me->showActiveName();
    };
    players_->hide();

    addChild(mcCredits_);
    mcCredits_->setVisible(false);
}

void UIMain::showActiveName() {
    if (!mc_) return;
    auto field = LibraryParser::getTextField(mc_.get(), "i_txt_mmenu_playername");
    auto active = PlayerManager::instance().activePlayer();
    if (field && active) field->setText(active->name);
}

void UIMain::showNewPlayerWindow() {
    if (mc_) mc_->addChild(newPlayer_);
    else addChild(newPlayer_);
    newPlayer_->show();
}

void UIMain::showDifficultyScreen() {
    if (!mcDifficulty_) return;
    mcDifficulty_->setVisible(true);
    for (const auto& b : {btnEasy_, btnHard_}) {
        if (!b) continue;
        b->setAlpha(0);
        b->setScale(0.1f);
        b->setVisible(true);
        if (EngineVars::interfaceJuggler)
            EngineVars::interfaceJuggler->tween(b, 1, platform::Transitions::easeOutBack)->fadeTo(1).scaleTo(1);
    }
}

bool UIMain::isDifficultyVisible() const { return mcDifficulty_ && mcDifficulty_->visible(); }

void UIMain::hideDifficulty() {
    if (mcDifficulty_) mcDifficulty_->setVisible(false);
}

void UIMain::hide() {
    platform::DisplayObjectContainer::setVisible(false);
    setTouchable(true);
    if (touch_) {
        removeEventListener(platform::TouchEvent::TOUCH, touch_);
        touch_ = 0;
    }
    if (newPlayer_->parent()) newPlayer_->removeFromParent();
    if (mc_) mc_->removeFromParent(true);
    mc_.reset();
    mcDifficulty_.reset();
    players_.reset();
    // Every screen's pending tweens and delayed calls go with the menu.
    if (EngineVars::interfaceJuggler) EngineVars::interfaceJuggler->purge();
    if (library_) library_->dispose();
    library_.reset();
    ++loads_;
    Utils::clear_memory();
}

void UIMain::onTouch(platform::Event& e) {
    if ((players_ && players_->visible()) || newPlayer_->visible()) return;
    auto* te = e.as<platform::TouchEvent>();
    if (!te || te->touches().empty()) return;
    const platform::Touch& touch = te->touches().front();
    const platform::Point at{touch.globalX, touch.globalY};
    if (touch.phase == platform::TouchPhase::BEGAN) began_ = at;
    if (touch.phase != platform::TouchPhase::ENDED) return;
    if (!qx::QXGeom::ptIsFuzzyEqual(at, began_, Constants::TAP_POINT_EQUALITY_THRESHOLD)) return;
    Locker::lockTouchForObjectForTime(shared_from_this(), 0.7);
    auto& bus = EventManager::instance();
    auto hit = [&](const std::shared_ptr<platform::DisplayObject>& o) { return Utils::shownAndHit(o, at); };
    if (hit(btnCloseCredits_)) {
        AnimationManager::animateUIHide(mcCredits_);
        return;
    }
    if (mcCredits_ && mcCredits_->visible()) return;
    if (hit(btnCloseDifficulty_)) {
        hideDifficulty();
        return;
    }
    if (hit(btnShop_)) {
        bus.fireActionWithType("open_shop");
        return;
    }
    if (hit(btnEasy_)) {
        Variables::difficultNorm = false;
        bus.fireActionWithType("action_start_game");
        return;
    }
    if (hit(btnHard_)) {
        Variables::difficultNorm = true;
        bus.fireActionWithType("action_start_game");
        return;
    }
    if (isDifficultyVisible()) return;
    if (hit(btnPlay_)) bus.fireActionWithType("action_start_game_pressed");
    if (hit(btnAchievements_)) bus.fireActionWithType("show_achievements");
    if (hit(btnChangePlayer_) && players_) players_->show();
    if (hit(btnOptions_)) bus.fireActionWithType("show_options");
    if (hit(btnCredits_) && mcCredits_) AnimationManager::animateShowCredits(mcCredits_);
}
