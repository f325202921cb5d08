/*
 * Links three volume sliders to the game's volume settings and turns taps on the window's buttons
 * into actions on the event bus. The constructor parses the symbol, takes over its children and
 * binds each slider group to a change handler. From then on a moved slider writes its value to the
 * setting and makes it audible at once, while show goes the other way and sets the rollers from
 * the settings.
 */
#include "UI/UIOptions.h"

#include "AnimationManager.h"
#include "Constants.h"
#include "Core/EngineVars.h"
#include "Core/EventManager.h"
#include "Core/SoundManager.h"
#include "Core/Utils.h"
#include "Core/Variables.h"
#include "Tracer.h"
#include "UI/UICheat.h"
#include "platform/input/TouchEvent.h"
#include "qx/QXGeom.h"
#include "utils/LibraryParser.h"

UIOptions::UIOptions() {
    setName(SYMBOL);
    // Parsed aside and moved in: the window itself is the symbol's root, so that the show
    // and hide effects see its backdrop and its parts as its own children.
    try {
        auto parsed = LibraryParser::parseGraphicsMovie(EngineVars::interfaceLibrary, nullptr,
                                                        EngineVars::interfaceJuggler, SYMBOL);
        // The parsed root is dropped once its children have moved over, so its placement is copied
        // to the window; without it the parts would lose their offset, scale and rotation.
        setPivotX(parsed->pivotX());
        setPivotY(parsed->pivotY());
        setPosition(parsed->x(), parsed->y());
        setScaleX(parsed->scaleX());
        setScaleY(parsed->scaleY());
        setRotation(parsed->rotation());
        setAlpha(parsed->alpha());
        while (parsed->numChildren() > 0) addChild(parsed->getChildAt(0));
    } catch (const std::exception& e) {
        // A failed parse is logged and construction goes on, leaving a window without its parts.
        Tracer::show("UIOptions: no", SYMBOL, ":", e.what());
    }
    // The lookups must follow the move, as they search the window's own children.
    btnMainMenu_ = getChildByName("i_btn_mainmenu");
    btnAchievements_ = getChildByName("i_btn_options_achievements");
    btnShop_ = getChildByName("i_btn_options_shop");
    btnClose_ = getChildByName("i_btn_options_close");
    bind(sound_, "i_mc_opts_sound_vol_ctrl", &UIOptions::soundChanged);
    bind(music_, "i_mc_opts_music_vol_ctrl", &UIOptions::musicChanged);
    bind(speech_, "i_mc_opts_speech_vol_ctrl", &UIOptions::speechChanged);
    sound_.setPosition(Variables::soundVolume);
    addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });
    setVisible(false);
}

// Connects one slider to its group in the layout and to the member function that handles its
// changes. A missing group is logged.
void UIOptions::bind(UISoundControl& control, const std::string& group, void (UIOptions::*onChange)()) {
    auto place = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(getChildByName(group));
    if (!place) Tracer::show("UIOptions: no slider group", group);
    control.intitialize(place);
    // Capturing the bare this is sound because the sliders are members of the window and end with
    // it.
    control.addEventListener(UISoundControl::ON_CHANGE, [this, onChange](platform::Event&) { (this->*onChange)(); });
}

void UIOptions::show() {
    // The settings can change while the window is closed, so the rollers are read anew at each
    // show.
    music_.setPosition(EngineVars::musicVolume());
    sound_.setPosition(Variables::soundVolume);
    speech_.setPosition(EngineVars::voVolume);
    AnimationManager::animateUIShow(shared_from_this());
    if (Constants::CHEATS && UICheat::btnShow) addChild(UICheat::btnShow);
}

void UIOptions::hide() {
    EventManager::instance().fireActionWithType("process_options_hide");
    AnimationManager::animateUIHide(shared_from_this());
}

// Effects are short, so a test sound is played at the new volume to let the player judge it; music
// and speech instead change the volume of their channels.
void UIOptions::soundChanged() {
    Variables::soundVolume = sound_.value;
    SoundManager::instance().playSoundWithFileName("snd", TEST_SOUND, "fx", Variables::soundVolume, 1);
}

void UIOptions::musicChanged() {
    EngineVars::musicVolume(music_.value);
    SoundManager::instance().setVolume("chapter", music_.value);
}

void UIOptions::speechChanged() {
    EngineVars::voVolume = speech_.value;
    SoundManager::instance().setVolume("vo", speech_.value);
}

// Only the first touch counts, and its end must lie near its beginning. Close and main menu return
// after hiding, while shop and achievements leave the window open.
void UIOptions::onTouch(platform::Event& e) {
    auto* te = e.as<platform::TouchEvent>();
    if (!te || te->touches().empty()) return;
    const platform::Touch& touch = te->touches().front();
    const platform::Point at{touch.globalX, touch.globalY};
    if (touch.phase == platform::TouchPhase::BEGAN) began_ = at;
    if (touch.phase != platform::TouchPhase::ENDED) return;
    if (!qx::QXGeom::ptIsFuzzyEqual(at, began_, Constants::TAP_POINT_EQUALITY_THRESHOLD)) return;
    auto& bus = EventManager::instance();
    if (Utils::shownAndHit(btnClose_, at)) {
        hide();
        return;
    }
    // The shop opens in a layer above: the window stays open beneath it.
    if (Utils::shownAndHit(btnShop_, at)) bus.fireActionWithType("open_shop");
    if (Utils::shownAndHit(btnMainMenu_, at)) {
        // Fired before hide, so listeners get "show_main_menu" ahead of "process_options_hide".
        bus.fireActionWithType("show_main_menu");
        hide();
        return;
    }
    if (Utils::shownAndHit(btnAchievements_, at)) bus.fireActionWithType("show_achievements");
}
