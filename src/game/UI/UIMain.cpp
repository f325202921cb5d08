/*
 * Runs the main menu: loads its library, builds the screens from it and turns taps into events.
 * show() starts the load, build() makes the menu, difficulty screen, credits and player list, and
 * hide() takes the menu down and disposes the library. Both show() and hide() raise loads_, so a
 * load that finishes late finds a different number and discards its library. The screen pointers
 * can be null before a build or after hide(), which is why the methods test them.
 */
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
#include "platform/anim/Movie.h"
#include "platform/anim/Transitions.h"
#include "platform/anim/Tween.h"
#include "platform/input/TouchEvent.h"
#include "qx/QXGeom.h"
#include "utils/LibraryParser.h"

UIMain::UIMain() : newPlayer_(std::make_shared<UINewPlayer>()) { setName("UIMain"); }

IUIPlayers* UIMain::uiPlayers() { return players_.get(); }
IUIWindow* UIMain::uiNewPlayer() { return newPlayer_.get(); }

void UIMain::show() {
    // The callback keeps this number: if two calls take 5 and 6, the library of load 5 is disposed
    // on arrival and 6 gets built.
    const unsigned load = ++loads_;
    const std::string file = Constants::EXTERNAL_STORAGE_URL + LIBRARY_FILE;
    // A weak pointer, so a pending load does not keep the menu alive.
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
        [file](const std::string& reason) {
            Tracer::show("The main menu library", file, "did not load, the menu stays empty:", reason);
        });
}

void UIMain::build(std::shared_ptr<platform::anim::Library> library) {
    // The old movie leaves the display before its library is disposed, so nothing shown still
    // draws from it. The comparison spares a library that is handed in again.
    if (mc_) mc_->removeFromParent(true);
    if (library_ && library_ != library) library_->dispose();
    library_ = std::move(library);
    const auto& clock = EngineVars::interfaceJuggler;
    // A missing symbol yields an empty container instead of null, so the child lookups that follow
    // simply find nothing.
    auto parse = [&](const std::shared_ptr<platform::anim::Library>& lib, const std::string& symbol) {
        try {
            return LibraryParser::parseGraphicsMovie(lib, nullptr, clock, symbol);
        } catch (const std::exception& e) {
            Tracer::show("UIMain: no", symbol, ":", e.what());
            return std::make_shared<platform::DisplayObjectContainer>();
        }
    };
    mc_ = parse(library_, "mc_main_menu");
    // Index 0 keeps the menu beneath this object's other children.
    addChildAt(mc_, 0);
    btnPlay_ = mc_->getChildByName("i_btn_main_play");
    btnAchievements_ = mc_->getChildByName("i_btn_main_achievements");
    btnChangePlayer_ = mc_->getChildByName("i_btn_main_changeplayer");
    btnCredits_ = mc_->getChildByName("i_btn_main_credits");
    btnOptions_ = mc_->getChildByName("i_btn_main_options");
    btnShop_ = mc_->getChildByName("i_btn_main_shop");
    // Registered once across repeated builds; hide() removes it and sets the id to 0, so the next
    // build registers again.
    if (!touch_) touch_ = addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });

    newPlayer_->initialize();
    std::weak_ptr<platform::DisplayObject> weak = shared_from_this();
    // The window belongs to this menu, so a strong pointer here would form a cycle. The event
    // fires even if the menu is gone.
    newPlayer_->okFunction = [weak] {
        if (auto me = std::static_pointer_cast<UIMain>(weak.lock())) me->showActiveName(true);
        EventManager::instance().fireActionWithType("process_player_created");
    };
    // The qualified call uses the container's own setVisible and bypasses any override in
    // UINewPlayer.
    newPlayer_->platform::DisplayObjectContainer::setVisible(false);
    // With false, the field keeps the text from the art when there is no active player.
    showActiveName(false);

    mcDifficulty_ = parse(library_, "mc_select_difficulty");
    btnEasy_ = mcDifficulty_->getChildByName("i_btn_diff_easy");
    btnHard_ = mcDifficulty_->getChildByName("i_btn_diff_hard");
    btnCloseDifficulty_ = mcDifficulty_->getChildByName("i_btn_cancel");
    animEasy_ = std::dynamic_pointer_cast<platform::anim::Movie>(mcDifficulty_->getChildByName("mc_diff_easy_anim_clip"));
    animHard_ = std::dynamic_pointer_cast<platform::anim::Movie>(mcDifficulty_->getChildByName("mc_diff_hard_anim_clip"));
    // Ids from an earlier build belong to movies that have just been replaced and must not be used
    // on the new ones.
    easyEnd_ = hardEnd_ = 0;
    for (const auto& movie : {animEasy_, animHard_})
        if (movie) movie->goToAndStop(0);
    // These start hidden because showDifficultyScreen() brings them in by turns: the easy movie
    // and button first, the hard ones when that movie ends.
    if (animEasy_) animEasy_->setVisible(false);
    if (btnEasy_) btnEasy_->setVisible(false);
    if (btnHard_) btnHard_->setVisible(false);
    mc_->addChild(mcDifficulty_);
    mcDifficulty_->setVisible(false);

    // The credits hang on this object and not on mc_, so removing mc_ above did not take them
    // away.
    if (mcCredits_) mcCredits_->removeFromParent(true);
    auto credits = parse(library_, "mc_credits");
    btnCloseCredits_ = credits->getChildByName("i_btn_credits_ok");
    mcCredits_ = credits;

    players_ = std::make_shared<UIPlayers>();
    players_->initialize();
    mc_->addChild(players_);
    players_->okFunction = [weak] {
        if (auto me = std::static_pointer_cast<UIMain>(weak.lock())) me->showActiveName(true);
    };
    players_->hide();

    // Added after the menu, so the credits cover it.
    addChild(mcCredits_);
    mcCredits_->setVisible(false);

    // A request that came before the library is served now; mc_ exists, so the call opens the
    // window instead of queueing again.
    if (newPlayerPending_) {
        newPlayerPending_ = false;
        showNewPlayerWindow();
    }
}

// Matches by display name; null means the art lacks the control or it has not been built.
std::shared_ptr<platform::DisplayObject> UIMain::control(const std::string& name) const {
    for (const auto& c : {btnPlay_, btnAchievements_, btnChangePlayer_, btnCredits_, btnOptions_, btnShop_, btnEasy_,
                          btnHard_, btnCloseDifficulty_, btnCloseCredits_})
        if (c && c->name() == name) return c;
    return nullptr;
}

// Needs both an active player and a nonzero count to show a name; otherwise emptyWhenNone decides
// between clearing the field and leaving it.
void UIMain::showActiveName(bool emptyWhenNone) {
    if (!mc_) return;
    auto field = LibraryParser::getTextField(mc_.get(), "i_txt_mmenu_playername");
    if (!field) return;
    auto& players = PlayerManager::instance();
    auto active = players.activePlayer();
    if (active && players.playersCount() > 0) field->setText(active->name);
    else if (emptyWhenNone) field->setText("");
}

void UIMain::showNewPlayerWindow() {
    if (!mc_) {
        // The library is still on its way (a quickly skipped intro): the build opens it.
        newPlayerPending_ = true;
        return;
    }
    // Added on opening, not in build(), so the window lands above the difficulty screen and the
    // player list.
    mc_->addChild(newPlayer_);
    newPlayer_->show();
}

void UIMain::popIn(const std::shared_ptr<platform::DisplayObject>& button) {
    if (!button) return;
    // Made transparent and small before it becomes visible, so no full-size frame flashes up. The
    // easing overshoots full scale and settles back to 1.
    button->setAlpha(0);
    button->setScale(0.1f);
    button->setVisible(true);
    if (EngineVars::interfaceJuggler)
        EngineVars::interfaceJuggler->tween(button, BUTTON_POP_SECONDS, platform::Transitions::easeOutBack)
            ->fadeTo(1)
            .scaleTo(1);
}

void UIMain::showDifficultyScreen() {
    if (!mcDifficulty_) return;
    mcDifficulty_->setVisible(true);
    // A second opening finds the hard pieces still visible from the first, so they are hidden
    // again before the sequence restarts.
    if (btnHard_) btnHard_->setVisible(false);
    if (animEasy_) animEasy_->setVisible(true);
    if (animHard_) animHard_->setVisible(false);
    popIn(btnEasy_);
    if (!animEasy_) {
        // Art without the easy movie: nothing would ever bring the hard button.
        onEasyMovieEnd();
        return;
    }
    // If the screen is reopened while the easy movie still plays, the old listener would run the
    // ending twice.
    if (easyEnd_) animEasy_->removeEventListener(platform::anim::Movie::LAST_FRAME, easyEnd_);
    std::weak_ptr<platform::DisplayObject> weak = shared_from_this();
    easyEnd_ = animEasy_->addEventListener(platform::anim::Movie::LAST_FRAME, [weak](platform::Event&) {
        if (auto me = std::static_pointer_cast<UIMain>(weak.lock())) me->onEasyMovieEnd();
    });
    animEasy_->goToAndPlay(0);
}

void UIMain::onEasyMovieEnd() {
    // Detached at once, so another pass over the last frame cannot restart the hard movie.
    if (animEasy_ && easyEnd_) {
        animEasy_->removeEventListener(platform::anim::Movie::LAST_FRAME, easyEnd_);
        easyEnd_ = 0;
    }
    if (animHard_) {
        animHard_->setVisible(true);
        if (hardEnd_) animHard_->removeEventListener(platform::anim::Movie::LAST_FRAME, hardEnd_);
        // The movie holds this listener, so capturing it strongly would make it keep itself alive.
        std::weak_ptr<platform::anim::Movie> hard = animHard_;
        std::weak_ptr<platform::DisplayObject> weak = shared_from_this();
        hardEnd_ = animHard_->addEventListener(platform::anim::Movie::LAST_FRAME, [weak, hard](platform::Event&) {
            auto me = std::static_pointer_cast<UIMain>(weak.lock());
            auto movie = hard.lock();
            if (!me || !movie) return;
            movie->removeEventListener(platform::anim::Movie::LAST_FRAME, me->hardEnd_);
            me->hardEnd_ = 0;
            // Frames count from 0: a movie of 30 frames rests on frame 29.
            movie->goToAndStop(movie->numFrames() - 1);
        });
        animHard_->goToAndPlay(0);
    }
    if (animEasy_) animEasy_->goToAndStop(animEasy_->numFrames() - 1);
    // Outside the check for the hard movie, so the button appears even when the art has no such
    // movie.
    popIn(btnHard_);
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
    newPlayerPending_ = false;
    // Detached before mc_ goes: this window is made once in the constructor and serves later
    // builds too.
    if (newPlayer_->parent()) newPlayer_->removeFromParent();
    if (mc_) mc_->removeFromParent(true);
    mc_.reset();
    mcDifficulty_.reset();
    animEasy_.reset();
    animHard_.reset();
    easyEnd_ = hardEnd_ = 0;
    players_.reset();
    // Every screen's pending tweens and delayed calls go with the menu.
    if (EngineVars::interfaceJuggler) EngineVars::interfaceJuggler->purge();
    // Comes after the menu was removed and its tweens purged, so neither still uses the library.
    if (library_) library_->dispose();
    library_.reset();
    // Makes a load still in progress stale, so it cannot rebuild a menu that was just hidden.
    ++loads_;
    Utils::clear_memory();
}

void UIMain::onTouch(platform::Event& e) {
    // An open player window takes the input: even the start of a touch is ignored here.
    if ((players_ && players_->visible()) || newPlayer_->visible()) return;
    auto* te = e.as<platform::TouchEvent>();
    if (!te || te->touches().empty()) return;
    const platform::Touch& touch = te->touches().front();
    const platform::Point at{touch.globalX, touch.globalY};
    if (touch.phase == platform::TouchPhase::BEGAN) began_ = at;
    if (touch.phase != platform::TouchPhase::ENDED) return;
    // A tap must end near where it began, so a drag that finishes over a button does nothing.
    if (!qx::QXGeom::ptIsFuzzyEqual(at, began_, Constants::TAP_POINT_EQUALITY_THRESHOLD)) return;
    // Locked before any action runs, so a quick second tap cannot trigger it again.
    Locker::lockTouchForObjectForTime(shared_from_this(), TAP_LOCK_SECONDS);
    auto& bus = EventManager::instance();
    auto hit = [&](const std::shared_ptr<platform::DisplayObject>& o) { return Utils::shownAndHit(o, at); };
    if (hit(btnCloseCredits_)) {
        AnimationManager::animateUIHide(mcCredits_);
        return;
    }
    // While the credits are open, their close button is the one control that reacts.
    if (mcCredits_ && mcCredits_->visible()) return;
    if (hit(btnCloseDifficulty_)) {
        hideDifficulty();
        return;
    }
    // Tested ahead of the difficulty check below, so this button also answers while that screen is
    // open.
    if (hit(btnShop_)) {
        bus.fireActionWithType("open_shop");
        return;
    }
    if (hit(btnEasy_)) {
        // Set before the event, so a handler that starts the game reads the new choice; the hard
        // button does the same with true.
        Variables::difficultNorm = false;
        bus.fireActionWithType("action_start_game");
        return;
    }
    if (hit(btnHard_)) {
        Variables::difficultNorm = true;
        bus.fireActionWithType("action_start_game");
        return;
    }
    // Keeps taps on the difficulty screen from reaching the menu buttons beneath it.
    if (isDifficultyVisible()) return;
    // Play announces the press with its own event; action_start_game comes from the easy and hard
    // buttons.
    if (hit(btnPlay_)) bus.fireActionWithType("action_start_game_pressed");
    if (hit(btnAchievements_)) bus.fireActionWithType("show_achievements");
    if (hit(btnChangePlayer_) && players_) players_->show();
    if (hit(btnOptions_)) bus.fireActionWithType("show_options");
    if (hit(btnCredits_) && mcCredits_) AnimationManager::animateShowCredits(mcCredits_);
}
