/*
 * Drives the in-game HUD: it finds controls by name in the converted art, shows the set that fits
 * the current state and turns taps into action types for EventManager. initialize must run first,
 * since it fills the pointers; a control the art lacks stays null and is skipped. Taps on buttons
 * come through a listener on the movie, while the instructions panel has its own listener on the
 * stage. Popups are timed on EngineVars::interfaceJuggler, so their callbacks hold weak pointers
 * or check alive_, as they may run after the HUD is gone.
 */
#include "UI/UIIngame.h"

#include "AnimationManager.h"
#include "Constants.h"
#include "Core/Achievements.h"
#include "Core/Consts.h"
#include "Core/EngineVars.h"
#include "Core/EventManager.h"
#include "Core/Locale.h"
#include "Core/Locker.h"
#include "Core/Utils.h"
#include "Core/Variables.h"
#include "TextFieldQB.h"
#include "Tracer.h"
#include "platform/anim/Movie.h"
#include "platform/display/Stage.h"
#include "platform/input/TouchEvent.h"
#include "qx/QXGeom.h"
#include "utils/LibraryParser.h"

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::Point;
using platform::TouchPhase;

// The three parts are made here and not in initialize, so the getters return real objects even
// when the art is missing.
UIIngame::UIIngame()
    : inventory_(std::make_shared<UIInventory>()),
      hoMenu_(std::make_shared<UIHOBottomMenu>()),
      hint_(std::make_shared<UIHintControl>()) {}

std::function<std::shared_ptr<IUIIngame>(const std::shared_ptr<DisplayObjectContainer>&)> UIIngame::factory() {
    return [](const std::shared_ptr<DisplayObjectContainer>& movie) {
        auto hud = std::make_shared<UIIngame>();
        hud->initialize(movie);
        return std::static_pointer_cast<IUIIngame>(hud);
    };
}

// Both touch listeners hold a bare this, so they must come off before the HUD goes. The stage is
// held weakly because it may be gone first.
UIIngame::~UIIngame() {
    *alive_ = false;
    if (movie_ && rootTouch_) movie_->removeEventListener(platform::TouchEvent::TOUCH, rootTouch_);
    if (auto s = stage_.lock(); s && stageTouch_) static_cast<platform::Stage*>(s.get())->removeTouchListener(stageTouch_);
}

// Looks in the left container, then the right one, then the movie itself; the first match wins.
// The result is null when no place has the name, so callers must check it.
std::shared_ptr<DisplayObject> UIIngame::getChildFromMainMovie(const std::string& name) const {
    if (left_)
        if (auto c = left_->getChildByName(name)) return c;
    if (right_)
        if (auto c = right_->getChildByName(name)) return c;
    return movie_ ? movie_->getChildByName(name) : nullptr;
}

// left_ and right_ are filled before the other controls because getChildFromMainMovie searches
// them. Step 4 then brings the left container's origin to the screen's left edge: with x 10 and a
// global x of 30, x becomes -20.
void UIIngame::initialize(const std::shared_ptr<DisplayObjectContainer>& movie) {
    movie_ = movie;
    if (!movie_) return;
    // One line per control the art lacks; the rest of the HUD works without it.
    auto need = [](std::shared_ptr<DisplayObject> o, const std::string& name) {
        if (!o) Tracer::show("HUD: the interface library has no", name, "- that part of the HUD does nothing");
        return o;
    };
    // A child that exists but is not a container also ends up null here, and then no line is
    // traced.
    left_ = std::dynamic_pointer_cast<DisplayObjectContainer>(need(movie_->getChildByName("ifc_ui_left_container"), "ifc_ui_left_container"));
    right_ = std::dynamic_pointer_cast<DisplayObjectContainer>(need(movie_->getChildByName("ifc_ui_right_container"), "ifc_ui_right_container"));
    auto* stage = movie_->stage();
    if (stage) stage_ = stage->sharedSelf();
    // 1.
    rootTouch_ = movie_->addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) {
        if (auto* t = dynamic_cast<platform::TouchEvent*>(&e)) handleTouch(*t);
    });
    // 2.
    try {
        // An exception here leaves instructions_ null, and the later methods then skip the panel.
        instructions_ = LibraryParser::parseGraphicsMovie(EngineVars::interfaceLibrary, nullptr,
                                                          EngineVars::interfaceJuggler, "mc_minigame_instruction");
    } catch (const std::exception& e) {
        Tracer::show("HUD: no mc_minigame_instruction -", e.what());
    }
    if (instructions_) {
        instructions_->setVisible(false);
        if (stage)
            stageTouch_ = stage->addTouchListener([this](platform::TouchEvent& e) { handleInstructionsTouch(e); });
        movie_->addChild(instructions_);
    }
    // 3.
    collectible_ = need(getChildFromMainMovie("i_collectible_window"), "i_collectible_window");
    if (collectible_) {
        // showCollectible puts the window back at this height before it animates it again.
        mcCollectibleStartY = collectible_->y();
        // The shop button is a child of the collectible window, so shownOnScreen lets it fire only
        // while that window shows.
        if (auto* c = collectible_->asContainer()) btnShop_ = c->getChildByName("i_btn_shop_popup");
        collectible_->setVisible(false);
    }
    // 4.
    if (left_) left_->setX(left_->x() - left_->localToGlobal({0, 0}).x);
    // 5.
    auto panel = std::dynamic_pointer_cast<DisplayObjectContainer>(need(getChildFromMainMovie("i_inventory_panel"), "i_inventory_panel"));
    // The drawer takes its resting height from the panel in initialize, so rollIn may only come
    // after it.
    if (panel) {
        inventory_->initialize(panel, nullptr);
        inventory_->rollIn();
    }
    // 6.
    try {
        received_ = LibraryParser::parseGraphicsMovie(EngineVars::interfaceLibrary, nullptr,
                                                      EngineVars::interfaceJuggler, "mc_inventory_received_name");
    } catch (const std::exception& e) {
        Tracer::show("HUD: no mc_inventory_received_name -", e.what());
    }
    if (received_) {
        received_->setTouchable(false);
        // The drawer shares this object: it writes the item's name into it and hands it to the
        // animation when an item is received.
        inventory_->receivedItemInfo = received_;
        movie_->addChild(received_);
        received_->setVisible(false);
    }
    // 7.
    hoPanel_ = need(getChildFromMainMovie("i_ho_panel"), "i_ho_panel");
    if (auto* ho = hoPanel_ ? hoPanel_->asContainer() : nullptr) {
        hoMenu_->setMovie(std::dynamic_pointer_cast<DisplayObjectContainer>(ho->getChildByName("i_items_container")));
        hoMenu_->setTfCount(LibraryParser::getTextField(ho, "i_txt_ho_list_counter"));
    }
    // Starts hidden; setState shows it on entering the hidden-object state.
    hoMenu_->hide();
    // 8. The game's own time comes later, once a game sets the difficulty.
    hintClip_ = need(getChildFromMainMovie("i_hint_thing"), "i_hint_thing");
    if (auto clip = std::dynamic_pointer_cast<DisplayObjectContainer>(hintClip_))
        hint_->initialize(clip, Variables::difficultNorm ? Consts::instance().HINT_TIME_NORMAL : Consts::instance().HINT_TIME_CASUAL);
    // 9.
    achievement_ = need(getChildFromMainMovie("i_achievement_window"), "i_achievement_window");
    if (achievement_) {
        achievement_->setVisible(false);
        achiPos = achievement_->localToGlobal({0, 0});
        auto b = achievement_->getBounds(achievement_.get());
        // The pivot goes to the top right corner, so the x given in showNextAchievement is where
        // the window's right edge lies.
        achievement_->setPivotX(b.right());
        achievement_->setPivotY(b.y);
    }
    // 10.
    informer_ = need(getChildFromMainMovie("i_diary_informer"), "i_diary_informer");
    // It stays shown once faded out, over the scene's top: it must not eat the taps meant
    // for the scene's objects beneath it.
    if (informer_) {
        informer_->setVisible(false);
        informer_->setTouchable(false);
    }
    blink_ = std::dynamic_pointer_cast<platform::anim::Movie>(need(getChildFromMainMovie("mc_diary_blink_animation"), "mc_diary_blink_animation"));
    if (blink_) {
        blink_->setVisible(false);
        blink_->setTouchable(false);
        // The listener is stored in the movie itself, so a shared pointer in it would keep the
        // movie alive for good.
        std::weak_ptr<platform::anim::Movie> weak = blink_;
        blink_->addEventListener(platform::anim::Movie::LAST_FRAME, [weak](platform::Event&) {
            if (auto b = weak.lock()) {
                b->stop();
                b->setVisible(false);
            }
        });
    }
    // 11.
    btnMenu_ = need(getChildFromMainMovie("i_btn_ingame_menu"), "i_btn_ingame_menu");
    btnBack_ = need(getChildFromMainMovie("i_btn_ingame_back"), "i_btn_ingame_back");
    btnDiary_ = need(getChildFromMainMovie("i_btn_ingame_diary"), "i_btn_ingame_diary");
    btnShow_ = need(getChildFromMainMovie("i_btn_ingmame_show"), "i_btn_ingmame_show");
    location_ = need(getChildFromMainMovie("i_mc_location"), "i_mc_location");
    // Only a name plate, shown over the scene in every scene.
    if (location_) location_->setTouchable(false);
    // 12.
    if (left_) left_->setX(left_->x() + float(EngineVars::dx));
    // Both containers move inwards by dx: with dx 20 the left one goes 20 to the right and this
    // one 20 to the left. It must follow step 4, which would cancel the left shift.
    if (right_) right_->setX(right_->x() - float(EngineVars::dx));
}

void UIIngame::setText(const std::shared_ptr<DisplayObject>& holder, const std::string& name, const std::string& text) {
    auto* c = holder ? holder->asContainer() : nullptr;
    if (!c) return;
    if (auto field = LibraryParser::getTextField(c, name)) field->setText(text);
}

// Switches the HUD to a state by first resetting what the states share, then applying the state's
// own set. A name that matches none of the three gets only the reset but is still stored. Setting
// the current state again changes nothing, not even the texts.
void UIIngame::setState(const std::string& state) {
    if (state == state_) return;
    if (instructions_) instructions_->setVisible(false);
    if (location_) location_->setVisible(true);
    // Reset on each change, because the mini-game state replaces this text with the one for
    // skipping.
    hint_->setUnavailableText(Locale::instance().getTranslation("I_HINT_UNAVAIL"));
    auto shown = [](const std::shared_ptr<DisplayObject>& o, bool v) {
        if (o) o->setVisible(v);
    };
    if (state == UI_INGAME_STATE_QUEST) {
        shown(location_, true);
        shown(btnShow_, true);
        shown(hoPanel_, false);
        hoMenu_->hide();
        shown(btnDiary_, true);
        inventory_->show();
    } else if (state == UI_INGAME_STATE_HO) {
        shown(location_, true);
        shown(btnShow_, true);
        shown(hoPanel_, true);
        hoMenu_->show();
        inventory_->hide();
        hint_->setVisible(true);
        hint_->setAvailable();
    } else if (state == UI_INGAME_STATE_MINIGAME) {
        shown(location_, false);
        if (instructions_) {
            instructions_->setVisible(true);
            // The panel starts tucked up at -100; a tap on it slides it to 0 and the next one
            // back, see handleInstructionsTouch.
            instructions_->setY(-100);
        }
        shown(btnShow_, false);
        shown(hoPanel_, false);
        shown(btnDiary_, false);
        // The quest and hidden-object branches do not bring this button back; showHideGoBack does.
        shown(btnBack_, false);
        inventory_->hide();
        hint_->setUnavailableText(Locale::instance().getTranslation("I_SKIP_UNAVAIL"));
    }
    state_ = state;
}

void UIIngame::show() {
    if (movie_) movie_->setVisible(true);
}
void UIIngame::hide() {
    if (movie_) movie_->setVisible(false);
}
bool UIIngame::visible() const { return movie_ && movie_->visible(); }

void UIIngame::showHideGoBack(bool show) {
    if (btnBack_) btnBack_->setVisible(show);
}

// Restarts the blink from its first frame. The LAST_FRAME listener set in initialize stops and
// hides it again, so there is nothing to switch off here.
void UIIngame::animateDiaryButton() {
    if (!blink_) return;
    blink_->setVisible(true);
    // Added only when the clock does not drive it yet, so that repeated calls do not add it twice.
    if (EngineVars::interfaceJuggler && !EngineVars::interfaceJuggler->drives(blink_.get()))
        blink_->addToClock(EngineVars::interfaceJuggler);
    blink_->goToAndPlay(0);
}

// No clip is passed, as initialize has already handed it over; only the time is new.
void UIIngame::setHintTimeout(double ms) { hint_->initialize(nullptr, ms); }

// Fades the informer in over 0.3 s with the task's text and starts to fade it out 5 s after the
// call. Tasks are compared by pointer, so an equal task in a new object counts as new. A null task
// shows nothing and just replaces the stored one.
void UIIngame::setDiaryTask(const std::shared_ptr<DiaryTask>& task, bool showEffect) {
    if (task && task != diaryTask_ && showEffect && informer_) {
        informer_->setAlpha(0);
        informer_->setVisible(true);
        if (auto* c = informer_->asContainer())
            if (auto field = LibraryParser::getTextField(c, "i_txt_informer_task")) {
                field->setText(Locale::instance().getTranslation(task->task));
                // The text field sits in its placeholder; the placeholder is what moves.
                auto holder = field->parent();
                if (holder) {
                    // A negative tfY means the height is not taken yet. A holder at y 100 gives
                    // 60, and later calls reuse 60; taking it anew each time would lift the text
                    // by another 40.
                    if (tfY < 0) tfY = holder->y() - 40;
                    holder->setY(tfY);
                }
            }
        if (auto clock = EngineVars::interfaceJuggler) {
            // A fade still running from an earlier task would otherwise work against the new
            // fade-in.
            clock->removeTweens(informer_.get());
            clock->tween(informer_, 0.3)->fadeTo(1);
            // The callback is kept by the clock, so it holds neither the informer nor the clock
            // itself alive.
            std::weak_ptr<DisplayObject> weak = informer_;
            std::weak_ptr<platform::AnimationClock> weakClock = clock;
            clock->delayedCall(
                [weak, weakClock] {
                    auto o = weak.lock();
                    auto c = weakClock.lock();
                    if (o && c) c->tween(o, 0.3)->fadeTo(0);
                },
                5.0);
        }
    }
    // Stored even when no effect was shown, so passing the same object later with showEffect set
    // stays silent.
    diaryTask_ = task;
}

void UIIngame::setLocationName(const std::string& text) { setText(location_, "i_txt_location", text); }

void UIIngame::setInstructionsText(const std::string& text) {
    if (instructions_)
        if (auto field = LibraryParser::getTextField(instructions_.get(), "i_txt_instruction")) field->setText(text);
}

// Shows the window from its starting height and hides it after POPUP_TIME. The very first
// collectible gets its own text whatever localeId says; after that localeId is used, or
// COLLECT_GOT when it is empty.
void UIIngame::showCollectible(const std::string& localeId) {
    if (!collectible_) return;
    collectible_->setY(mcCollectibleStartY);
    std::string id;
    if (!Variables::collectibleShown) {
        Variables::collectibleShown = true;
        id = "COLLECT_GOT_FIRST";
    } else {
        id = localeId.empty() ? "COLLECT_GOT" : localeId;
    }
    setText(collectible_, "i_txt_got_collectible", Locale::instance().getTranslation(id));
    collectible_->setVisible(true);
    AnimationManager::animateUIWindowShowWithFade(collectible_);
    if (auto clock = EngineVars::interfaceJuggler) {
        std::weak_ptr<DisplayObject> weak = collectible_;
        clock->delayedCall(
            [weak] {
                if (auto o = weak.lock()) AnimationManager::animateUIHide(o);
            },
            POPUP_TIME);
    }
}

void UIIngame::showAchievement(const std::string& id, const std::shared_ptr<DisplayObjectContainer>&) {
    if (!achievement_) return;
    // Queued: each popup has its three seconds, one after another.
    achievementsQueue_.add(id);
    // The popup on show stays at the head of the queue until its time is up, so a count of 1 means
    // that nothing else is showing. With a larger count the timer in showNextAchievement will get
    // to this id.
    if (achievementsQueue_.count() == 1) showNextAchievement();
}

// Shows the head of the queue without removing it; the timer removes it and, if more are waiting,
// calls this method again.
void UIIngame::showNextAchievement() {
    if (achievementsQueue_.count() == 0 || !achievement_) return;
    const std::string id = achievementsQueue_.itemAt(0);
    auto achievement = Achievements::instance().getAchievementById(id);
    achievement_->setVisible(true);
    // The window moves to the stage, which is why its position below is worked out in global
    // coordinates.
    if (auto* s = stage_.lock() ? static_cast<platform::Stage*>(stage_.lock().get()) : nullptr) s->addChild(achievement_);
    // An id with no known achievement is translated itself and shown as the name.
    setText(achievement_, "i_txt_achieve_name", Locale::instance().getTranslation(achievement ? achievement->name : id));
    setText(achievement_, "i_txt_achieve_description",
            Locale::instance().getTranslation(achievement ? achievement->description_earned : ""));
    // The window's right edge is set at the right container's origin, or at the stage width when
    // there is no such container.
    float x = right_ ? right_->localToGlobal({0, 0}).x : float(Constants::STAGE_WIDTH);
    // Done before the position is set, so that a leftover tween cannot change the new popup.
    if (auto clock = EngineVars::interfaceJuggler) clock->removeTweens(achievement_.get());
    achievement_->setPosition(x, achiPos.y);
    AnimationManager::animateUIWindowShowWithFade(achievement_);
    auto clock = EngineVars::interfaceJuggler;
    if (!clock) return;
    // Only the HUD owns alive_, so this pointer expires with it and the callbacks can tell that
    // their bare this is no longer valid.
    std::weak_ptr<bool> alive = alive_;
    clock->delayedCall(
        [this, alive, clock] {
            if (alive.expired()) return;
            achievementsQueue_.removeAt(0);
            AnimationManager::animateUIHide(achievement_);
            // The next one after the hide has ended, which leaves the window hidden.
            if (achievementsQueue_.count() > 0)
                clock->delayedCall(
                    [this, alive] {
                        if (!alive.expired()) showNextAchievement();
                    },
                    0.25);
        },
        POPUP_TIME);
}

// A child keeps its own visible flag when a parent is hidden, so the whole chain up to the root is
// checked.
bool UIIngame::shownOnScreen(const DisplayObject& o) const {
    for (const DisplayObject* p = &o; p; p = p->parent())
        if (!p->visible()) return false;
    return true;
}

// Remembers where a press began and, on release, treats it as a tap if the finger hardly moved.
// Moves in between are ignored.
void UIIngame::handleTouch(platform::TouchEvent& event) {
    if (const auto* t = event.firstTouch(TouchPhase::BEGAN)) {
        touchBeganPoint = {t->globalX, t->globalY};
        pressed_ = true;
        return;
    }
    const auto* t = event.firstTouch(TouchPhase::ENDED);
    if (!t || !pressed_) return;
    touchEndPoint = {t->globalX, t->globalY};
    if (!qx::QXGeom::ptIsFuzzyEqual(touchEndPoint, touchBeganPoint, Constants::TAP_POINT_EQUALITY_THRESHOLD)) return;
    const Button buttons[] = {{btnMenu_, "show_options"},
                              {btnBack_, "go_back"},
                              {btnShop_, "open_shop"},
                              {btnDiary_, "show_diary"},
                              {btnShow_, "show_all"}};
    // The first button that shows and is hit wins, so one tap fires at most one action, and the
    // order of the array decides between overlapping buttons.
    for (const auto& b : buttons) {
        // A hidden button is switched off: it fires only while it and all above it show.
        if (!b.object || !shownOnScreen(*b.object)) continue;
        if (!Utils::hitTest(touchEndPoint, b.object.get())) continue;
        EventManager::instance().fireActionWithType(b.action);
        return;
    }
}

// Slides the instructions panel up or down on a tap that starts and ends at nearly the same point.
// The release counts only in the mini-game state.
void UIIngame::handleInstructionsTouch(platform::TouchEvent& event) {
    if (!instructions_) return;
    if (const auto* t = event.firstTouch(TouchPhase::BEGAN)) {
        instrBegan_ = {t->globalX, t->globalY};
        instrPressed_ = true;
        return;
    }
    const auto* t = event.firstTouch(TouchPhase::ENDED);
    if (!t || !instrPressed_ || state_ != UI_INGAME_STATE_MINIGAME) return;
    Point r{t->globalX, t->globalY};
    if (!qx::QXGeom::ptIsFuzzyEqual(r, instrBegan_, Constants::TAP_POINT_EQUALITY_THRESHOLD)) return;
    if (!instructions_->hitTest(instructions_->globalToLocal(r))) return;
    auto clock = EngineVars::interfaceJuggler;
    // Checked before the lock, since the clock also runs the unlock; locking without it would
    // leave touches locked.
    if (!clock) return;
    // Touches stay locked for the half second of the slide, so a second tap cannot catch the panel
    // between its two heights.
    Locker::lockTouch();
    // Exactly 0 means fully down, so the panel goes up; with y at -100, or at another height, it
    // comes down.
    if (instructions_->y() == 0)
        clock->tween(instructions_, 0.5, platform::Transitions::easeInBack)->animate("y", -100);
    else
        clock->tween(instructions_, 0.5, platform::Transitions::easeOutBack)->animate("y", 0);
    clock->delayedCall([] { Locker::unlockTouch(); }, 0.5);
}
