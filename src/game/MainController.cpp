/*
 * Runs the game around one queue of script actions. Events from the bus put their actions into it,
 * a timer and each event work it off, and the dispatcher maps an action's type to the handler that
 * changes world, scene view and interface. Places load asynchronously behind a loading screen:
 * locks hold the queue meanwhile, and generation counters and a weak alive flag discard answers
 * that come too late. Two clocks, one for the scene and one for the interface, advance with the
 * frame. Saves write the world plus kept and queued actions, which a load replays through a
 * scene's opening event.
 */
#include "MainController.h"

#include <algorithm>
#include <cctype>
#include <array>
#include <chrono>
#include <sstream>
#include <string_view>

#include <pugixml.hpp>

#include "AnimationManager.h"
#include "Constants.h"
#include "CONFIG/Config.h"
#include "Core/Achievements.h"
#include "Core/GameMap.h"
#include "Core/SkinFactory.h"
#include "Core/SoundManager.h"
#include "Core/Time.h"
#include "Root.h"
#include "UI/IfcTextInformer.h"
#include "UI/UIAchievementsWindow.h"
#include "UI/UIAlert.h"
#include "UI/UICheat.h"
#include "UI/UIDialog.h"
#include "UI/UIDialogueBubble.h"
#include "UI/UIDiary.h"
#include "UI/UIHintInformer.h"
#include "UI/UIMain.h"
#include "UI/UIOptions.h"
#include "UI/UIShopControl.h"
#include "UI/UITutorial.h"
#include "UI/VideoPlayer.h"
#include "platform/anim/Library.h"
#include "platform/anim/Movie.h"
#include "platform/anim/Tween.h"
#include "platform/app/DeviceInfo.h"
#include "platform/controls/TextInput.h"
#include "platform/display/Image.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/text/BitmapFont.h"
#include "platform/text/TextField.h"
#include "utils/LibraryParser.h"
#include "mg/MinigameAbstract.h"
#include "mg/MinigameRegistry.h"
#include "Core/ActionsDiary.h"
#include "Core/Citate.h"
#include "Core/Consts.h"
#include "Core/ConstsSoundFx.h"
#include "Core/Player.h"
#include "Core/Dialogs.h"
#include "Core/Diary.h"
#include "Core/DiaryItem.h"
#include "Core/EngineVars.h"
#include "Core/EventManager.h"
#include "Core/ExternalUtils.h"
#include "Core/GlobalVariables.h"
#include "Core/HOScene.h"
#include "Core/Locale.h"
#include "Core/Locker.h"
#include "Core/PlayerManager.h"
#include "Core/SceneItemCharacter.h"
#include "Core/Shop.h"
#include "Core/SoundManager.h"
#include "Core/Utils.h"
#include "Core/Variables.h"
#include "IScroller.h"
#include "Scroller.h"
#include "Interactive/InteractiveAbstractClass.h"
#include "Tracer.h"
#include "UI/IIfcTextInformer.h"
#include "UI/ISceneMovie.h"
#include "UI/ISkinFactory.h"
#include "UI/IUIAlert.h"
#include "UI/IUIDialog.h"
#include "UI/IUIDialogueBubble.h"
#include "UI/IUIDiary.h"
#include "UI/IUIHOBottomMenu.h"
#include "UI/IUIHintControl.h"
#include "UI/IUIIngame.h"
#include "UI/IUIInventory.h"
#include "UI/IUIMain.h"
#include "UI/IUIPlayers.h"
#include "UI/IUITutorial.h"
#include "UI/IUIWindow.h"
#include "UI/SceneMovie.h"
#include "UI/UICheat.h"
#include "UI/UISubscene.h"
#include "mg/MinigameAbstract.h"
#include "utils/LibraryParser.h"
#include "platform/display/Image.h"
#include "platform/render/RenderTexture.h"
#include "platform/anim/DelayedCall.h"
#include "platform/app/AppRuntime.h"
#include "platform/app/DeviceInfo.h"
#include "platform/display/Stage.h"
#include "qx/NumberText.h"

namespace {

using platform::DisplayObjectContainer;

// What a still splash frame (about 4 ms of its own) spends on the renderer's warm-up.
constexpr double SPLASH_WARM_UP_SLICE_SECONDS = 0.006;

const Consts& C() { return Consts::instance(); }

std::string translate(const std::string& id) { return Locale::instance().getTranslation(id); }

// The rows of the dispatcher, in the order of the table.
enum class Row {
    // None stays first and Count last, because rows() sizes its list as Count - 1. A value added
    // here without an entry there would leave a null type pointer in the list, which the loop that
    // fills the map dereferences.
    None,
    OpenRateWindow, CompleteHO, LockBack, UnlockBack, HideBack, UpdateSkin, SetEmotion, GameOver, FreezeSave,
    UnfreezeSave, ResetZoom, SavePlayers, ProcessPlayerCreated, OpenShop, CreateNewPlayer, EnableTap, DisableTap,
    StartGamePressed, StartGame, ShowOptions, ProcessOptionsHide, ShowAchievements, ShowMainMenu, ShowAlert,
    ShowMessageBox, ShowAll, ItemFound, GotCollectible, GiveAchievement, LoadChapter, LoadCutsceneMovie, ShowNewTask,
    PlaySound, UseHint, GoBack, PutItemBack, ShowDiary, HideDiary, Zoom, SetDefaultCharacter, PlaySoundExternal,
    ShowTutorial, SetHintTimeout, SetHintText, ResetCasualHint, ShowDiaryItem, HideDiaryItem, HideMessages,
    ShowHintButton, HideHintButton, OpenMinigame, SetVariable, ShowMessage, RunGameEvent, LoadScene, LoadSubscene,
    ActivateObject, DeactivateObject, ShowObject, HideObject, TurnOff, TurnOn, PlayAnimation, FadeIn, FadeOut,
    RemoveFromInventory, PutItemToInventory, Tween, CloseSubscene, EnableCitate, DisableCitate, DialogueShowNpcText,
    EndDialog, ShowInterface, HideInterface, StartDialog,
    Count
};

// One lookup per dispatch: the type's row, or None.
const std::unordered_map<std::string, Row>& rows() {
    // Built on the first call and kept for the run, so the texts of Consts are read once. Changing
    // one of them later would not move its row.
    static const std::unordered_map<std::string, Row> table = [] {
        const Consts& c = C();
        const std::array<std::pair<const std::string*, Row>, int(Row::Count) - 1> list = {{
            {&c.ACTION_OPEN_RATE_WINDOW, Row::OpenRateWindow},
            {&c.ACTION_COMPLETE_HO, Row::CompleteHO},
            {&c.ACTION_LOCK_BACK, Row::LockBack},
            {&c.ACTION_UNLOCK_BACK, Row::UnlockBack},
            {&c.ACTION_HIDE_BACK, Row::HideBack},
            {&c.ACTION_UPDATE_SKIN, Row::UpdateSkin},
            {&c.ACTION_SET_EMOTION, Row::SetEmotion},
            {&c.ACTION_GAME_OVER, Row::GameOver},
            {&c.ACTION_FREEZE_SAVE, Row::FreezeSave},
            {&c.ACTION_UNFREEZE_SAVE, Row::UnfreezeSave},
            {&c.ACTION_RESET_ZOOM, Row::ResetZoom},
            {&c.ACTION_SAVE_PLAYERS, Row::SavePlayers},
            {&c.ACTION_PROCESS_PLAYER_CREATED, Row::ProcessPlayerCreated},
            {&c.ACTION_OPEN_SHOP, Row::OpenShop},
            {&c.ACTION_CREATE_NEW_PLAYER, Row::CreateNewPlayer},
            {&c.ACTION_ENABLE_TAP, Row::EnableTap},
            {&c.ACTION_DISABLE_TAP, Row::DisableTap},
            {&c.ACTION_START_GAME_PRESSED, Row::StartGamePressed},
            {&c.ACTION_START_GAME, Row::StartGame},
            {&c.ACTION_SHOW_OPTIONS, Row::ShowOptions},
            {&c.ACTION_PROCESS_OPTIONS_HIDE, Row::ProcessOptionsHide},
            {&c.ACTION_SHOW_ACHIEVEMENTS, Row::ShowAchievements},
            {&c.ACTION_SHOW_MAIN_MENU, Row::ShowMainMenu},
            {&c.ACTION_SHOW_ALERT, Row::ShowAlert},
            {&c.ACTION_SHOW_MESSAGEBOX, Row::ShowMessageBox},
            {&c.ACTION_SHOW_ALL, Row::ShowAll},
            {&c.ACTION_ITEM_FOUND, Row::ItemFound},
            {&c.ACTION_GOT_COLLECTIBLE, Row::GotCollectible},
            {&c.ACTION_GIVE_ACHIEVEMENT, Row::GiveAchievement},
            {&c.ACTION_LOAD_CHAPTER, Row::LoadChapter},
            {&c.ACTION_LOAD_CUTSCENE_MOVIE, Row::LoadCutsceneMovie},
            {&c.ACTION_SHOW_NEW_TASK, Row::ShowNewTask},
            {&c.ACTION_PLAY_SOUND, Row::PlaySound},
            {&c.ACTION_USE_HINT, Row::UseHint},
            {&c.ACTION_GO_BACK, Row::GoBack},
            {&c.ACTION_PUT_ITEM_BACK, Row::PutItemBack},
            {&c.ACTION_SHOW_DIARY, Row::ShowDiary},
            {&c.ACTION_HIDE_DIARY, Row::HideDiary},
            {&c.ACTION_ZOOM, Row::Zoom},
            {&c.ACTION_SET_DEFAULT_CHARACTER, Row::SetDefaultCharacter},
            {&c.ACTION_PLAY_SOUND_EXTERNAL, Row::PlaySoundExternal},
            {&c.ACTION_SHOW_TUTORIAL, Row::ShowTutorial},
            {&c.ACTION_SET_HINT_TIMEOUT, Row::SetHintTimeout},
            {&c.ACTION_SET_HINT_TEXT, Row::SetHintText},
            {&c.ACTION_RESET_CASUAL_HINT, Row::ResetCasualHint},
            {&c.ACTION_SHOW_DIARY_ITEM, Row::ShowDiaryItem},
            {&c.ACTION_HIDE_DIARY_ITEM, Row::HideDiaryItem},
            {&c.ACTION_HIDE_MESSAGES, Row::HideMessages},
            {&c.ACTION_SHOW_HINT_BUTTON, Row::ShowHintButton},
            {&c.ACTION_HIDE_HINT_BUTTON, Row::HideHintButton},
            {&c.ACTION_OPEN_MINIGAME, Row::OpenMinigame},
            {&c.ACTION_SET_VARIABLE, Row::SetVariable},
            {&c.ACTION_SHOW_MESSAGE, Row::ShowMessage},
            {&c.ACTION_RUN_GAME_EVENT, Row::RunGameEvent},
            {&c.ACTION_LOAD_SCENE, Row::LoadScene},
            {&c.ACTION_LOAD_SUBSCENE, Row::LoadSubscene},
            {&c.ACTION_ACTIVATE_OBJECT, Row::ActivateObject},
            {&c.ACTION_DEACTIVATE_OBJECT, Row::DeactivateObject},
            {&c.ACTION_SHOW_OBJECT, Row::ShowObject},
            {&c.ACTION_HIDE_OBJECT, Row::HideObject},
            {&c.ACTION_TURNOFF, Row::TurnOff},
            {&c.ACTION_TURNON, Row::TurnOn},
            {&c.ACTION_PLAY_ANIMATION, Row::PlayAnimation},
            {&c.ACTION_FADE_IN, Row::FadeIn},
            {&c.ACTION_FADE_OUT, Row::FadeOut},
            {&c.ACTION_REMOVE_FROM_INVENTORY, Row::RemoveFromInventory},
            {&c.ACTION_PUT_ITEM_TO_INVENTORY, Row::PutItemToInventory},
            {&c.ACTION_TWEEN, Row::Tween},
            {&c.ACTION_CLOSE_SUBSCENE, Row::CloseSubscene},
            {&c.ACTION_ENABLE_CITATE, Row::EnableCitate},
            {&c.ACTION_DISABLE_CITATE, Row::DisableCitate},
            {&c.ACTION_DIALOGUE_SHOW_NPC_TEXT, Row::DialogueShowNpcText},
            {&c.ACTION_END_DIALOG, Row::EndDialog},
            {&c.ACTION_SHOW_INTERFACE, Row::ShowInterface},
            {&c.ACTION_HIDE_INTERFACE, Row::HideInterface},
            {&c.ACTION_START_DIALOG, Row::StartDialog},
        }};
        std::unordered_map<std::string, Row> t;
        // emplace keeps the entry already there: if two constants held the same text, the earlier
        // row in the list would win.
        for (const auto& [type, row] : list) t.emplace(*type, row);
        return t;
    }();
    return table;
}

// Types that reach the dispatcher in normal play, or that the vocabulary names,
// and that have no row: they pass silently.
bool isKnownTypeWithoutRow(const std::string& type) {
    // Being listed changes nothing but the log. An action of such a type still does nothing in the
    // dispatcher; it is just not reported as unknown.
    static const std::unordered_set<std::string> known = {
        "", "hide_achievements", "item_on_scene_interaction", "show_ui_magic_amulet", "show_ui_magic_amulet_inv",
        "hide_ui_magic_amulet", "hide_ui_magic_amulet_inv", "cancel_tutorial", "add_condition", "compound",
        "set_sound", "goto_and_stop", "goto_and_play", "enable_action", "set_cursor",
        "set_interactive_object_params", "action_set_dialog_start_txt", "set_is_hidden", "show_achievement",
        "show_pedia_article", "show_glint", "show_additional_info", "disable_mouse", "enable_mouse", "stop_timer",
        "start_timer", "update_ho_menu", "set_item_text", "stop_sounds", "change_hint", "ACTION_SHOW_ACHIEVEMENTS"};
    return known.count(type) > 0;
}

const std::string TUTORIAL_VARIABLE = "VAR_GL_USER_WANTS_TUTOR";
const std::string ACHIEVEMENTS_EARNED = "VAR_ACHIEVEMENTS_EARNED";

}  // namespace

// Makes what needs neither a stage nor a loaded library. The layers follow in configurePlaces and
// most widgets in onIfcLoaded, so uiIngame, uiDialog, uiOptions and others stay null for a while,
// and the handlers test them before use.
MainController::MainController() {
    // 1. Fields and the objects made now.
    messagesBubble = std::make_shared<UIDialogueBubble>();
    uiDiary = std::make_shared<UIDiary>();
    uiTutorial = std::make_shared<UITutorial>();
    uiAchievements = std::make_shared<UIAchievementsWindow>();
    uiCheats = std::make_shared<UICheat>();
    uiMain = std::make_shared<UIMain>();
    skinFactory = SkinFactory::instance();
    // The scene clock is purged whenever a scene or a mini-game closes. Anything that must survive
    // such a change, like delayed script actions or the steps of a load, waits on the interface
    // clock instead.
    sceneJuggler = std::make_shared<platform::AnimationClock>();
    interfaceJuggler = std::make_shared<platform::AnimationClock>();
    interfacePlace = std::make_shared<DisplayObjectContainer>();
    tutorialPlace = std::make_shared<DisplayObjectContainer>();
    optionsPlace = std::make_shared<DisplayObjectContainer>();
    mainMenuPlace = std::make_shared<DisplayObjectContainer>();
    achievementsPlace = std::make_shared<DisplayObjectContainer>();
    shopPlace = std::make_shared<DisplayObjectContainer>();

    // 2. and 3.
    EngineVars::subtitlesSets = std::make_shared<ObjectList<std::shared_ptr<SubTitleSet>>>();
    // The globals share these very clocks rather than copies and may outlive the controller, which
    // is why the destructor purges both.
    EngineVars::sceneJuggler = sceneJuggler;
    EngineVars::interfaceJuggler = interfaceJuggler;

    // 4. The timers run on the framework's own clock, for ever.
    if (const auto& clock = InteractiveAbstractClass::mainJuggler) {
        // Passing the tick as a member pointer lets the three timers share one body. Each listener
        // holds a bare `this`, so the destructor has to stop them.
        auto make = [&](double ms, void (MainController::*tick)()) {
            auto t = std::make_shared<platform::Timer>(clock, ms, 0);
            t->addEventListener(platform::Timer::TIMER, [this, tick](platform::Event&) { (this->*tick)(); });
            t->start();
            return t;
        };
        // Works the queue off every 30 ms even when no event arrives. This is what picks the
        // actions up again after a lock has been released or a load has ended.
        mainTimer = make(30, &MainController::handleMainTimer);
        glintTimer = make(C().GLINT_TIMEOUT, &MainController::handleGlintTimer);
        // 300000 ms are five minutes.
        gcTimer = make(300000, &MainController::handleGCTimer);
    } else {
        Tracer::show("MainController: no main clock, the timers are not started");
    }

    // 5.
    if (platform::DeviceInfo::platformName().find("Windows") == std::string::npos) platform::DeviceInfo::keepAwake();

    // The shared effects reach the pan-and-zoom controller through this one.
    scroller = Scroller::instance();
    AnimationManager::setScroller([this] { return scroller.get(); });

    // 6. The runtime's notices and keys, then the bus.
    auto& runtime = platform::AppRuntime::instance();
    // Each id is stored with its event type, because removing a listener takes both.
    runtimeListeners_.emplace_back(platform::AppRuntime::INVOKE, runtime.addInvokeListener([this](const auto& args) {
        onInvokeEvent(args);
    }));
    runtimeListeners_.emplace_back(platform::AppRuntime::EXITING, runtime.addEventListener(platform::AppRuntime::EXITING,
                                                                    [this](platform::Event&) { handleAppExit(); }));
    runtimeListeners_.emplace_back(
        platform::AppRuntime::DEACTIVATE,
        runtime.addEventListener(platform::AppRuntime::DEACTIVATE, [this](platform::Event&) { handleAppDeactivate(); }));
    runtimeListeners_.emplace_back(
        platform::AppRuntime::ACTIVATE,
        runtime.addEventListener(platform::AppRuntime::ACTIVATE, [this](platform::Event&) { handleAppActivate(); }));
    runtimeListeners_.emplace_back(platform::KeyboardEvent::KEY_DOWN,
                                   runtime.addEventListener(platform::KeyboardEvent::KEY_DOWN, [this](platform::Event& e) {
                                       if (auto* key = e.as<platform::KeyboardEvent>()) handleKeyboardEvent(*key);
                                   }));
    auto& bus = EventManager::instance();
    onEvent_ = bus.addEventListener(EventManager::ON_EVENT, [this](platform::Event& e) {
        if (auto* ex = e.as<EventEx>()) handleEvent(*ex);
    });
    // Unlike ON_EVENT, which fills the queue, ON_ACTION carries a single action that is dispatched
    // on the spot.
    onAction_ = bus.addEventListener(EventManager::ON_ACTION, [this](platform::Event& e) {
        if (auto* ex = e.as<EventEx>()) handleAction(*ex);
    });
}

// Undoes whatever holds a bare `this`: the scroller getter, the listeners on runtime, bus, layer
// and stage, the timers and the waiting calls. A new registration of that kind in this class needs
// its counterpart here.
MainController::~MainController() {
    // The run ends the one controller; tests make several in turn.
    AnimationManager::setScroller({});
    // The run's scroller outlives the controller: it must not keep the scene layer.
    if (auto* own = dynamic_cast<Scroller*>(scroller.get()); own && own == Scroller::instance().get()) own->unbind();
    // The runtime outlives the controller, and a listener left there would call into a destroyed
    // object at the next focus change or key press.
    for (const auto& [type, id] : runtimeListeners_) platform::AppRuntime::instance().removeEventListener(type, id);
    auto& bus = EventManager::instance();
    bus.removeEventListener(EventManager::ON_EVENT, onEvent_);
    bus.removeEventListener(EventManager::ON_ACTION, onAction_);
    for (auto* t : {mainTimer.get(), glintTimer.get(), gcTimer.get()})
        if (t) t->stop();
    if (scenePlace && onFrame_) scenePlace->removeEventListener(platform::Event::ENTER_FRAME, onFrame_);
    if (auto stage = touchStage_.lock()) stage->removeEventListener(platform::TouchEvent::TOUCH, onTouch_);
    for (auto& [id, d] : delayed_)
        if (auto call = d.call.lock()) call->cancel();
    // The game's globals and the stage clock may keep this controller's clocks: nothing
    // waiting on them may call a controller that is gone.
    for (auto* clock : {interfaceJuggler.get(), sceneJuggler.get()})
        if (clock) clock->purge();
    // The mirrors would keep the scene to the program's exit, where its interactive
    // objects would end after the clocks they stop tweens on.
    if (EngineVars::currentSceneMovie == _currentSceneMovie) {
        // Reached only while the mirrors still show this controller's own view, so a view that
        // someone else has put there since is left alone.
        EngineVars::currentSceneMovie.reset();
        EngineVars::currentScene.reset();
    }
}

// ---------------------------------------------------------------------------
// Places, pump, timers

void MainController::setWorkingPlace(const std::shared_ptr<DisplayObjectContainer>& place) {
    // The place has to be on the stage already, since the touch listener goes on the stage and not
    // on the place. It is remembered even when that fails, so the layers can still be built, but
    // no touch will arrive.
    _workingPlace = place;
    platform::Stage* stage = place ? place->stage() : nullptr;
    if (!stage) {
        Tracer::show("MainController: the working place is not on the stage; touches will not arrive");
        return;
    }
    // The old listener goes before its id is overwritten on the next step. Otherwise a second call
    // would leave it in place and each touch would be handled twice.
    if (auto old = touchStage_.lock()) old->removeEventListener(platform::TouchEvent::TOUCH, onTouch_);
    // The touch as it bubbles up to the stage: one that a screen above the game stops (the
    // tutorial page) never reaches the game.
    onTouch_ = stage->addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) {
        if (auto* touch = e.as<platform::TouchEvent>()) handleStageTouch(*touch);
    });
    // Held weakly by touchStage_, so the controller does not keep the stage alive; the destructor
    // skips the removal when the stage has gone.
    touchStage_ = std::static_pointer_cast<platform::DisplayObject>(stage->shared_from_this());
}

// View, scene and their global mirrors change together here, so code that reads EngineVars sees
// the same place as the controller. A null view clears all three.
void MainController::setCurrentSceneMovie(const std::shared_ptr<ISceneMovie>& view) {
    EngineVars::currentScene = view ? view->scene() : nullptr;
    EngineVars::currentSceneMovie = view;
    _currentSceneMovie = view;
}

void MainController::configurePlaces() {
    // Without the working place there is nothing to add the layers to. The call returns with
    // scenePlace still null, and a later one can do the work.
    if (!_workingPlace) {
        Tracer::show("MainController: layers need the working place first");
        return;
    }
    if (scenePlace) return;  // once
    auto fresh = [] { return std::make_shared<DisplayObjectContainer>(); };
    // scenePlace doubles as the mark that the layers exist: a second call finds it set and
    // returns, so no layer is made twice.
    scenePlace = fresh();
    // This listener drives both clocks. Until the layers exist nothing here advances them, and
    // calls put on the interface clock simply wait.
    onFrame_ = scenePlace->addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event& e) {
        if (auto* f = e.as<platform::EnterFrameEvent>()) handleEnterFrame(f->passedTime());
    });
    textInformerPlace = fresh();
    hintInformerPlace = fresh();
    dialogsPlace = fresh();
    messagesPlace = fresh();
    messagesPlace->setVisible(false);
    diaryPlace = fresh();
    bubblesPlace = fresh();

    auto& wp = *_workingPlace;
    wp.addChild(scenePlace);
    wp.addChild(textInformerPlace);
    wp.addChild(hintInformerPlace);
    wp.addChild(EngineVars::animationPlace);
    scenePlace->addChild(bubblesPlace);
    // The order of this list is the stacking order. Later layers lie over earlier ones, so the
    // menu covers the interface, and options, achievements and shop cover the menu.
    for (const auto& layer : {dialogsPlace, messagesPlace, interfacePlace, tutorialPlace, diaryPlace, mainMenuPlace,
                              optionsPlace, achievementsPlace, shopPlace})
        wp.addChild(layer);
    if (scroller) scroller->intialize(scenePlace, sceneJuggler);
}

// The scene clock advances first, then the interface clock, both by the same frame time. Calls
// that come due run inside these two steps, so a delayed script action can change the scene before
// the rest of the frame is handled.
void MainController::handleEnterFrame(double seconds) {
    sceneJuggler->advanceTime(seconds);
    interfaceJuggler->advanceTime(seconds);
    // After the advance, so that a timed release due in this frame counts now.
    if (scenePlace)
        if (auto* stage = scenePlace->stage()) stage->setTouchable(!(Locker::touchLocked() || Locker::hardLocked()));
    // The show and hide actions for the hint button only set a flag. It is applied here on each
    // frame, so it also holds for an interface that is built later.
    if (uiIngame)
        if (auto* hint = uiIngame->uiHintControl()) hint->setVisible(Variables::hintButtonVisible);
}

void MainController::onInvokeEvent(const std::vector<std::string>& arguments) {
    // Launch arguments are only logged.
    for (const auto& a : arguments) Tracer::show(">>>>> event: " + a);
}

void MainController::handleMainTimer() { processActions(); }

void MainController::handleGlintTimer() {
    // While a dialogue covers the scene its objects do not glint.
    if (uiDialog && uiDialog->visible()) return;
    if (_currentSceneMovie) _currentSceneMovie->doGlint();
}

void MainController::handleGCTimer() { Utils::clear_memory(0.5); }

// An action fired directly skips the queue and with it the tests made there: conditions,
// probability, repeat count, delay and locks. It therefore runs even while the queue is locked.
void MainController::handleAction(const EventEx& e) {
    if (auto action = e.action()) doProcessAction(action);
}

// ---------------------------------------------------------------------------
// The queue

void MainController::addActionToQueue(const std::shared_ptr<Action>& action) { actionsQueue.add(action); }

// Turns an event into queued actions. The sender's class decides which list is searched and what
// the actions will know as their owner. An id that the list lacks queues nothing, but the queue is
// still worked off at the end.
void MainController::handleEvent(const EventEx& e) {
    const std::string eventId = e.eventId();
    const qx::Value& sender = e.sender;
    qx::IIdable* who = sender.idable();

    const EventList* list = nullptr;
    std::shared_ptr<EventList> citateList;
    // The owner travels with the actions and is read back in the handlers: an answer line shown in
    // a dialogue is taken from it, and an item for the inventory can be.
    qx::Value owner;
    ChapterPtr chapter;
    MiniGamePtr minigame;
    if (auto* item = dynamic_cast<SceneItem*>(who)) {
        list = item->events.get();
        owner = sender;
    } else if (auto* hint = dynamic_cast<Hint*>(who)) {
        list = hint;
        owner = sender;
    } else if (dynamic_cast<Citate*>(who)) {
        // An answer line is an event itself and has no list. It gets a temporary one so that the
        // search by id below fits it too; the shared pointer keeps that list alive while `list`
        // points into it.
        citateList = std::make_shared<EventList>();
        citateList->addEvent(sender.as<Citate>());
        list = citateList.get();
        owner = sender;
    } else if (auto* scene = dynamic_cast<Scene*>(who)) {
        list = scene->events.get();
        owner = sender;
    } else if (dynamic_cast<Chapter*>(who)) {
        chapter = sender.as<Chapter>();
        // The chapter's own events come before its game events, so an id found in both runs the
        // former.
        list = chapter->events->getEventById(eventId) ? chapter->events.get() : chapter->gameEvents.get();
        owner = sender;
    } else if (dynamic_cast<MiniGame*>(who)) {
        // A mini-game is not recorded as the owner. It goes into the actions' sender field
        // instead, which stays empty for the other kinds.
        minigame = sender.as<MiniGame>();
        list = minigame->events.get();
    }

    std::shared_ptr<GameEvent> event = e.gameEvent();
    // An event that the notice brings along wins; the list is searched only when there is none.
    if (!event && list) event = list->getEventById(eventId);
    if (event) {
        event->fired = true;
        // The queue gets the event's own action objects and not copies. Owner, sender and the
        // repeat count lowered in processActions therefore stay on them from one firing to the
        // next.
        auto stamp = [&](const std::shared_ptr<Action>& a) {
            a->owner = owner;
            a->sender = minigame ? qx::Value(minigame) : qx::Value();
        };
        if (event->random) {
            // Without this test an empty event would ask for a number between 0 and -1. With three
            // actions the index drawn lies between 0 and 2.
            if (event->actionsCount() > 0) {
                auto a = event->getAction(Utils::randRange(0, event->actionsCount() - 1));
                if (a) {
                    stamp(a);
                    if (event->highPriority) actionsQueue.insertAtHead(a);
                    else actionsQueue.add(a);
                }
            }
        } else if (event->highPriority) {
            // Each insertion lands in front of the one before, so the list is walked backwards: C,
            // B, A inserted at the head leave A, B, C in script order ahead of what was waiting.
            for (int i = event->actionsCount() - 1; i >= 0; --i) {
                auto a = event->getAction(i);
                if (!a) continue;
                stamp(a);
                // A tutorial action shows its page only while this mark is clear, so a
                // high-priority event can show it again.
                a->fired = false;
                actionsQueue.insertAtHead(a);
            }
        } else {
            const auto& diary = ActionsDiary::instance();
            // True only for the opening event of a chapter that came out of a save.
            const bool loadedOpening = chapter && chapter->loaded && event->id() == C().EVENT_ON_OPEN;
            for (const auto& a : *event) {
                if (!a) continue;
                // The name table is asked only where the answer matters.
                const bool cutscene = (loadedOpening || a->isFromSave) &&
                                      diary.getActionTranslation(a->type) == C().ACTION_LOAD_CUTSCENE_MOVIE;
                // After a load the chapter's opening cutscene is not played again.
                if (cutscene && loadedOpening) continue;
                stamp(a);
                // A cutscene restored from a save goes ahead of the scene's other opening actions;
                // those join the end in their own order.
                if (cutscene && a->isFromSave) actionsQueue.insertAtHead(a);
                else actionsQueue.add(a);
            }
        }
    }
    processActions();
}

void MainController::processActions() {
    // Every test again after each dispatch: a dispatched action may have loaded a
    // scene, locked actions or worked through the queue itself.
    while (!loadingScene && !actionsQueue.empty() && !Locker::actionsLocked()) {
        // The tests decide for good: an action whose conditions fail now is thrown away and does
        // not wait until they hold. They look at repeat count, enabled flag, conditions and
        // probability, in that order.
        std::shared_ptr<Action> action = actionsQueue.head();
        // The roll is drawn only when the other tests pass.
        const bool drop = action->repeatCount == 0 || !action->enabled || !action->canFireAccordingToConditions() ||
                          !action->canFireAccordingToProbability();
        // The action leaves the queue before it runs. Its handler may fire an event that works the
        // queue off from within, and a head still in place would then run twice.
        actionsQueue.removeHead();
        if (drop) continue;
        // A count of 2 runs twice and is dropped the third time, when it stands at 0. A negative
        // count is not lowered and so never runs out.
        if (action->repeatCount > 0) action->repeatCount -= 1;
        if (action->delay > 0) scheduleDelayed(action);
        else doProcessAction(action);
    }
}

// Puts an action on the interface clock and books it under a number. The booking is what lets a
// scene load or a new game find the waiting actions and call them off.
void MainController::scheduleDelayed(const std::shared_ptr<Action>& action) {
    // Calls dropped with a purge of the clock leave only expired handles behind.
    for (auto it = delayed_.begin(); it != delayed_.end();)
        it = it->second.call.expired() ? delayed_.erase(it) : std::next(it);

    Delayed d;
    d.action = action;
    d.blocker = action->blocker;
    // A blocking action locks the queue at once, and the loop in processActions stops at its next
    // test. What stands behind it waits until it has arrived.
    if (d.blocker) Locker::lockActions();
    // Read after the lock is taken, so that any reset of the locks from now on shows as another
    // generation.
    d.lockGeneration = Locker::actionLockGeneration();
    Variables::runningTweens.add(action);
    const std::uint64_t id = ++nextDelayedId_;
    // The delay is in milliseconds and the clock counts seconds, so 1500 waits 1.5. The call
    // carries the number and not the record: one that comes after the booking was removed finds
    // nothing and ends.
    d.call = interfaceJuggler->delayedCall([this, id] { delayedArrived(id); }, action->delay / 1000.0);
    delayed_.emplace(id, std::move(d));
}

void MainController::delayedArrived(std::uint64_t id) {
    auto it = delayed_.find(id);
    if (it == delayed_.end()) return;
    Delayed d = std::move(it->second);
    // The booking is moved out and erased before the action runs, because the action may schedule
    // or cancel others and change the map.
    delayed_.erase(it);
    // A blocker gives back its lock only where it took it: a reset since then has
    // already freed it, and a decrement now would free someone else's.
    auto release = [&] {
        if (d.blocker && d.lockGeneration == Locker::actionLockGeneration()) Locker::unlockActions();
    };
    // The list was cleared if the waiting actions have been stopped since. A blocking action is
    // then dropped after giving its lock back, while one that blocks nothing still runs.
    const bool listed = Variables::runningTweens.getItemIndex(d.action) >= 0;
    if (!listed && d.blocker) {
        release();
        return;
    }
    Variables::runningTweens.removeObject(d.action);
    // The lock goes back before the dispatch, so that a lock the handler takes for itself is
    // counted apart from this one.
    release();
    doProcessAction(d.action);
}

// Calls off the blocking actions when a scene load begins; the others stay booked and still
// arrive. The locks of those called off are not given back here: the finished load clears them
// with its reset of all locks.
void MainController::stopDelayedTweens() {
    for (auto it = delayed_.begin(); it != delayed_.end();) {
        auto call = it->second.call.lock();
        if (call && it->second.blocker) call->cancel();
        if (!call || it->second.blocker) it = delayed_.erase(it);
        else ++it;
    }
    Variables::runningTweens.clear();
}

// Goes straight to the dispatcher, so the message appears even while the queue is locked. The text
// passes through translate on its way.
void MainController::showMessage(const std::string& msg) {
    auto action = std::make_shared<Action>(C().ACTION_SHOW_MESSAGE);
    action->addParameter(msg);
    doProcessAction(action);
}

// ---------------------------------------------------------------------------
// The dispatcher

void MainController::logOnce(const std::string& line) {
    // insert reports whether the line was new, so a script that repeats the same mistake on each
    // visit logs it once per controller.
    if (loggedOnce_.insert(line).second) Tracer::show(line);
}

// On text that is no number `out` keeps its old value and the caller is expected to stop.
bool MainController::readNumber(const std::string& type, const std::string& text, double& out) {
    double n = qx::NumberText::parse(text);
    // NaN is the one value unequal to itself, and it is how the parser reports text that is no
    // number.
    if (n != n) {
        logOnce(type + ": \"" + text + "\" is no number, the action does nothing");
        return false;
    }
    out = n;
    return true;
}

// Both the world and an open chapter are needed. Handlers behind this test may use gameCore and
// currentChapter without checking them again.
bool MainController::needsGame(const std::string& type) const {
    if (gameCore && currentChapter) return true;
    Tracer::show(type, ": no game is running, the action does nothing");
    return false;
}

// Goes by the class of the scene and not by its type text, so callers may cast to HOScene after
// it.
bool MainController::hoSceneShown() const {
    if (!_currentSceneMovie) return false;
    auto scene = _currentSceneMovie->scene();
    return scene && dynamic_cast<HOScene*>(scene.get()) != nullptr;
}

bool MainController::subsceneShown() const {
    if (!_currentSceneMovie) return false;
    auto scene = _currentSceneMovie->scene();
    // rfind from position 0 can match only at the start, which makes this a prefix test: a type
    // that begins with the subscene type and goes on still counts.
    return scene && scene->type.rfind(C().SCENE_TYPE_SUBSCENE, 0) == 0;
}

void MainController::doProcessAction(const std::shared_ptr<Action>& actionPtr) {
    if (!actionPtr) return;
    Action& action = *actionPtr;
    // The full type is written back into the action, so the short names a script may use are gone
    // after the first dispatch and later comparisons see the full one.
    action.type = ActionsDiary::instance().getActionTranslation(action.type);
    // The row is taken now: reporting the id may run nested actions that rewrite a
    // shared action's type.
    const std::string type = action.type;
    const auto found = rows().find(type);
    const Row row = found == rows().end() ? Row::None : found->second;
    // The chapter hears of the action before its row is carried out, and also when the type has no
    // row. Actions without an id are not reported.
    if (!action.id().empty() && currentChapter) currentChapter->actionFired(action.id());

    auto p = [&action](int i) { return action.getParameter(i); };
    // Fetched once for the rows that use it; it is null until the interface has been built.
    IUIInventory* inventoryDrawer = uiIngame ? uiIngame->uiInventory() : nullptr;
    switch (row) {
        case Row::None:
            if (!isKnownTypeWithoutRow(type)) logOnce("unknown action type \"" + type + "\"");
            break;
        case Row::OpenRateWindow: openRateWindow(); break;
        case Row::CompleteHO:
            if (!needsGame(type)) break;
            // hoSceneShown has checked the class of the scene, which is what makes the static cast
            // valid.
            if (hoSceneShown()) std::static_pointer_cast<HOScene>(_currentSceneMovie->scene())->forceHODone();
            break;
        case Row::LockBack: backLocked = true; break;
        case Row::UnlockBack: backLocked = false; break;
        case Row::HideBack:
            if (uiIngame) uiIngame->showHideGoBack(false);
            break;
        case Row::UpdateSkin: processUpdateSkinAction(); break;
        case Row::SetEmotion:
            if (skinFactory) skinFactory->setEmotion(p(1), p(0));
            break;
        case Row::GameOver: processGameOver(); break;
        case Row::FreezeSave: EngineVars::saveFrozen = true; break;
        case Row::UnfreezeSave: EngineVars::saveFrozen = false; break;
        case Row::ResetZoom:
            if (scroller) scroller->reset();
            break;
        case Row::SavePlayers: savePlayers(); break;
        case Row::ProcessPlayerCreated:
            if (uiMain)
                if (auto* players = uiMain->uiPlayers()) players->draw();
            break;
        case Row::OpenShop:
            if (uiShopControl) uiShopControl->show();
            break;
        case Row::CreateNewPlayer:
            if (uiMain) uiMain->showNewPlayerWindow();
            break;
        case Row::EnableTap: Locker::unlockTouch(); break;
        case Row::DisableTap: Locker::lockTouch(); break;
        case Row::StartGamePressed: processStartGamePressed(); break;
        case Row::StartGame: processStartGame(); break;
        case Row::ShowOptions:
            if (uiOptions) uiOptions->show();
            break;
        // The row exists so that the type is known; there is nothing to do for it.
        case Row::ProcessOptionsHide: break;
        case Row::ShowAchievements:
            if (uiAchievements) uiAchievements->show();
            break;
        case Row::ShowMainMenu: processShowMainMenu(); break;
        case Row::ShowAlert: processShowAlert(action); break;
        case Row::ShowMessageBox: processShowMessageBox(action); break;
        case Row::ShowAll:
            if (_currentSceneMovie) _currentSceneMovie->glowAll();
            break;
        case Row::ItemFound:
            if (uiTutorial && uiTutorial->visible()) uiTutorial->hide();
            if (uiIngame)
                if (auto* list = uiIngame->uiHOMenu()) list->itemFound(p(0));
            break;
        case Row::GotCollectible:
            // The empty text is all that is handed on here; no parameter of the action is used.
            if (uiIngame) uiIngame->showCollectible("");
            break;
        case Row::GiveAchievement: giveAchievement(p(0)); break;
        case Row::LoadChapter: processLoadChapter(p(0)); break;
        case Row::LoadCutsceneMovie: processLoadCutscene(p(0), p(1), p(2)); break;
        case Row::ShowNewTask: processShowNewTask(p(0), p(1)); break;
        case Row::PlaySound: processPlaySound(p(0)); break;
        case Row::UseHint: processUseHint(); break;
        case Row::GoBack:
            if (!backLocked) processGoBack();
            break;
        case Row::PutItemBack:
            // Exactly "true" counts as yes; other spellings and a missing parameter mean no.
            if (inventoryDrawer) inventoryDrawer->putItemBack(p(0) == "true");
            break;
        case Row::ShowDiary:
            if (inventoryDrawer) inventoryDrawer->hide();
            dropInventory();
            if (uiDiary) uiDiary->show();
            break;
        case Row::HideDiary:
            if (uiDiary) uiDiary->hide();
            break;
        case Row::Zoom: processZoomAction(action); break;
        case Row::SetDefaultCharacter: processSetDefaultCharacter(actionPtr); break;
        case Row::PlaySoundExternal: {
            const std::string file = p(0);
            // The name comes from the game script and is completed to a path inside the voice
            // folder. One that carries a path of its own is refused.
            if (!Utils::isPlainAssetName(file)) {
                Tracer::show(type, ": refused, not a plain file name:", file);
                break;
            }
            SoundManager::instance().playSoundWithFileName("vo", file, "voice", EngineVars::voVolume, 1);
            break;
        }
        case Row::ShowTutorial: processShowTutorial(action); break;
        case Row::SetHintTimeout: {
            double ms = 0;
            // A missing parameter or text that is no number leaves all three timeouts as they
            // were.
            if (action.paramCount() < 1 || !readNumber(type, p(0), ms)) break;
            EngineVars::HINT_TIME = ms;
            EngineVars::SKIP_TIME = ms;
            if (uiIngame) uiIngame->setHintTimeout(ms);
            break;
        }
        case Row::SetHintText:
            if (action.paramCount() >= 1) Variables::hintMessage = p(0);
            break;
        case Row::ResetCasualHint:
            if (action.paramCount() >= 1 && currentChapter)
                if (auto item = currentChapter->getItemById(p(0))) {
                    // These three fields together make the item's hint due again, as if the player
                    // had neither seen it nor touched the item.
                    item->casualHintShow = true;
                    item->hintShown = false;
                    item->userInteracted = false;
                }
            break;
        case Row::ShowDiaryItem: processShowHideDiaryItem(p(0), true); break;
        case Row::HideDiaryItem: processShowHideDiaryItem(p(0), false); break;
        case Row::HideMessages:
            if (messagesBubble) messagesBubble->hideClip();
            if (textInformer) textInformer->hide();
            break;
        case Row::ShowHintButton: Variables::hintButtonVisible = true; break;
        case Row::HideHintButton: Variables::hintButtonVisible = false; break;
        case Row::OpenMinigame:
            if (needsGame(type)) processOpenMinigameAction(p(0));
            break;
        case Row::SetVariable: setVariable(action); break;
        case Row::ShowMessage:
            if (action.paramCount() >= 1) processShowMessageAction(action);
            break;
        case Row::RunGameEvent:
            if (needsGame(type)) currentChapter->runGameEvent(p(0));
            break;
        case Row::LoadScene:
            if (!needsGame(type)) break;
            // Checked before the load stops the scene's sound and resets the pan and zoom.
            if (!gameCore->getSceneById(p(0))) {
                Tracer::show(type, ": the game script has no scene", p(0), "; nothing changes");
                break;
            }
            processLoadScene(p(0));
            break;
        case Row::LoadSubscene:
            if (needsGame(type)) processLoadSubscene(p(0));
            break;
        case Row::ActivateObject: processActivateDeactivate(p(0), true); break;
        case Row::DeactivateObject: processActivateDeactivate(p(0), false); break;
        case Row::ShowObject: processShowHide(p(0), true); break;
        case Row::HideObject: processShowHide(p(0), false); break;
        case Row::TurnOff: {
            // Turning off is hiding and deactivating under one id, and turning on further down is
            // the reverse pair. Each half copes by itself with an item the world or the view does
            // not know.
            const std::string id = p(0);
            processShowHide(id, false);
            processActivateDeactivate(id, false);
            break;
        }
        case Row::TurnOn: {
            const std::string id = p(0);
            processShowHide(id, true);
            processActivateDeactivate(id, true);
            break;
        }
        case Row::PlayAnimation:
            if (!_currentSceneMovie) break;
            if (messagesBubble) messagesBubble->hideClip();
            _currentSceneMovie->playAnimation(p(0));
            break;
        // The two fades differ only in the alpha handed on: 0 for FadeIn, 1 for FadeOut.
        case Row::FadeIn: processFade(action, 0); break;
        case Row::FadeOut: processFade(action, 1); break;
        case Row::RemoveFromInventory: {
            const std::string id = p(0);
            // The inventory of the world and the drawer on the screen are separate lists and have
            // to be changed together.
            if (gameCore) gameCore->inventory->removeItemById(id);
            if (inventoryDrawer) inventoryDrawer->removeItem(id);
            break;
        }
        case Row::PutItemToInventory: processPutItemToInventoryAction(action); break;
        case Row::Tween: processTween(action); break;
        case Row::CloseSubscene: closeSubscene(); break;
        case Row::EnableCitate: enableDisableCitate(p(0), p(1), true); break;
        case Row::DisableCitate: enableDisableCitate(p(0), p(1), false); break;
        case Row::DialogueShowNpcText:
            // The line to show is the action's owner, stamped on it when the event was queued.
            // Fired with any other owner, or with no dialogue on the screen, the action does
            // nothing.
            if (uiDialog && uiDialog->visible() && dynamic_cast<Citate*>(action.owner.idable()))
                uiDialog->showNPCText(action.owner.as<Citate>());
            break;
        case Row::EndDialog: endDialog(); break;
        case Row::ShowInterface:
            // The flag outlives the moment: a scene loaded later shows the interface only while it
            // is set. Hidden-object scenes set it again themselves.
            Variables::interfaceVisible = true;
            if (uiIngame) uiIngame->show();
            break;
        case Row::HideInterface:
            Variables::interfaceVisible = false;
            if (uiIngame) uiIngame->hide();
            break;
        case Row::StartDialog: startDialog(p(0)); break;
        // Listed so that the switch has a case for each enumerator.
        case Row::Count: break;
    }
}

// ---------------------------------------------------------------------------
// Rows carried out here

void MainController::giveAchievement(const std::string& achievementId) {
    // An unknown achievement and one already earned both end here, so giving the same one twice
    // raises the counter once.
    auto achievement = Achievements::instance().getAchievementById(achievementId);
    if (!achievement || achievement->earned) return;
    auto& vars = GlobalVariables::instance();
    // The counter of earned achievements is itself a game variable. When the script defines none
    // it is made with "0", and the first achievement brings it to 1.
    auto earned = vars.getVariableByName(ACHIEVEMENTS_EARNED);
    if (!earned) {
        earned = std::make_shared<GameVariable>(ACHIEVEMENTS_EARNED, "0");
        vars.addItem(earned);
    }
    earned->incForNum(1);
    saveVarsToActivePlayer();
    if (auto player = PlayerManager::instance().activePlayer())
        player->achievements.add(std::make_shared<IdableObject>(achievementId));
    else
        Tracer::show("give_achievement: no active profile, the achievement is not recorded in one:", achievementId);
    achievement->earned = true;
    if (uiIngame) uiIngame->showAchievement(achievementId, _workingPlace);
}

// A leading sign makes the value a change instead of a new value: with 10 stored, "+5" gives 15,
// "-3" gives 7 and "3" gives 3. A variable the script does not define is not created.
void MainController::setVariable(const Action& action) {
    const std::string name = action.getParameter(0);
    const std::string value = action.getParameter(1);
    if (auto variable = GlobalVariables::instance().getVariableByName(name)) {
        if (!value.empty() && (value[0] == '+' || value[0] == '-')) {
            GameVariable amount("", value);
            variable->inc(amount);
        } else {
            variable->setValue(value);
        }
    }
    saveVarsToActivePlayer();
}

// Opens a dialogue at most once, because `shown` stays set afterwards; a game load clears it to
// open a saved dialogue again. The zoom is reset first, even if the dialogue then turns out to be
// unknown or already shown.
void MainController::startDialog(const std::string& dialogId) {
    EventManager::instance().fireActionWithType(C().ACTION_RESET_ZOOM);
    if (!gameCore || !gameCore->gameMap->dialogs) return;
    auto dialog = gameCore->gameMap->dialogs->getDialogById(dialogId);
    if (!dialog || dialog->shown) return;
    if (uiIngame) uiIngame->hide();
    dialog->shown = true;
    if (scroller) scroller->setUserInputEnabled(false);
    // The same dialogue is on the screen already. Starting it again would throw the player back to
    // its first line.
    if (uiDialog && uiDialog->dialog() == dialog) return;
    gameCore->currentDialog = dialog;
    if (uiDialog) uiDialog->hide();
    // Two lines of the script can steer the start: the player's line is handed over as the opening
    // one, and the other side's line, when given, replaces the dialogue's own start.
    const std::string openingLine = dialog->userCitate;
    if (!dialog->npcCitate.empty()) dialog->npc_start = dialog->npcCitate;
    if (uiDialog) uiDialog->start(dialog, openingLine, _currentSceneMovie ? _currentSceneMovie->scene() : nullptr);
    if (uiIngame) uiIngame->hide();
}

void MainController::endDialog() {
    if (scroller) scroller->setUserInputEnabled(false);
    if (uiDialog) uiDialog->hide();
    if (uiIngame) uiIngame->show();
    SoundManager::instance().stopSound("vo");
    // An ended dialogue must not travel into the next save.
    if (gameCore) gameCore->currentDialog = nullptr;
}

// Changes the scene's default speaker and also keeps the action itself. Kept actions are written
// with each save and run again after a load, which is how the change survives.
void MainController::processSetDefaultCharacter(const std::shared_ptr<Action>& action) {
    if (!needsGame(action->type)) return;
    const std::string sceneId = action->getParameter(0);
    if (auto scene = gameCore->getSceneById(sceneId)) scene->defaultCharacter = action->getParameter(1);
    // One record per scene, the latest: saves do not grow with every visit.
    for (int i = 0; i < actionsForSave.count(); ++i) {
        auto kept = actionsForSave.getItem(i);
        if (kept && kept->type == C().ACTION_SET_DEFAULT_CHARACTER && kept->getParameter(0) == sceneId) {
            // The newer action takes the older one's place in the list, so the replay after a load
            // meets one value per scene.
            actionsForSave.setItem(i, action);
            return;
        }
    }
    actionsForSave.add(action);
}

// "0" stands for the first chapter of the map. Chapters may be read on demand, so the search runs,
// then the script is asked for the chapter, then the search runs again.
void MainController::processLoadChapter(const std::string& chapterId) {
    if (!needsGame(C().ACTION_LOAD_CHAPTER)) return;
    // Checked before the inventory is emptied: a chapter the script lacks changes nothing.
    auto& map = *gameCore->gameMap;
    auto find = [&] { return chapterId == "0" ? map.getChapter(0) : map.getChapterById(chapterId); };
    if (!find()) map.loadFromXMLAndConfigure(chapterId);
    if (!find()) {
        Tracer::show(C().ACTION_LOAD_CHAPTER, ": the game script has no chapter", chapterId, "; nothing changes");
        return;
    }
    // The items of the old chapter do not come along. World inventory and drawer are emptied
    // before the new chapter opens.
    gameCore->inventory->clear();
    if (uiIngame)
        if (auto* drawer = uiIngame->uiInventory()) drawer->clear();
    openChapter(chapterId);
}

void MainController::processShowMainMenu() {
    // Over the main menu with no game running (the options window opened from the menu)
    // the menu is there already: building it again would stack a second one on it.
    if (uiMain && uiMain->visible() && !_currentSceneMovie && !_currentMinigame) {
        if (uiOptions && uiOptions->visible()) uiOptions->hide();
        return;
    }
    // Touches stay locked exactly as long as the wait, 2 s over a scene and 0.1 s otherwise, so
    // that no tap reaches the old place before the loading screen begins to cover it.
    const double d = _currentSceneMovie ? 2 : 0.1;
    Locker::lockTouchForTime(d);
    interfaceJuggler->delayedCall([this] { showLoadingScreen([this] { showMainMenu(); }); }, d);
}

void MainController::processShowAlert(const Action& action) {
    if (!uiAlert) return;
    // The game events are read when a button is pressed.
    auto kept = std::make_shared<Action>(action);
    // Parameters 1 and 2 name the chapter events of the first and the second button. The copy of
    // the action lives in these callbacks, because the alert is answered long after this method
    // has returned.
    auto run = [this, kept](int index) {
        const std::string ev = kept->getParameter(index);
        if (!ev.empty() && currentChapter) currentChapter->runGameEvent(ev);
    };
    uiAlert->show(messagesPlace, translate(action.getParameter(0)), 1, [run] { run(1); }, [run] { run(2); });
}

void MainController::processShowMessageBox(const Action& action) {
    // Moves the message layer from the working place to the stage itself, where it lies over the
    // layers of the game. Without a stage it stays where it was.
    if (messagesPlace && _workingPlace)
        if (auto* stage = _workingPlace->stage()) stage->addChild(messagesPlace);
    // Parameter 1 serves as scale and as event name. "0.7" gives a scale of 0.7 and names no
    // event; the name of an event is no number, so the scale falls back to 1. A scale of 0 would
    // hide the window and also becomes 1.
    double scale = qx::NumberText::parse(action.getParameter(1));
    if (scale != scale || scale == 0) scale = 1;
    if (!uiAlert) return;
    // OK runs the chapter event that parameter 1 names; a scale such as "0.7" names none.
    const std::string ev = action.getParameter(1);
    auto ok = [this, ev] {
        if (!ev.empty() && currentChapter) currentChapter->runGameEvent(ev);
    };
    uiAlert->show(messagesPlace, translate(action.getParameter(0)), scale, ok);
}

// Parameters are the object, the time in milliseconds and a last one that is on when it reads
// "true". A missing or unreadable time counts as 500 ms, passed on as 0.5 s.
void MainController::processFade(const Action& action, double alpha) {
    if (action.paramCount() < 1 || !_currentSceneMovie) return;
    const std::string duration = action.getParameter(1);
    double ms = duration.empty() ? 500 : qx::NumberText::parse(duration);
    if (ms != ms) ms = 500;
    _currentSceneMovie->tweenFade(action.getParameter(0), ms / 1000.0, alpha, action.getParameter(2) == "true");
}

void MainController::processTween(const Action& action) {
    if (!_currentSceneMovie) return;
    double seconds = 0;
    // The time of a tween is given in seconds, unlike the milliseconds of fades and zooms, and is
    // passed on unconverted.
    if (!readNumber(action.type, action.getParameter(1), seconds)) return;
    _currentSceneMovie->tween(action.getParameter(0), seconds, action.getParameter(2), action.getParameter(3),
                              action.getParameter(4));
}

// ---------------------------------------------------------------------------
// Handlers of the rows

void MainController::openRateWindow() {
    if (!EngineVars::rated && uiAlert) {
        mainMenuPlace->setVisible(true);
        // The button may be pressed when this controller is gone, since the alert is an object of
        // its own; the weak flag catches that.
        uiAlert->show(mainMenuPlace, translate("RATE_DESCRIPTION"), 1, [this, alive = std::weak_ptr<bool>(alive_)] {
            if (!alive.expired()) openReviewPage();
        });
    }
    // Set even when no window could be shown, so the question comes at most once while the flag
    // lasts.
    EngineVars::rated = true;
}

void MainController::openReviewPage() {
    // An id such as "com.some.game-2" passes; one with a space, a slash or a question mark would
    // change the address it is appended to and is refused, as is an empty one.
    const std::string appId = ExternalUtils::getAppID();
    // The id comes from a file of the application folder and goes to the system as an address.
    const bool plain = !appId.empty() && std::all_of(appId.begin(), appId.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '_' || c == '-';
    });
    if (!plain) {
        Tracer::show("The rate window: no usable application id (\"" + appId + "\"), no review page to open");
        return;
    }
    const std::string address = Constants::RATE_STORE_ADDRESS + appId;
    // The hook takes the address when one is set; otherwise the system is asked to open it.
    if (openStorePage) openStorePage(address);
    else if (!platform::DeviceInfo::openUrl(address)) Tracer::show("The rate window: the review page", address, "did not open");
}

void MainController::processGameOver() {
    // The order carries this method. The menu saves the running game, so it has to come before the
    // progress is deleted; the other way round the save would write the finished game's file anew.
    saveVarsToActivePlayer();
    showMainMenu();
    Shop::instance().reset();
    if (auto player = PlayerManager::instance().activePlayer()) {
        player->buyedItems.reset();
        player->variables.clear();
        PlayerManager::instance().deleteProgress(*player);
    }
    // The finished game is no game any more: a later save (the exit's, a lost focus)
    // must not write its file back, or Play would continue a game already over.
    if (gameCore && gameCore->gameMap) gameCore->gameMap->setCurrentChapter(nullptr);
    currentChapter.reset();
    // Later saves write no players file either, so the profile's reset goes to disk now:
    // a window closed in the menu would otherwise leave the finished game in the profile.
    savePlayers();
}

void MainController::processZoomAction(const Action& action) {
    // Slow devices skip scripted zooms altogether.
    if (Variables::slowCPU) return;
    double scale = 0;
    if (!readNumber(action.type, action.getParameter(0), scale)) return;
    platform::Point point{0, 0};
    const std::string objectName = action.getParameter(3);
    // A named object wins over the coordinates of parameter 1. If the scene does not have it,
    // there is no zoom at all.
    if (!objectName.empty()) {
        auto object = _currentSceneMovie ? _currentSceneMovie->getChildByName(objectName) : nullptr;
        if (!object) return;
        // The middle of the object: at x 100 with a width of 60 the zoom aims at 130.
        point = {object->x() + object->width() / 2, object->y() + object->height() / 2};
    } else {
        // Cut at the semicolon, "320;240" gives 320 and 240. Both halves must be numbers or
        // nothing happens.
        auto split = Utils::getToken(action.getParameter(1), ';');
        double x = 0, y = 0;
        if (!readNumber(action.type, split.token, x) || !readNumber(action.type, split.string, y)) return;
        point = {float(x), float(y)};
    }
    // 1000 ms make a zoom of 1 s and hold the queue for 1.3 s.
    double ms = 0;
    if (!readNumber(action.type, action.getParameter(2), ms)) return;
    // The queue waits 30 % longer than the zoom.
    Locker::lockActionsForTime(ms / 1000.0 * 1.3);
    if (scroller) scroller->zoom(scale, ms / 1000.0, point);
}

// A save file under the profile's name means a game to continue; without one, or without a
// profile, the choice of difficulty opens.
void MainController::processStartGamePressed() {
    auto player = PlayerManager::instance().activePlayer();
    if (player && ExternalUtils::fileExists(player->filename + ".xml")) loadGame();
    else if (uiMain) uiMain->showDifficultyScreen();
}

void MainController::processStartGame() {
    if (uiMain) uiMain->hide();
    startNewGame();
}

// Tutorial pages belong to the easier difficulty. The first one in a game asks whether the player
// wants them at all; later ones show if that was accepted or if the action says "showAlways".
void MainController::processShowTutorial(Action& action) {
    if (!action.fired && !Variables::difficultNorm && action.paramCount() >= 2) {
        const std::string textId = action.getParameter(0);
        const std::string symbol = action.getParameter(1);
        const bool always = action.getParameter(2) == "showAlways";
        // The page that led to the question is kept in two fields, so the OK handler can show it
        // afterwards. The tutorials count as declined until the player agrees.
        if (gameCore && !gameCore->firstTutorialShown) {
            dropInventory();
            gameCore->firstTutorialShown = true;
            Variables::showTutorial = false;
            setTutorialDontShowVariable(false);
            firstTutorialText = textId;
            firstTutorialClassName = symbol;
            // The queue stands still while the question is open. Declining frees it; agreeing
            // keeps it locked until the page that follows has been closed.
            Locker::lockActions();
            if (uiAlertText) {
                uiAlertText->show(messagesPlace, translate(C().MESSAGE_ALERT_WANTTUTORIAL), 1,
                                  [this] { handleWantTutorialOk(); }, [this] { handleWantTutorialCancel(); });
            } else {
                // Nothing could answer the offer, so nothing would ever free the queue.
                Locker::unlockActions();
            }
        } else if (Variables::showTutorial || always) {
            // This lock is given back by handleTutorialClose, or by showTutorial when there is no
            // page to show.
            Locker::lockActions();
            showTutorial(symbol, textId, always);
        }
    }
    // Marked also when no page was shown, so switching the tutorials on later does not bring back
    // the ones already passed.
    action.fired = true;
}

void MainController::showTutorial(const std::string& symbol, const std::string& textId, bool ignoreCanceled) {
    if ((Variables::showTutorial || ignoreCanceled) && uiTutorial) {
        // The overlay's closing, or its skip of a text already shown, unlocks actions.
        uiTutorial->show(symbol, translate(textId));
        return;
    }
    // No overlay to close: the lock taken for it goes now.
    Locker::unlockActions();
}

// Nothing is unlocked here: the lock taken for the question carries over to the page, whose
// closing releases it.
void MainController::handleWantTutorialOk() {
    setTutorialDontShowVariable(true);
    // The interface clock is shared with the game's globals and may outlive this controller.
    interfaceJuggler->delayedCall(
        [this, alive = std::weak_ptr<bool>(alive_)] {
            if (alive.expired()) return;
            Variables::showTutorial = true;
            showTutorial(firstTutorialClassName, firstTutorialText, false);
        },
        0.1);
}

// The flag stays off from when the question was asked, so only pages marked "showAlways" will
// still appear.
void MainController::handleWantTutorialCancel() { Locker::unlockActions(); }

// The answer is stored as a game variable, made on the spot when the script has none, and copied
// into the profile at once.
void MainController::setTutorialDontShowVariable(bool wants) {
    auto& vars = GlobalVariables::instance();
    auto variable = vars.getVariableByName(TUTORIAL_VARIABLE);
    if (!variable) {
        variable = std::make_shared<GameVariable>(TUTORIAL_VARIABLE, "");
        vars.addItem(variable);
    }
    variable->setValue(wants ? "true" : "false");
    saveVarsToActivePlayer();
}

void MainController::dropInventory() {
    if (uiIngame)
        if (auto* drawer = uiIngame->uiInventory()) drawer->putItemBack(false);
}

void MainController::processShowNewTask(const std::string& commentId, const std::string& taskId) {
    // The globals keep the ids, while the interface gets the translated text.
    EngineVars::diaryTask = taskId;
    EngineVars::diaryTaskComment = commentId;
    if (uiIngame) uiIngame->setDiaryTask(DiaryTask(translate(taskId), ""));
}

void MainController::processShowHideDiaryItem(const std::string& recordId, bool show) {
    if (!gameCore || !gameCore->gameMap->diary) {
        Tracer::show("diary record", recordId, ": no game is running");
        return;
    }
    auto& diary = *gameCore->gameMap->diary;
    auto record = diary.getItemById(recordId);
    // A record the diary does not hold yet is created under the current chapter, even when it is
    // to be hidden. The state is then there when the record is asked for later.
    if (!record) {
        record = std::make_shared<DiaryItem>(recordId, currentChapter ? currentChapter->id() : std::string());
        diary.addItem(record);
    }
    record->visible = show;
    Tracer::show("The diary record", recordId, show ? "is revealed" : "is hidden");
    if (uiIngame) uiIngame->animateDiaryButton();
    if (uiDiary) uiDiary->showHideDiaryRecord(recordId, show);
}

void MainController::processPlaySound(const std::string& fileName) {
    // One effect loads at a time. A request that comes meanwhile tries again every half second
    // until the flag clears, then takes the normal way.
    if (soundQueueLoading) {
        interfaceJuggler->delayedCall(
            [this, fileName, alive = std::weak_ptr<bool>(alive_)] {
                if (!alive.expired()) processPlaySound(fileName);
            },
            0.5);
        return;
    }
    if (!Utils::isPlainAssetName(fileName)) {
        Tracer::show("play_sound: refused, not a plain file name:", fileName);
        return;
    }
    // "door.mp3" is loaded by its file name but stored and played as "door".
    std::string id = fileName;
    if (auto at = id.find(".mp3"); at != std::string::npos) id.erase(at, 4);
    auto& store = *EngineVars::soundAssets;
    if (store.getSound(id)) {
        SoundManager::instance().playSound(id, Variables::soundVolume, 1);
        return;
    }
    store.enqueue(Constants::EXTERNAL_STORAGE_URL + "sound/fx/" + fileName);
    soundQueueLoading = true;
    SoundManager::instance().loadSounds(store, [this, id, alive = std::weak_ptr<bool>(alive_)](double ratio) {
        if (ratio < 1 || alive.expired()) return;
        // Cleared when the queue reports its end, before it is known whether the file was usable.
        // Left set after a failed file, it would make later requests retry for ever.
        soundQueueLoading = false;
        // closeCurrentScene removes the effects in this list from the store and the sound manager,
        // so they last as long as the scene.
        loadedSounds.add(id);
        // A file that failed to load registers nothing that plays.
        auto& sounds = SoundManager::instance();
        if (auto sound = sounds.loadedSound(*EngineVars::soundAssets, id)) {
            sounds.addSound(id, sound);
            sounds.playSound(id, Variables::soundVolume, 1);
        }
    });
}

// Chooses who speaks and so where the text appears. The speaker is parameter 1 or else the scene's
// default character; with none, or with "nude", the text goes to the informer panel, otherwise to
// a bubble at the character.
void MainController::processShowMessageAction(const Action& action) {
    const std::string text = translate(action.getParameter(0));
    const std::string given = action.getParameter(1);
    std::string speaker = given;
    bool fromDefault = false;
    if (speaker.empty() && _currentSceneMovie)
        if (auto scene = _currentSceneMovie->scene(); scene && !scene->defaultCharacter.empty()) {
            speaker = scene->defaultCharacter;
            fromDefault = true;
        }
    auto informer = [&] {
        if (textInformer) textInformer->showText(text);
    };
    if (speaker.empty() || speaker == "nude") {
        informer();
        // Narrator lines come without the cat's face.
        if (speaker == "nude" && textInformer)
            if (auto panel = textInformer->container())
                if (auto face = panel->getChildByName("i_mc_skinnable_top_message")) face->setVisible(false);
        return;
    }
    if (messagesBubble) messagesBubble->hideClip();
    if (!_currentSceneMovie) return;
    auto scene = _currentSceneMovie->scene();
    SceneItemPtr item = scene ? scene->getItemById(speaker) : nullptr;
    if (!item && fromDefault && scene) item = scene->getItemById(given);
    auto* character = dynamic_cast<SceneItemCharacter*>(item.get());
    auto object = character ? _currentSceneMovie->getChildByName(item->instance) : nullptr;
    auto bubble = messagesBubble ? messagesBubble->displayObject() : nullptr;
    // If the character, its picture, the bubble or the layer is lacking, the text falls back to
    // the panel instead of getting lost.
    if (!character || !object || !bubble || !bubblesPlace) {
        informer();
        return;
    }
    bubble->setVisible(true);
    messagesBubble->setClip(character->anchor);
    // Asked for again, because setting the clip may have changed which object the bubble shows.
    bubble = messagesBubble->displayObject();
    if (!bubble) return;
    // The picture sits inside the scene's art and the bubble in a layer of its own, so the point
    // goes through stage coordinates to stay right when the scene is panned or zoomed.
    const platform::Point at = bubblesPlace->globalToLocal(object->localToGlobal({0, 0}));
    bubble->setPosition(at.x, at.y);
    messagesBubble->setText(text);
    bubblesPlace->addChild(bubble);
    // Adding the layer again brings it in front of scene art that was added after it.
    scenePlace->addChild(bubblesPlace);
    std::weak_ptr<IUIDialogueBubble> weak = messagesBubble;
    // The bubble is filled and placed now and appears a tenth of a second later. It is held
    // weakly, so one that is gone by then is skipped.
    interfaceJuggler->delayedCall(
        [weak] {
            if (auto b = weak.lock()) b->showClip();
        },
        0.1);
}

void MainController::processGoBack() {
    // With a subscene open this closes it first. The second look is needed because the closing
    // runs script actions, which may leave another subscene or no scene at all.
    if (subsceneShown()) closeSubscene();
    if (!_currentSceneMovie || subsceneShown()) return;
    auto scene = _currentSceneMovie->scene();
    if (!scene) return;
    if (auto back = scene->getItemByType(C().ITEM_TYPE_GO_BACK)) {
        // The load is queued and not run here, so it waits for its turn and for any lock on the
        // queue.
        auto load = std::make_shared<Action>(C().ACTION_LOAD_SCENE);
        load->addParameter(back->target);
        addActionToQueue(load);
    }
}

void MainController::processPutItemToInventoryAction(const Action& action) {
    const std::string name = action.getParameter(0);
    // Looked up by instance name, then by id, and last taken from the action's owner when that is
    // an item. The last way lets an item's own event put it away without naming it.
    SceneItemPtr item;
    if (currentChapter) {
        if (action.paramCount() > 0) item = currentChapter->getItemByInstance(name);
        if (!item) item = currentChapter->getItemById(name);
    }
    if (!item && dynamic_cast<SceneItem*>(action.owner.idable())) item = action.owner.as<SceneItem>();
    if (!item) return;
    // Doubles are suppressed unless parameter 2 says "false".
    item->removeDuplicate = action.getParameter(2) != "false";
    // Switched off and hidden in the scene before it moves, so it cannot be tapped a second time
    // while it is already in the inventory.
    processActivateDeactivate(item->id(), false);
    processShowHide(item->id(), false);
    putItemToInventory(item, item->removeDuplicate);
}

void MainController::putItemToInventory(const SceneItemPtr& item, bool removeDuplicate) {
    if (messagesBubble) messagesBubble->hideClip();
    if (!gameCore) {
        Tracer::show("put_item_to_inventory: no game is running");
        return;
    }
    // Leaves everything as it is when the item is already held and doubles are unwanted.
    if (removeDuplicate && gameCore->inventory->getItemById(item->id())) return;
    gameCore->inventory->putItem(item);
    // Where the item starts its way into the drawer: at its picture in the scene, or at the last
    // touch when the scene shows none.
    platform::Point from = touchEndPoint;
    if (auto object = _currentSceneMovie ? _currentSceneMovie->getChildByName(item->instance) : nullptr) {
        object->setVisible(false);
        from = object->localToGlobal({0, 0});
    }
    item->visible = false;
    if (uiIngame)
        if (auto* drawer = uiIngame->uiInventory()) drawer->processPutItem(from, item);
}

// The item in the world and its picture in the view are changed separately. An item of a scene
// that is not shown changes only in the world, and its view follows when that scene is built.
void MainController::processShowHide(const std::string& itemId, bool show) {
    if (gameCore)
        if (auto item = gameCore->getItemById(itemId)) item->visible = show;
    if (_currentSceneMovie) _currentSceneMovie->showHide(itemId, show);
}

void MainController::processActivateDeactivate(const std::string& itemId, bool activate) {
    // The open chapter is searched before the whole game, so among items with the same id the
    // chapter's own is meant.
    SceneItemPtr item = currentChapter ? currentChapter->getItemById(itemId) : nullptr;
    if (!item && gameCore) item = gameCore->getItemById(itemId);
    if (item) item->setActive(activate);
    if (!_currentSceneMovie) return;
    _currentSceneMovie->activateDeactivate(itemId, activate);
    // In a hidden-object scene the list of things to find has to follow the change as well.
    if (hoSceneShown() && uiIngame)
        if (auto* list = uiIngame->uiHOMenu()) list->setItemActiveInactive(itemId);
}

// With a dialogue id the line is looked up there. Without one, or when that dialogue is unknown,
// the dialogue on the screen is used.
void MainController::enableDisableCitate(const std::string& citateId, const std::string& dialogId, bool enable) {
    const bool screenShown = uiDialog && uiDialog->visible();
    std::shared_ptr<Dialog> dialog;
    if (!dialogId.empty()) {
        if (gameCore && gameCore->gameMap->dialogs) dialog = gameCore->gameMap->dialogs->getDialogById(dialogId);
    } else if (screenShown) {
        dialog = uiDialog->dialog();
    }
    if (!dialog && screenShown) dialog = uiDialog->dialog();
    if (dialog)
        if (auto citate = dialog->getCitateById(citateId)) {
            citate->enabled = enable;
            // Marks the line for the next save, which turns it into an enable or disable action.
            citate->stateChanged = true;
        }
    if (screenShown) uiDialog->redraw();
}

void MainController::processUpdateSkinAction() {
    if (skinFactory && _workingPlace) skinFactory->applySkin(_workingPlace);
}

// ---------------------------------------------------------------------------
// Profiles

void MainController::saveVarsToActivePlayer() {
    auto player = PlayerManager::instance().activePlayer();
    auto& vars = GlobalVariables::instance();
    // An empty set of variables is not copied. The main menu clears the globals shortly after it
    // opens, and losing the focus there would otherwise wipe what the profile holds.
    if (!player || vars.itemsCount() == 0) return;
    // New variables are made instead of sharing the live ones, so the profile keeps the values of
    // this moment while the game goes on changing its own.
    GlobalVariables copy;
    for (const auto& v : vars)
        if (v) copy.addItem(std::make_shared<GameVariable>(v->id(), v->value()));
    player->variables = std::move(copy);
}

void MainController::savePlayers() {
    auto& players = PlayerManager::instance();
    // With no profiles, or none active, the file is left untouched instead of being replaced by an
    // empty one.
    if (players.playersCount() == 0 || !players.activePlayer()) return;
    pugi::xml_document doc;
    players.save(doc);
    if (!writeIfChanged(doc, PlayerManager::PLAYERS_FILE))
        Tracer::show("The players file could not be written");
}

// ---------------------------------------------------------------------------
// Steps of the start-up, the loaders, the cutscenes, the mini-games, the hints and
// the touch routing: each comes with its own part of the game.


// ---------------------------------------------------------------------------
// Start-up and the interface build

namespace {

bool isIOS() { return platform::DeviceInfo::platformName().find("iOS") != std::string::npos; }
bool isWindows() { return platform::DeviceInfo::platformName().find("Windows") != std::string::npos; }
[[maybe_unused]] bool isAndroid() { return platform::DeviceInfo::platformName().find("Android") != std::string::npos; }

std::shared_ptr<platform::anim::Movie> makeSeparateMovie(const std::shared_ptr<platform::anim::Library>& library,
                                                         const std::string& symbol,
                                                         const std::shared_ptr<platform::AnimationClock>& clock) {
    auto movie = library->createMovie(symbol);
    LibraryParser::parseMovie(movie, clock, true);
    return movie;
}

// A volume of the options file: a missing or unreadable value is 0.5, the rest 0..1.
double volumeOf(const pugi::xml_node& root, const char* name) {
    // "0.8" stays 0.8, "3" becomes 1 and "-1" becomes 0, while an absent or unreadable value gives
    // 0.5.
    const pugi::xml_attribute a = root.attribute(name);
    if (!a) return 0.5;
    const double v = qx::NumberText::parse(a.value());
    if (v != v) return 0.5;
    return std::clamp(v, 0.0, 1.0);
}

}  // namespace

// Texts come first, then the sound manager gets its store and clock, so that the first sound asked
// for finds both. Without a script a fallback is set, and readers of it find a document with no
// chapters.
void MainController::initializeCore() {
    Locale::instance().load();
    auto* assets = Root::assets();
    // The channels load their files into the start-up store and fade on the main clock.
    SoundManager::instance().useAssetStore(assets);
    SoundManager::instance().useFrameworkClock(InteractiveAbstractClass::mainJuggler);
    auto config = assets ? assets->getXml("Config") : nullptr;
    if (config) {
        CONFIG::Config::setXml(*config);
    } else {
        Tracer::show("No game script (Config) in the application folder: the game has no chapters");
        CONFIG::Config::setFallbackXml();
    }
}

// Shows the first picture and then loads the interface: 0.3 s fading in, a pause, 0.3 s fading
// out. A missing store, clock or picture leads straight to the loading of the interface, so the
// start does not hang on the splash.
void MainController::initializeUIIngame() {
    auto* assets = Root::assets();
    const auto& clock = InteractiveAbstractClass::mainJuggler;
    if (!assets || !clock) {
        loadIfc("ui_ingame");
        return;
    }
    const std::string file = Constants::EXTERNAL_STORAGE_URL + "splash1.png";
    assets->enqueue(file);
    // The queue reports its progress several times; this lets the final report count once, and the
    // copies of the callback share it.
    auto done = std::make_shared<bool>(false);
    // The clock is held weakly: the tweens and calls on it must not keep it alive.
    std::weak_ptr<platform::AnimationClock> weakClock = clock;
    // The store and the main clock outlive this controller: every step checks it is still there.
    std::weak_ptr<bool> alive = alive_;
    assets->loadQueue(
        [this, alive, weakClock, done, file](double ratio) {
            if (ratio < 1 || *done || alive.expired()) return;
            *done = true;
            auto texture = Root::assets() ? Root::assets()->getTexture("splash1") : nullptr;
            auto clock = weakClock.lock();
            if (!texture || !_workingPlace || !clock) {
                Tracer::show("The splash picture", file, "is missing: the start goes on without it");
                loadIfc("ui_ingame");
                return;
            }
            splash1 = std::make_shared<platform::Image>(texture);
            splash1->setAlpha(0);
            _workingPlace->addChild(splash1);
            auto fadeIn = clock->tween(splash1, 0.3);
            fadeIn->fadeTo(1);
            std::weak_ptr<platform::Image> weak = splash1;
            // While the picture stands still its frames have time to spare: the renderer
            // builds its draw states there instead of in the first frames of later screens.
            splash1->addEventListener(platform::Event::ENTER_FRAME, [weak](platform::Event&) {
                auto picture = weak.lock();
                auto* renderer = platform::Renderer::current();
                if (picture && renderer && picture->alpha() >= 1) renderer->warmUp(SPLASH_WARM_UP_SLICE_SECONDS);
            });
            fadeIn->onComplete = [this, alive, weakClock, weak] {
                auto clock = weakClock.lock();
                if (!clock || alive.expired()) return;
                clock->delayedCall(
                    [this, alive, weakClock, weak] {
                        auto picture = weak.lock();
                        auto clock = weakClock.lock();
                        // A tap may have ended the picture during the pause. splash1 is then empty
                        // or another object, and this step must not start a second fade-out.
                        if (alive.expired() || !picture || picture != splash1 || !clock) return;
                        auto fadeOut = clock->tween(picture, 0.3);
                        fadeOut->fadeTo(0);
                        fadeOut->onComplete = [this, alive] {
                            if (!alive.expired()) completeTween2();
                        };
                    },
                    Constants::CUSTOMER_SPLASH_DELAY);
            };
        },
        [file](const std::string& path, const std::string& reason) {
            Tracer::show("The splash picture", path, "did not load:", reason);
        });
}

// Both the planned fade-out and the one after a tap end here. The first to arrive takes the
// picture out of the field and the second finds it empty, so the interface is loaded once.
void MainController::completeTween2() {
    if (!splash1 || !splash1->visible()) return;
    auto picture = std::move(splash1);
    splash1.reset();
    picture->removeFromParent(true);
    if (auto* assets = Root::assets()) assets->removeTexture("splash1");
    loadIfc("ui_ingame");
}

void MainController::loadLibrary(const std::string& url,
                                 std::function<void(std::shared_ptr<platform::anim::Library>)> onLoaded,
                                 std::function<void(const std::string&)> onFailed) {
    // Failures are logged here for all callers; onFailed may be left empty.
    platform::anim::Library::load(
        url, 1.0f, [onLoaded](std::shared_ptr<platform::anim::Library> library) { onLoaded(std::move(library)); },
        [url, onFailed](const std::string& reason) {
            Tracer::show("The animation library", url, "could not be loaded:", reason);
            if (onFailed) onFailed(reason);
        });
}

void MainController::loadLibraryWhileCurrent(const std::string& url, const std::uint64_t& generation,
                                             std::function<void(std::shared_ptr<platform::anim::Library>)> onLoaded,
                                             std::function<void(const std::string&)> onFailed) {
    // A library that arrives for a load given up since, or after this controller is gone,
    // is let go; the generation is read only while the controller lives.
    std::weak_ptr<bool> alive = alive_;
    // The counter is copied now and compared with its live value when the answer comes: asked at 4
    // and raised to 5 since, the library is discarded. The argument is held by reference, so it
    // must be a member of this controller and not a local.
    auto current = [alive, asked = generation, &generation] { return !alive.expired() && asked == generation; };
    loadLibrary(
        url,
        [current, onLoaded](std::shared_ptr<platform::anim::Library> library) {
            if (current()) onLoaded(std::move(library));
            else if (library) library->dispose();
        },
        [current, onFailed](const std::string& reason) {
            if (current() && onFailed) onFailed(reason);
        });
}

// "ui_ingame" is read from ui_ingame.zip under the external root. Success goes on in onIfcLoaded;
// a failure ends the start there, with the reason shown on the working place.
void MainController::loadIfc(const std::string& ifcId) {
    const std::string url = Constants::EXTERNAL_STORAGE_URL + ifcId + ".zip";
    // The library arrives between frames, possibly after this controller is gone.
    std::weak_ptr<bool> alive = alive_;
    loadLibrary(
        url,
        [this, alive](std::shared_ptr<platform::anim::Library> library) {
            if (!alive.expired()) onIfcLoaded(std::move(library));
            else if (library) library->dispose();
        },
        [this, alive, url](const std::string& reason) {
            // Without the interface there is no game to show: say so on the stage.
            if (alive.expired() || !_workingPlace) return;
            platform::FontRegistry::registerMiniFont();
            startupFailure = std::make_shared<platform::TextField>(float(Constants::STAGE_WIDTH) - 200, 300.0f,
                                                                    "The game's interface " + url +
                                                                        " could not be loaded (" + reason + ").");
            startupFailure->setName("startupFailure");
            startupFailure->setHAlign(platform::HAlign::Center);
            startupFailure->setVAlign(platform::VAlign::Center);
            startupFailure->setPosition(100, float(Constants::STAGE_HEIGHT) / 2 - 150);
            _workingPlace->addChild(startupFailure);
        });
}

void MainController::onIfcLoaded(std::shared_ptr<platform::anim::Library> library) {
    // 1-2.
    EngineVars::interfaceLibrary = library;
    // The layers have to exist before the steps below, each of which hangs its widget into one of
    // them.
    configurePlaces();
    // A symbol that is missing or broken costs just its own widget. The pointer stays null, which
    // the handlers elsewhere test for.
    auto tryStep = [](const char* what, auto&& step) {
        try {
            step();
        } catch (const std::exception& e) {
            Tracer::show("Interface build:", what, "failed:", e.what());
        }
    };
    // 3-5: parsed before the library becomes the particle textures' source.
    std::shared_ptr<DisplayObjectContainer> hud;
    tryStep("mc_ingame_ui", [&] {
        hud = LibraryParser::parseGraphicsMovie(library, std::make_shared<DisplayObjectContainer>(), interfaceJuggler,
                                                "mc_ingame_ui");
        interfacePlace->addChild(hud);
    });
    tryStep("mc_splash_screen_quobos", [&] { mcSplash = makeSeparateMovie(library, "mc_splash_screen_quobos", interfaceJuggler); });
    tryStep("mc_loading_scr", [&] { loadingScreen = makeSeparateMovie(library, "mc_loading_scr", interfaceJuggler); });
    // 6.
    if (hud && makeIngame) uiIngame = makeIngame(hud);
    // 7.
    LibraryParser::stuffLibrary = library;
    // 8.
    tryStep("text_informer", [&] {
        auto informer = std::make_shared<IfcTextInformer>();
        informer->initialize(LibraryParser::parseGraphicsMovie(library, nullptr, interfaceJuggler, "text_informer"));
        textInformerPlace->addChild(informer);
        textInformer = informer;
    });
    // 9.
    tryStep("mc_dialogue_ui", [&] { initializeUIDialog(); });
    // 10.
    if (auto diary = std::dynamic_pointer_cast<UIDiary>(uiDiary)) {
        diaryPlace->addChild(diary);
        // Widgets report their closing as an event, and the controller then does what concerns the
        // rest of the game, here bringing the inventory drawer back.
        diary->addEventListener(UIDiary::ON_CLOSE, [this](platform::Event&) { handleDiaryClose(); });
    }
    // 11.
    tryStep("i_hint_msg_mc", [&] {
        auto popup = LibraryParser::parseGraphicsMovie(library, nullptr, interfaceJuggler, "i_hint_msg_mc");
        hintInformer = std::make_shared<UIHintInformer>();
        hintInformer->init(popup);
        hintInformer->hide();
        hintInformerPlace->addChild(popup);
    });
    // 12.
    if (auto tutorial = std::dynamic_pointer_cast<UITutorial>(uiTutorial)) {
        tutorialPlace->addChild(tutorial);
        tutorial->addEventListener(UITutorial::ON_CLOSE, [this](platform::Event&) { handleTutorialClose(); });
    }
    // 13.
    auto alert = [&](const char* symbol) {
        // The three windows differ in their symbol and share the message layer.
        auto a = std::make_shared<UIAlert>(symbol);
        messagesPlace->addChild(a);
        return a;
    };
    uiAlert = alert("mc_universal_alert");
    uiAlertText = alert("mc_universal_alert_text");
    uiMessageBox = alert("ui_message");
    // 14-16.
    if (auto menu = std::dynamic_pointer_cast<platform::DisplayObject>(uiMain)) mainMenuPlace->addChild(menu);
    auto options = std::make_shared<UIOptions>();
    optionsPlace->addChild(options);
    uiOptions = options;
    if (uiIngame) uiIngame->hide();
    // 17.
    if (auto init = Root::assets() ? Root::assets()->getXml("Init") : nullptr) {
        // One document feeds the shop, the intro's subtitles, the fixed variables and the
        // achievements, so these have to be in before the profiles and the intro that follow.
        Shop::instance().load(*init);
        GameMap::loadTitles(*init);
        GlobalVariables::loadFromXML(*init);
        Achievements::instance().load(*init);
    } else {
        Tracer::show("No start-up data (config/Init.xml): no shop, achievements, fixed variables or intro subtitles");
    }
    // 18.
    if (auto window = std::dynamic_pointer_cast<UIAchievementsWindow>(uiAchievements)) window->initialize(achievementsPlace);
    else if (auto shown = std::dynamic_pointer_cast<platform::DisplayObject>(uiAchievements)) shown->setVisible(false);
    // 19.
    tryStep("mc_collectibles_shop", [&] {
        auto shop = UIShopControl::instance();
        auto container = LibraryParser::parseGraphicsMovie(library, nullptr, interfaceJuggler, "mc_collectibles_shop");
        shop->initialize(container);
        shopPlace->addChild(container);
        container->setVisible(false);
        uiShopControl = shop;
    });
    // 20.
    PlayerManager::instance().loadPlayers();
    // The volumes have to be known before the intro and the menu music start.
    loadOptions();
    // 21.
    if (uiCheats) {
        uiCheats->init();
        if (auto& button = UICheat::btnShow) {
            button->setPosition(100, 0);
            if (UICheat::openerShown(platform::DeviceInfo::platformName(), Constants::CHEATS)) {
                button->setVisible(true);
                _workingPlace->addChild(button);
            }
        }
    }
    // 22-23.
    if (skinFactory) skinFactory->applySkin(_workingPlace);
    if (uiMain) {
        // The menu is built now but stays invisible until the intro has ended and handleVideoEnd
        // shows it.
        uiMain->show();
        uiMain->setVisible(false);
    }
    // 24.
    if (mcSplash) {
        _workingPlace->addChild(mcSplash);
        mcSplash->addEventListener(platform::anim::Movie::LAST_FRAME,
                                   [this](platform::Event&) {
                                       // The first last frame ends the splash; the movie is gone after it.
                                       if (mcSplash) handleSplashLastFrameReached();
                                   });
    } else {
        // Without a splash the start goes straight on to the intro.
        handleSplashLastFrameReached();
    }
}

void MainController::initializeUIDialog() {
    auto dialog = std::make_shared<UIDialog>();
    dialog->initialize(LibraryParser::parseGraphicsMovie(EngineVars::interfaceLibrary,
                                                         std::make_shared<DisplayObjectContainer>(), interfaceJuggler,
                                                         "mc_dialogue_ui"));
    dialogsPlace->addChild(dialog);
    dialog->hide();
    uiDialog = dialog;
}

void MainController::handleSplashLastFrameReached() {
    // Moving the pointer out empties the field, so a further last-frame notice finds no splash and
    // does not start the intro again.
    if (auto splash = std::move(mcSplash)) {
        mcSplash.reset();
        splash->setVisible(false);
        splash->removeFromParent(true);
    }
    // Hidden for the length of the intro; handleVideoEnd brings it back.
    interfacePlace->setVisible(false);
    processLoadCutscene("intro.flv", "intro", "mc_video_frame_default");
}

// Takes the cover away but keeps the movie, the image and the texture for the next load. Calling
// it with nothing shown does no harm, since it looks for a parent first.
void MainController::hideLoadingScreen() {
    if (loadingImage && loadingImage->parent()) {
        loadingImage->removeFromParent();
        if (loadingTexture) loadingTexture->clear();
    }
    if (loadingScreen && loadingScreen->parent()) loadingScreen->removeFromParent();
}

void MainController::handleDiaryClose() {
    // In a hidden-object scene the drawer stays away, because the list of things to find is in use
    // there.
    if (!uiIngame || uiIngame->state() == "UI_INGAME_STATE_HO") return;
    if (auto* drawer = uiIngame->uiInventory()) drawer->show();
}

// Counterpart of the lock taken in processShowTutorial.
void MainController::handleTutorialClose() { Locker::unlockActions(); }

void MainController::showMainMenu() {
    emptyAnimationPlace();
    interfacePlace->setVisible(true);
    // Saves while scene, queue and inventory are still in place; the steps below take them down.
    if (_currentSceneMovie || _currentMinigame) saveGame();
    if (messagesBubble) messagesBubble->hideClip();
    if (uiIngame) uiIngame->hide();
    {
        auto* soundManager = &SoundManager::instance();
        soundManager->stopAllSounds();
        soundManager->playSoundWithFileName("chapter", C().MUSIC_MAIN, "music", EngineVars::musicVolume());
    }
    // From the inside out: the subscene hands the current place back to its scene before that one
    // closes. The mini-game ends without its completion event, because it was not finished.
    closeSubscene();
    closeCurrentScene();
    closeMinigame(false);
    // The global variables are cleared here, a tenth of a second after the save above has copied
    // them into the profile.
    interfaceJuggler->delayedCall(
        [this] {
            if (uiMain) {
                uiMain->setVisible(true);
                uiMain->show();
                if (auto menu = std::dynamic_pointer_cast<platform::DisplayObject>(uiMain)) mainMenuPlace->addChild(menu);
            }
            mainMenuPlace->setVisible(true);
            GlobalVariables::instance().clear();
        },
        0.1);
}

// ---------------------------------------------------------------------------
// Cutscenes

void MainController::processLoadCutscene(const std::string& fileName, const std::string& titlesId,
                                         const std::string& className) {
    {
        auto* soundManager = &SoundManager::instance();
        // The chapter's music is muted and not stopped, so the end of the film only has to raise
        // its volume again. Voice and scene sound end for good.
        soundManager->setVolume("chapter", 0);
        soundManager->stopSound("vo");
        soundManager->stopSound("scene");
    }
    closeSubscene();
    // After the subscene has closed this is the full scene, the one to load again when the film is
    // over.
    if (_currentSceneMovie)
        if (auto scene = _currentSceneMovie->scene()) savedScene = scene->id();
    closeCurrentScene();
    // The queue stays locked through the film, so actions that follow the cutscene in the script
    // run after it.
    Locker::lockActions();
    auto titles = GameMap::getSubtitlesSetById(titlesId);
    auto player = std::make_shared<VideoPlayer>();
    videoplayer = player;
    player->addEventListener(VideoPlayer::ON_VIDEO_END, [this](platform::Event&) { handleVideoEnd(); });
    if (Utils::isPlainAssetName(fileName)) {
        player->playVideo(fileName, titles, className);
    } else {
        // A name that would leave the video folder plays nothing: the cutscene ends at once.
        Tracer::show("load_cutscene_movie: refused, not a plain file name:", fileName);
        // Delayed by zero seconds so that the end is reported on the next pass of the clock, when
        // the player has been added and the state below is set.
        interfaceJuggler->delayedCall(
            [weak = std::weak_ptr<VideoPlayer>(player)] {
                if (auto p = weak.lock()) {
                    platform::Event e(VideoPlayer::ON_VIDEO_END);
                    p->dispatchEvent(e);
                    p->removeFromParent(true);
                }
            },
            0);
    }
    if (_workingPlace) _workingPlace->addChild(player);
    // Remembered so that an interface the script had hidden before the film stays hidden after it.
    ingameWasVisibleBeforeCS = uiIngame ? uiIngame->visible() : false;
    if (uiIngame) uiIngame->hide();
    hideLoadingScreen();
}

void MainController::handleVideoEnd() {
    // The notice comes from inside the player's own dispatch. Waiting a moment lets that dispatch
    // finish before the player is released here.
    interfaceJuggler->delayedCall(
        [this] {
            if (ingameWasVisibleBeforeCS && uiIngame) uiIngame->show();
            videoplayer.reset();
            {
        auto* soundManager = &SoundManager::instance();
                soundManager->stopSound("vo");
                soundManager->removeSound("vo");
            }
            // The first film of the run is the intro. It leads to the menu, and to the window for
            // a new profile when there is none, instead of back to a scene.
            if (introPlaying) {
                interfaceJuggler->delayedCall(
                    [this] {
                        auto* soundManager = &SoundManager::instance();
                        soundManager->stopSound("vo");
                        soundManager->removeSound("vo");
                    },
                    1);
                interfacePlace->setVisible(true);
                introPlaying = false;
                SoundManager::instance().playSoundWithFileName("chapter", C().MUSIC_MAIN, "music", EngineVars::musicVolume());
                if (PlayerManager::instance().playersCount() == 0 && uiMain) uiMain->showNewPlayerWindow();
                if (uiMain) uiMain->setVisible(true);
                Utils::clear_memory();
                return;
            }
            SoundManager::instance().setVolume("chapter", EngineVars::musicVolume());
            // Loading the scene locks the queue itself and clears all locks when it is done, so
            // the film's lock needs no release on this way.
            if (!savedScene.empty()) {
                processLoadScene(savedScene);
            } else {
                // Nothing to return to: the queue must not stay locked on an empty stage.
                Locker::unlockActions();
                if (currentChapter && currentChapter->scenesCount() > 0 && currentChapter->getScene(0)) {
                    processLoadScene(currentChapter->getScene(0)->id());
                } else {
                    Tracer::show("A cutscene ended with no scene to return to: the main menu shows");
                    showMainMenu();
                }
            }
            Utils::clear_memory();
        },
        0.1);
}

// ---------------------------------------------------------------------------
// Options and players files

void MainController::loadOptions() {
    // The defaults go in first; a missing file keeps them silently and an unreadable one with a
    // note in the log.
    EngineVars::musicVolume(0.5);
    Variables::soundVolume = 0.5;
    EngineVars::voVolume = 0.5;
    if (!ExternalUtils::fileExists(OPTIONS_FILE)) return;
    pugi::xml_document doc;
    if (ExternalUtils::readXml(OPTIONS_FILE, doc) != ExternalUtils::ReadResult::Ok) {
        Tracer::show("The options file could not be read: the volumes stay at 0.5");
        return;
    }
    const pugi::xml_node root = doc.document_element();
    EngineVars::musicVolume(volumeOf(root, "musicVolume"));
    Variables::soundVolume = volumeOf(root, "soundVolume");
    EngineVars::voVolume = volumeOf(root, "voVolume");
}

// Numbers are written by the same text class that reads them back. The file is touched only when
// its content would differ.
void MainController::saveOptions() {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("data");
    root.append_attribute("musicVolume").set_value(qx::NumberText::format(EngineVars::musicVolume()).c_str());
    root.append_attribute("soundVolume").set_value(qx::NumberText::format(Variables::soundVolume).c_str());
    root.append_attribute("voVolume").set_value(qx::NumberText::format(EngineVars::voVolume).c_str());
    if (!writeIfChanged(doc, OPTIONS_FILE)) Tracer::show("The options file could not be written");
}

// ---------------------------------------------------------------------------
// Life cycle, keys and touches

void MainController::handleAppExit() { saveGame(); }

void MainController::handleAppDeactivate() {
    // Every step is guarded: losing the focus must not stop on a failure.
    auto guarded = [](const char* what, auto&& step) {
        try {
            step();
        } catch (const std::exception& e) {
            Tracer::show("Losing the focus:", what, "failed:", e.what());
        }
    };
    guarded("the idle mode", [] { platform::DeviceInfo::allowSleep(); });
    guarded("the players file", [this] {
        // The variables go into the profile first, so that the players file written next already
        // holds them.
        saveVarsToActivePlayer();
        savePlayers();
    });
    guarded("the sound", [this] {
        auto* soundManager = &SoundManager::instance();
        // The position of each channel is kept so that processAppActivate can go on from there.
        chapterSoundPos = soundManager->pauseSound("chapter");
        voSoundPos = soundManager->pauseSound("vo");
        sceneSoundPos = soundManager->pauseSound("scene");
    });
    if (videoplayer) videoplayer->pause();
    // In the menu there is no running game to write, so only the options are saved. Otherwise
    // saveGame does it all, since it writes the players and the options file as well.
    const bool menu = uiMain && uiMain->visible();
    if (!menu) {
        guarded("the game save", [this] { saveGame(); });
    } else {
        guarded("the options file", [this] { saveOptions(); });
        if (isIOS()) guarded("the players file", [this] { savePlayers(); });
    }
}

void MainController::handleAppActivate() {
    if (!isIOS()) {
        processAppActivate();
        return;
    }
    // On this platform the return is handled after a delay measured in real time. The timer is
    // given to the runtime, and a new one replaces the last.
    activateTimer = std::make_shared<platform::RealTimer>(IOS_ACTIVATE_DELAY_MS, 1);
    activateTimer->addEventListener(platform::Timer::TIMER, [this](platform::Event&) { processAppActivate(); });
    activateTimer->start();
    platform::AppRuntime::instance().addRealTimer(activateTimer);
}

void MainController::processAppActivate() {
    if (videoplayer) videoplayer->resume();
    {
        auto* soundManager = &SoundManager::instance();
        // The music goes on only when there is something it belongs to, an open chapter or the
        // visible menu.
        if (currentChapter || (uiMain && uiMain->visible()))
            soundManager->resumeSound("chapter", chapterSoundPos, EngineVars::musicVolume());
        soundManager->resumeSound("vo", voSoundPos, EngineVars::voVolume);
        if (_currentSceneMovie) soundManager->resumeSound("scene", sceneSoundPos, EngineVars::musicVolume());
    }
    if (!isIOS() && !isWindows()) platform::DeviceInfo::keepAwake();
}

void MainController::handleKeyboardEvent(platform::KeyboardEvent& e) {
    // Letters typed into a name are no developer keys.
    if (platform::TextInput::focused() && e.keyCode() != platform::Keyboard::BACK) return;
    switch (e.keyCode()) {
        case 83: saveGame(); return;
        case 32:
            if (hoSceneShown())
                if (auto* ho = dynamic_cast<HOScene*>(_currentSceneMovie->scene().get())) ho->forceHODone();
            return;
        case 72: EventManager::instance().fireActionWithType(C().ACTION_USE_HINT); return;
        case platform::Keyboard::BACK: break;
        case platform::Keyboard::HOME:
            SoundManager::instance().stopAllSounds();
            return;
        default: return;
    }
    // From here on the press belongs to the game and the system's own reaction to it is
    // suppressed, even when nothing below is open.
    e.preventDefault();
    e.stopPropagation();
    if (!scenePlace) return;
    // An open alert wants its own answer, so the back key does not close what lies under it.
    if (uiAlert && uiAlert->isVisible()) return;
    const double now = Time::instance().getMilliseconds();
    // A second press that follows too quickly is ignored; otherwise one long press could close
    // several windows in a row.
    if (now - lastBackTouchTime < BACK_DEBOUNCE_MS) return;
    lastBackTouchTime = now;

    // What follows is a ladder from the topmost window down. With one exception the first thing
    // found open is closed and ends the press, so a new window has to be put in at the height
    // where it lies.
    const bool menu = uiMain && uiMain->visible();
    auto shown = [](IUIWindow* w) { return w && w->visible(); };
    if (menu && shown(uiMain->uiNewPlayer())) {
        // Without any profile the window stays, because the game needs one to go on.
        if (PlayerManager::instance().playersCount() > 0) uiMain->uiNewPlayer()->hide();
        return;
    }
    if (menu && uiMain->uiPlayers() && uiMain->uiPlayers()->visible()) {
        uiMain->uiPlayers()->hide();
        return;
    }
    if (menu && shown(uiOptions.get())) {
        uiOptions->hide();
        return;
    }
    if (uiMain)
        if (auto credits = uiMain->mcCredits(); credits && credits->visible()) {
            AnimationManager::animateUIWindowHideWithFade(credits);
            return;
        }
    if (shown(uiAchievements.get())) {
        uiAchievements->hide();
        return;
    }
    if (shown(uiShopControl.get())) {
        uiShopControl->hide();
        return;
    }
    // The exit question does not end the press: a difficulty screen under it closes too.
    if (menu && uiAlert) uiAlert->show(_workingPlace, translate("IALERT_EXIT"), 1, [this] { exitGame(); });
    if (uiMain && uiMain->isDifficultyVisible()) {
        uiMain->hideDifficulty();
        return;
    }
    if (uiDiary && uiDiary->visible()) {
        uiDiary->hide();
        return;
    }
    if (shown(uiOptions.get())) {
        uiOptions->hide();
        return;
    }
    // Nothing was open over the scene or the mini-game, so the back key brings up the options.
    if ((_currentSceneMovie || _currentMinigame) && uiOptions) uiOptions->show();
}

// Each file is tried by itself, so that a failed write neither keeps the other from being written
// nor the program from ending.
void MainController::exitGame() {
    try {
        saveOptions();
    } catch (const std::exception& e) {
        Tracer::show("Exit: the options file could not be written:", e.what());
    }
    try {
        auto& players = PlayerManager::instance();
        if (players.playersCount() > 0 && players.activePlayer() && !players.writePlayersFile())
            Tracer::show("Exit: the players file could not be written");
    } catch (const std::exception& e) {
        Tracer::show("Exit: the players file could not be written:", e.what());
    }
    if (exitApplication) exitApplication(0);
}

// Spreads one touch over the game: to an open subscene first, then, when a finger is lifted, to
// the splash screens, a dragged item and the open messages, and last to the frame, scene and
// interface.
void MainController::handleStageTouch(platform::TouchEvent& e) {
    const bool subscene = _currentSceneMovie && _currentSceneMovie->scene() &&
                          _currentSceneMovie->scene()->type == C().SCENE_TYPE_SUBSCENE;
    // Only touches on the frame: a tap on the HUD over the subscene is not the subscene's.
    if (subscene && uiSubscene && uiSubscene->uiMovie && e.interactsWith(uiSubscene->uiMovie.get()))
        _currentSceneMovie->handleSceneTouch(e);
    if (const platform::Touch* ended = e.firstTouch(platform::TouchPhase::ENDED)) {
        // Every lifted finger locks touches for 0.2 s, so a quick double tap counts once.
        Locker::lockTouchForTime(0.2);
        if (splash1) {
            if (const auto& clock = InteractiveAbstractClass::mainJuggler) {
                // A tap shortens the splash. This second fade ends in the same completeTween2 as
                // the planned one, which copes with being reached twice.
                auto fade = clock->tween(splash1, 0.3);
                fade->fadeTo(0);
                fade->onComplete = [this, alive = std::weak_ptr<bool>(alive_)] {
                    if (!alive.expired()) completeTween2();
                };
            } else {
                completeTween2();
            }
            return;
        }
        if (mcSplash && mcSplash->visible()) {
            // Jumping ahead can bring the last frame, whose handler empties mcSplash, before the
            // call returns. The local pointer keeps the movie alive through it, and the field is
            // tested again afterwards.
            auto splash = mcSplash;
            splash->goToAndPlay(splash->numFrames() - 1);
            if (mcSplash) mcSplash->setVisible(false);
            return;
        }
        // Kept for putItemToInventory, as the starting point of an item that has no picture in the
        // scene.
        touchEndPoint = {ended->globalX, ended->globalY};
        IUIInventory* drawer = uiIngame ? uiIngame->uiInventory() : nullptr;
        if (drawer && drawer->draggingItem()) {
            // Letting go of a dragged item first tries it on whatever lies under the finger.
            // Returning it to the drawer comes 0.01 s later, so that the attempt sees the item
            // still in hand.
            if (_currentSceneMovie) _currentSceneMovie->doIntercation(touchEndPoint);
            interfaceJuggler->delayedCall(
                [this] {
                    if (uiIngame)
                        if (auto* d = uiIngame->uiInventory()) d->putItemBack(true);
                },
                0.01);
        }
        if (textInformer) {
            // A tap also puts away the messages that are open.
            textInformer->hide();
            if (messagesBubble) messagesBubble->hideClip();
            if (hintInformer) hintInformer->hide();
        }
    }
    if (uiSubscene && uiSubscene->uiMovie && uiSubscene->uiMovie->visible()) uiSubscene->handleTouch(e);
    if (uiTutorial && uiTutorial->onStage()) {
        if (_currentSceneMovie) _currentSceneMovie->handleSceneTouch(e);
        if (uiIngame) {
            if (auto* drawer = uiIngame->uiInventory(); drawer && drawer->visible()) drawer->handleTouch(e);
            if (auto* hint = uiIngame->uiHintControl()) hint->handleTouch(e);
            uiIngame->handleTouch(e);
        }
    }
}

// ---------------------------------------------------------------------------
// Chapters, new games, scene and subscene loads

namespace {
const char* const DEFAULT_FRAME = "mc_subscene_bg_universal";
const char* const STATE_QUEST = "UI_INGAME_STATE_QUEST";
const char* const STATE_HO = "UI_INGAME_STATE_HO";
const char* const EXTRA_SAVE_CHAPTER = "chapter_doc";
const char* const LOAD_FAILED_TEXT = "MESSAGE_PLACE_NOT_LOADED";
// An extra save after a scene load needs more than 10 s since the save at the chapter's start and
// more than 15 s since the last such extra one.
constexpr double EXTRA_SAVE_AFTER_CHAPTER_MS = 10000;
constexpr double EXTRA_SAVE_AFTER_SCENE_MS = 15000;
const char* const CHEAT_SEPARATOR_PICTURE =
    "  /\\_/\\\n ( o.o )\n  > ^ <";

// Gives null for a null view and for any other kind of view, so callers test the result.
std::shared_ptr<SceneMovie> asView(const std::shared_ptr<ISceneMovie>& view) {
    return std::dynamic_pointer_cast<SceneMovie>(view);
}
}  // namespace

// Takes the old place down and makes the chapter current, then loads its scene. An empty or
// unknown scene id means the chapter's first scene. With doLoadScene false it stops before the
// load, which is how a save made inside a mini-game is restored.
void MainController::openChapter(const std::string& chapterId, const std::string& sceneId, bool doLoadScene) {
    if (!gameCore) {
        Tracer::show("openChapter", chapterId, ": no game is running");
        return;
    }
    auto& map = *gameCore->gameMap;
    auto find = [&] { return chapterId == "0" ? map.getChapter(0) : map.getChapterById(chapterId); };
    ChapterPtr chapter = find();
    if (!chapter) {
        map.loadFromXMLAndConfigure(chapterId);
        chapter = find();
    }
    // Checked before anything is taken down: a chapter the script lacks changes nothing.
    if (!chapter) {
        failLoad("the game script has no chapter " + chapterId);
        return;
    }
    // 1-3.
    for (const char* channel : {"chapter", "vo", "scene"}) SoundManager::instance().stopSound(channel);
    // The buttons are rebuilt per chapter below, so those of the last chapter have to go first.
    if (uiCheats) uiCheats->removeAllDynamicButtons();
    closeSubscene();
    closeCurrentScene();
    // 4-5.
    currentChapter = chapter;
    // Stays set until the first scene has been built. onLibrarySceneLoaded then opens the chapter
    // proper, behind the scene's own opening event.
    chapterOpening = true;
    map.setCurrentChapter(currentChapter);
    // 6.
    if (uiCheats) {
        const auto& c = C();
        for (int i = 0; i < chapter->scenesCount(); ++i) {
            auto scene = chapter->getScene(i);
            // Subscenes get no button, since they can only open over the scene they belong to.
            if (!scene || scene->type == c.SCENE_TYPE_SUBSCENE) continue;
            auto load = std::make_shared<Action>(c.ACTION_LOAD_SCENE);
            load->addParameter(scene->id());
            uiCheats->addButton(translate(scene->name), load);
        }
        auto separator = std::make_shared<Action>(c.ACTION_SHOW_MESSAGEBOX);
        separator->addParameter(CHEAT_SEPARATOR_PICTURE);
        separator->addParameter("0.7");
        uiCheats->addButton("_______________________", separator);
        uiCheats->addButton("complete HO", c.ACTION_COMPLETE_HO);
        for (int i = 0; i < map.minigamesCount(); ++i) {
            auto game = map.getMinigame(i);
            if (!game) continue;
            auto open = std::make_shared<Action>(c.ACTION_OPEN_MINIGAME);
            open->addParameter(game->id());
            uiCheats->addButton(game->id(), open);
        }
        uiCheats->addButton("show interface", c.ACTION_SHOW_INTERFACE);
    }
    // 7.
    if (!doLoadScene) return;
    ScenePtr scene = sceneId.empty() ? nullptr : chapter->getSceneById(sceneId);
    if (!scene) scene = chapter->getScene(0);
    if (!scene) {
        failLoad("the chapter " + chapter->id() + " has no scene");
        return;
    }
    // Set before the load begins, because processActions stops as soon as it is not null; nothing
    // runs between here and the lock taken by loadScene.
    loadingScene = scene;
    loadScene(scene->id());
}

// Clears what the last game left in shared places, such as queue, diary pages, achievements,
// variables, sounds and drawer, before the new world is made. Something new that is kept between
// scenes has to be reset here too.
void MainController::startNewGame() {
    // The old game's queue and waiting actions must not run in the new one.
    forgetQueuedActions();
    // 1-2.
    Diary::currentPage = 0;
    Diary::lastPage = 0;
    // The achievements go from the profile as well as from the shared list, because giving one
    // writes to both.
    if (auto player = PlayerManager::instance().activePlayer()) player->achievements.clear();
    Achievements::instance().resetAll();
    // 3-5.
    GlobalVariables::loadFromXML(GlobalVariables::xml_list);
    SoundManager::reset();
    if (skinFactory && _workingPlace) skinFactory->applySkin(_workingPlace);
    if (uiIngame)
        if (auto* drawer = uiIngame->uiInventory()) drawer->clear();
    EngineVars::shownTexts.clear();
    // 6-7.
    GameMap::partitialLoad = true;
    // The new world replaces the old one, and the diary window is pointed to the new diary right
    // after, since it would otherwise go on showing the old one.
    gameCore = std::make_shared<GameCore>();
    if (uiDiary) uiDiary->initWithDiary(gameCore->gameMap->diary);
    // Copies the fresh variables over those the profile kept from the last game.
    saveVarsToActivePlayer();
    // 8.
    if (startingChapterId.empty()) startingChapterId = "0";
    // Both ids are normally empty and mean the first scene of the first chapter. After an unusable
    // save they name the chapter from which to start again.
    openChapter(startingChapterId, startingSceneId);
    // 9.
    updateHintTimeout();
}

void MainController::processLoadScene(const std::string& sceneId) {
    if (scroller) scroller->reset();
    loadScene(sceneId);
}

// The way of a load: covering the old scene, then handleLoadingSceneAnimationsDone takes it down
// and asks for the library, then onLibrarySceneLoaded builds the new one. Trouble on the way goes
// to failLoad. Asking for the scene already shown ends early and loads nothing.
void MainController::loadScene(const std::string& sceneId) {
    // 1.
    SoundManager::instance().stopSound("scene");
    emptyAnimationPlace();
    // Done before the early return below, so even a load of the same scene ends any zoom.
    if (scroller) {
        scroller->setUserInputEnabled(false);
        scroller->reset();
    }
    // 2. With a subscene open the view is the subscene's: its parent reloads in full.
    if (_currentSceneMovie)
        if (auto shown = _currentSceneMovie->scene(); shown && shown->id() == sceneId) return;
    // Checked before the scene is covered: a load that cannot finish never starts.
    if (!Utils::isPlainAssetName(sceneId)) {
        failLoad("load_scene: refused, not a plain scene name: " + sceneId);
        return;
    }
    if (!gameCore || !gameCore->getSceneById(sceneId)) {
        failLoad("load_scene: the game script has no scene " + sceneId);
        return;
    }
    // A game still covering or loading, asked for by the same event, waits for this load
    // and opens over its scene (either order in the event means the game on top).
    if (minigameOpening_ && !currentGame_) {
        // The request is kept by name and the half-opened game is given up; onLibrarySceneLoaded
        // opens it again from this field.
        pendingMinigame_ = openingMinigame_;
        closeMinigame(false);
    }
    // 3-5.
    stopDelayedTweens();
    Locker::lockActions();
    // Tells releaseLoadLock that one of the locks is this load's own, so that it is given back
    // once.
    loadLockHeld_ = true;
    // The way back if the load fails after the old scene has gone. It is empty when no scene is
    // shown, and a failure then ends in the main menu.
    sceneBeforeLoad_ = _currentSceneMovie && _currentSceneMovie->scene() ? savedScene : std::string();
    // Each load gets a number. If load 5 is asked for while 4 is still covering, the callback of 4
    // sees the higher number and does nothing.
    const std::uint64_t load = ++loadGeneration_;
    showLoadingScreen([this, sceneId, load] {
        if (load == loadGeneration_) handleLoadingSceneAnimationsDone(sceneId);
    });
}

// Covers the place and calls back when it is hidden. Before the layers exist there is nothing to
// cover, so the callback runs at once.
void MainController::showLoadingScreen(std::function<void()> callback) {
    closeSubscene();
    if (uiIngame) uiIngame->hide();
    if (!scenePlace) {
        if (callback) callback();
        return;
    }
    // One snapshot texture for the run, drawn again at every load.
    if (!loadingTexture) {
        loadingTexture = std::make_shared<platform::RenderTexture>(float(Constants::STAGE_WIDTH),
                                                                   float(Constants::STAGE_HEIGHT));
        loadingImage = std::make_shared<platform::Image>(loadingTexture->texture());
        loadingImage->setName("loadingImage");
        // Its full-stage target is made now: the first loading screen comes from the menu
        // and draws no snapshot, and the first one that does would pay several
        // milliseconds for the target on top of drawing the scene into it.
        loadingTexture->clear();
    }
    // A still picture of the old scene is put under the loading movie, so the scene can be taken
    // apart while the cover is still moving. Coming from the menu there is no scene and no
    // picture.
    if (auto view = asView(_currentSceneMovie); view && view->movie()) {
        loadingTexture->clear();
        loadingTexture->draw(*view->movie());
        scenePlace->addChild(loadingImage);
    }
    // The snapshot stays opaque under the fading movie while the old scene goes.
    if (loadingScreen) {
        scenePlace->addChild(loadingScreen);
        loadingScreen->goToAndPlay(0);
    }
    AnimationManager::animateShowLoadingScreen(loadingScreen, std::move(callback));
}

void MainController::handleLoadingSceneAnimationsDone(const std::string& sceneId) {
    // 1-2.
    if (scroller) scroller->reset();
    if (messagesBubble) messagesBubble->hideClip();
    if (textInformer) textInformer->hide();
    loadingScene = gameCore ? gameCore->getSceneById(sceneId) : nullptr;
    if (!loadingScene) {
        failLoad("load_scene: the scene " + sceneId + " went away during the load");
        return;
    }
    // 3-5. Players pan and zoom only in hidden-object scenes.
    if (scroller) scroller->setUserInputEnabled(false);
    if (uiIngame) uiIngame->setState(STATE_QUEST);
    // From here on this is the scene that saves record and that films, mini-games and failed loads
    // return to.
    savedScene = loadingScene->id();
    if (loadingScene->type == C().SCENE_TYPE_HIDDENOBJECT) {
        EngineVars::hoDone = false;
        if (scroller) scroller->setUserInputEnabled(true);
        if (uiIngame) uiIngame->setState(STATE_HO);
    }
    // 6-7. The library is named by the scene id, never by the scene's source.
    unloadSubscenes();
    // Runs under the cover. It releases the old library and its sounds before the new library is
    // requested, so the two are not held at the same time.
    if (_currentSceneMovie) closeCurrentScene();
    // The answer counts only while no newer load or failure has raised the counter.
    loadLibraryWhileCurrent(
        Constants::EXTERNAL_STORAGE_URL + sceneId + ".zip", loadGeneration_,
        [this](std::shared_ptr<platform::anim::Library> library) { onLibrarySceneLoaded(std::move(library)); },
        [this, sceneId](const std::string& reason) {
            failLoad("the library of the scene " + sceneId + " failed: " + reason);
        });
}

// Turns the loaded library into the current scene. The order is delicate: the view must be current
// before the scene opens, the opening events queue while loadingScene still holds the queue back,
// and the locks are cleared near the end so that they run after all is in place.
void MainController::onLibrarySceneLoaded(std::shared_ptr<platform::anim::Library> library) {
    // 1-2.
    hideLoadingScreen();
    std::shared_ptr<DisplayObjectContainer> art;
    // Parsed before the view is made, so a library without usable art leaves no half-built scene
    // behind and goes back by way of failLoad.
    try {
        art = LibraryParser::parseGraphicsMovie(library, std::make_shared<DisplayObjectContainer>(), sceneJuggler);
    } catch (const std::exception& e) {
        if (library) library->dispose();
        failLoad(std::string("the scene library has no usable mc_graphics: ") + e.what());
        return;
    }
    ScenePtr scene = loadingScene;
    // 3-4.
    auto view = std::make_shared<SceneMovie>();
    view->setMovie(art);
    view->setScene(scene);
    // Made current before initialize runs, so anything the setup asks of the current scene already
    // means this one.
    setCurrentSceneMovie(view);
    view->initialize();
    // Kept until closeCurrentScene disposes it; the art and the subscenes' contents are drawn from
    // it.
    sceneLibrary = library;
    scenePlace->addChild(art);
    // 5-7.
    if (uiIngame) {
        uiIngame->showHideGoBack(scene->getItemByType(C().ITEM_TYPE_GO_BACK) != nullptr);
        // Honours a hide-interface action given before the load.
        if (Variables::interfaceVisible) uiIngame->show();
    }
    releaseLoadLock();
    // 8-9. The scene's "on_open" queues now and runs after loadingScene clears; the
    // chapter's queues behind it.
    gameCore->openScene(scene);
    bool chapterSaveDue = false;
    // True for the first scene after openChapter. The flag is cleared here, so later scenes of the
    // chapter do not open the chapter again.
    if (chapterOpening) {
        chapterSaveDue = true;
        chapterOpening = false;
        // After a load the restored hint stays: the chapter is not new.
        gameCore->openChapter(currentChapter, !std::exchange(chapterFromSave_, false));
        if (currentChapter)
            SoundManager::instance().playSoundWithFileName("chapter", currentChapter->soundId, "music",
                                                           EngineVars::musicVolume());
    }
    // 10.
    if (scene->type == C().SCENE_TYPE_HIDDENOBJECT) {
        if (auto ho = std::dynamic_pointer_cast<HOScene>(scene)) ho->prepareForHO();
        if (uiIngame)
            if (auto* list = uiIngame->uiHOMenu()) {
                list->setSceneMovie(view);
                // The list is drawn a little later, once the scene has settled; both pointers are
                // looked up again then.
                interfaceJuggler->delayedCall(
                    [this] {
                        if (uiIngame)
                            if (auto* l = uiIngame->uiHOMenu()) l->draw();
                    },
                    0.2);
            }
        // A hidden-object scene cannot be played without its list, so the interface comes back
        // even if the script had hidden it.
        Variables::interfaceVisible = true;
        if (uiIngame) uiIngame->show();
    }
    // 11-14.
    loadingScene = nullptr;
    if (uiIngame) uiIngame->setLocationName(translate(scene->name));
    if (!scene->soundId.empty())
        SoundManager::instance().playSoundWithFileName("scene", scene->soundId, "music", EngineVars::musicVolume(), -1);
    // Clears all locks and not just the load's own: those of a film that led here, of delayed
    // actions that were called off, and the touch locks.
    Locker::resetActionLocks();
    Locker::resetTouchLocks();
    sceneBeforeLoad_.clear();
    // 15-17.
    const double now = Time::instance().getMilliseconds();
    // Entering a chapter is saved once its first scene stands. The time is kept for the distance
    // to the extra save below.
    if (chapterSaveDue) {
        saveGame();
        chapterSaveTime = now;
    }
    updateHintTimeout();
    if (currentChapter && currentChapter->id() == EXTRA_SAVE_CHAPTER &&
        now - chapterSaveTime > EXTRA_SAVE_AFTER_CHAPTER_MS && now - sceneSaveTime > EXTRA_SAVE_AFTER_SCENE_MS) {
        saveGame();
        sceneSaveTime = now;
    }
    // A game that waited for this load opens over the scene now shown.
    if (!pendingMinigame_.empty()) processOpenMinigameAction(std::exchange(pendingMinigame_, std::string()));
}

void MainController::releaseLoadLock() {
    // Calling it twice is harmless: the flag makes sure that only the load's own lock is given
    // back and nobody else's.
    if (!loadLockHeld_) return;
    loadLockHeld_ = false;
    Locker::unlockActions();
}

// The one end of all failed scene loads. If the old scene is still there it simply stays; if it
// was already taken down it is loaded again, and failing that too the main menu opens with a
// notice.
void MainController::failLoad(const std::string& why) {
    Tracer::show("The place could not be loaded:", why);
    hideLoadingScreen();
    loadingScene = nullptr;
    releaseLoadLock();
    // Raising the counter also voids any answer still under way for the load given up.
    ++loadGeneration_;
    if (_currentSceneMovie) {
        // The place shown stays; a game that waited for the load opens over it.
        if (!pendingMinigame_.empty()) processOpenMinigameAction(std::exchange(pendingMinigame_, std::string()));
        return;
    }
    // The switch-over has already taken the old scene down: go back to it.
    const std::string back = std::exchange(sceneBeforeLoad_, std::string());
    // A second failure there finds no scene shown and ends at the main menu.
    if (!back.empty() && gameCore && gameCore->getSceneById(back)) {
        // The way back was emptied by the exchange above and no scene is shown now, so a second
        // failure cannot come here again and loop.
        loadScene(back);
        return;
    }
    pendingMinigame_.clear();
    showMainMenu();
    if (uiAlert) uiAlert->show(mainMenuPlace, translate(LOAD_FAILED_TEXT), 1);
}

void MainController::closeCurrentScene() {
    // 1. Even with no scene shown.
    for (const auto& id : loadedSounds) {
        EngineVars::soundAssets->removeSound(id);
        SoundManager::instance().removeSound(id);
    }
    loadedSounds.clear();
    // The cached subscene views hold art of this scene's library; they cannot outlive it
    // (the main menu and a mini-game close the scene without loading another).
    unloadSubscenes();
    if (!_currentSceneMovie) return;
    // 3.
    if (auto view = asView(_currentSceneMovie)) view->unload();
    // Everything that waits or moves on the scene clock goes before the library, because the
    // tweens work on its art.
    sceneJuggler->purge();
    AnimationManager::purge();
    if (sceneLibrary) sceneLibrary->dispose();
    sceneLibrary.reset();
    // After this the controller has no place at all. Callers go on to load another one or to show
    // the menu.
    setCurrentSceneMovie(nullptr);
    Utils::clear_memory();
}

// Opens a small scene in a frame over the current one. The frame comes from the interface library
// and is cached by its name for the run; the content comes from the scene's library and is cached
// as a view until the scene goes.
void MainController::processLoadSubscene(const std::string& sceneId) {
    // 1.
    if (!_currentSceneMovie) return;
    if (auto shown = _currentSceneMovie->scene(); shown && shown->id() == sceneId) return;
    // 2.
    ScenePtr record = gameCore ? gameCore->getSceneById(sceneId) : nullptr;
    if (!record) {
        Tracer::show("load_subscene: the game script has no scene", sceneId);
        return;
    }
    // Written into the record, so the default is chosen once and the cache finds the frame under
    // that name.
    if (record->frame.empty()) record->frame = DEFAULT_FRAME;
    // 3, 5. The frame is checked before anything changes.
    std::shared_ptr<DisplayObjectContainer> frame;
    // The pointer form of any_cast gives null for another type instead of throwing, and the frame
    // is then built anew.
    if (auto cached = subscenesGraphics.getItemById(record->frame))
        if (auto* held = std::any_cast<std::shared_ptr<DisplayObjectContainer>>(&cached->data)) frame = *held;
    if (!frame) {
        const auto& ifc = EngineVars::interfaceLibrary;
        if (!ifc || !ifc->hasSymbol(record->frame)) {
            Tracer::show("load_subscene: the interface has no subscene frame", record->frame);
            return;
        }
        try {
            frame = LibraryParser::parseGraphicsMovie(ifc, nullptr, interfaceJuggler, record->frame);
        } catch (const std::exception& e) {
            Tracer::show("load_subscene: the subscene frame", record->frame, "could not be built:", e.what());
            return;
        }
        auto entry = std::make_shared<IdableObject>(record->frame);
        entry->data = frame;
        subscenesGraphics.add(entry);
    }
    // One subscene at a time: the one open closes, with its "on_close", first.
    if (subsceneShown()) closeSubscene();
    // Closing the previous subscene runs its closing actions, and those may have taken the scene
    // away.
    if (!_currentSceneMovie) return;
    // 4.
    std::shared_ptr<SceneMovie> view;
    // A subscene opened before in this scene is found by its id and shown again as the player left
    // it.
    for (const auto& opened : openedSubscenes)
        if (auto v = asView(opened); v && v->scene() && v->scene()->id() == sceneId) {
            view = v;
            break;
        }
    std::shared_ptr<DisplayObjectContainer> content = view ? view->movie() : nullptr;
    if (!content) {
        content = std::make_shared<DisplayObjectContainer>();
        try {
            if (sceneLibrary) LibraryParser::parseGraphicsMovie(sceneLibrary, content, sceneJuggler, sceneId);
        } catch (const std::exception&) {
            // A missing symbol opens the frame around an empty content.
        }
        // A view that was found without content is of no use; it is dropped and a new one is made
        // below.
        view.reset();
    }
    // 6.
    uiSubscene = std::make_shared<UISubscene>();
    uiSubscene->scroller = scroller;
    uiSubscene->initialize(frame, content);
    scenePlace->addChild(frame);
    // 7-8.
    if (view) {
        content->setVisible(true);
        // The content was kept out of the clock while closed, so its animations have to join it
        // again.
        view->returnToJuggler(sceneJuggler);
    } else {
        view = std::make_shared<SceneMovie>();
        // The view below is remembered here, while it is still the current one. closeSubscene uses
        // it to go back.
        view->setBigBrother(asView(_currentSceneMovie));
        view->setScene(record);
        view->setMovie(content);
        openedSubscenes.add(view);
    }
    setCurrentSceneMovie(view);
    view->initialize();
    uiSubscene->sceneMovie = view;
    // 9-10.
    gameCore->openScene(record);
    // Comes last, when the frame is in the scene layer and has its content.
    if (scroller) scroller->zoomSubscene(frame);
}

// Called freely, also when no subscene is open: apart from returning a dragged item to the drawer
// it then does nothing.
void MainController::closeSubscene() {
    // 1. On every call.
    EventManager::instance().fireActionWithType(C().ACTION_PUT_ITEM_BACK);
    if (!subsceneShown()) return;
    // 2a. Its actions run while it is still current.
    EventManager::instance().fireSceneEvent(C().EVENT_ON_CLOSE, _currentSceneMovie->scene());
    // 2b.
    if (_currentSceneMovie) {
        // Tested again because the closing actions have just run and may have changed the place.
        auto view = asView(_currentSceneMovie);
        if (view) view->unsubscribe();
        setCurrentSceneMovie(view ? view->bigBrother() : nullptr);
    }
    // 2c. The view and its content stay cached.
    if (uiSubscene) {
        if (scroller) scroller->zoom();
        // Taken from the display without disposing, since the frame stays in its cache for the
        // next opening.
        if (uiSubscene->uiMovie) uiSubscene->uiMovie->removeFromParent();
        uiSubscene->sceneMovie = nullptr;
        uiSubscene.reset();
    }
}

void MainController::unloadSubscenes() {
    for (const auto& opened : openedSubscenes)
        if (auto view = asView(opened)) view->unload();
    openedSubscenes.clear();
}

// ---------------------------------------------------------------------------
// Hints

void MainController::processUseHint() {
    // In a mini-game the hint button means skipping the game; elsewhere it asks for a hint.
    if (_currentMinigame) {
        // Still loading: no game to skip yet.
        if (currentGame_) skipMinigame();
        return;
    }
    useHint();
}

void MainController::useHint() {
    if (!_currentSceneMovie) return;
    const bool ho = hoSceneShown();
    // Written only when the script defines them.
    auto var = [](const std::string& name) { return GlobalVariables::instance().getVariableByName(name); };
    // Separate variables record hints used in hidden-object scenes and elsewhere, so the script
    // can tell them apart.
    if (ho) {
        if (auto v = var("VAR_CURRENT_HO_HINT_USED_COUNT")) v->incForNum(1);
        if (auto v = var("VAR_CURRENT_HO_HINT_USED")) v->setValue("1");
        if (auto v = var("VAR_ALL_HO_HINT_USED")) v->setValue("1");
    } else if (auto v = var("VAR_ALL_GAME_HINT_USED")) {
        v->setValue("1");
    }
    auto view = asView(_currentSceneMovie);
    if (view && view->useHint()) {
        // The shop articles in use change the waiting time by a share: with a timeout of 60 a
        // share of 0.5 gives 90 and one of -0.25 gives 45.
        const double modify = ho ? EngineVars::hint_ho_modify : EngineVars::hint_quest_modify;
        if (uiIngame) uiIngame->setHintTimeout(Variables::hint_timeout * (1 + modify));
    } else {
        // The view had nothing to point at, so the player gets a line of text instead.
        updateHintTimeout();
        Utils::firePlaySoundAction(ConstsSoundFx::SOUNDFX_GEN_HINT_USED_TEXTUAL);
        doHintNothing();
    }
    if (currentChapter)
        if (auto hint = currentChapter->getHintByText(Variables::hintMessage))
            EventManager::instance().fireHintEvent(C().EVENT_ON_USE_HINT, hint);
}

void MainController::doHintNothing() {
    std::string id = C().HINT_NOTHING_TO_SHOW;
    // Outside hidden-object scenes the script may have set a text of its own through the
    // set-hint-text action; otherwise the general line is used.
    if (!hoSceneShown() && !Variables::hintMessage.empty()) {
        id = Variables::hintMessage;
        if (currentChapter)
            if (auto hint = currentChapter->getHintByText(id))
                EventManager::instance().fireHintEvent(C().EVENT_ON_USE_HINT, hint);
    }
    const std::string text = translate(id);
    if (!hintInformer || !interfaceJuggler) {
        showMessage(text);
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    interfaceJuggler->delayedCall(
        [this, alive, text] {
            if (!alive.expired() && hintInformer) hintInformer->show(text);
        },
        0.05);
}

void MainController::updateHintTimeout() {
    EngineVars::HINT_TIME = Variables::difficultNorm ? C().HINT_TIME_NORMAL : C().HINT_TIME_CASUAL;
    // The shares start from zero each time and are summed over the articles in use, so calling
    // this repeatedly does not let them grow.
    EngineVars::hint_ho_modify = EngineVars::hint_mg_modify = EngineVars::hint_quest_modify = 0;
    const Shop& shop = Shop::instance();
    for (int i = 0; i < shop.getItemsCount(); ++i)
        if (auto item = shop.getItem(i); item && item->inUse) {
            EngineVars::hint_ho_modify += item->hint_ho;
            EngineVars::hint_mg_modify += item->hint_mg;
            EngineVars::hint_quest_modify += item->hint_quest;
        }
    double t = EngineVars::HINT_TIME;
    // Each share is taken of the running value: a time of 60000 with a quest share of -0.25 ends
    // at 45000. Which share applies depends on what is open now, so the method is called again
    // after each change of place.
    if (_currentMinigame) t += t * EngineVars::hint_mg_modify;
    if (_currentSceneMovie)
        if (auto scene = _currentSceneMovie->scene()) {
            if (scene->type == C().SCENE_TYPE_HIDDENOBJECT) t += t * EngineVars::hint_ho_modify;
            else if (scene->type == C().SCENE_TYPE_QUEST) t += t * EngineVars::hint_quest_modify;
        }
    // Always: the control must not keep a time of the other difficulty.
    if (uiIngame) uiIngame->setHintTimeout(t);
}

void MainController::emptyAnimationPlace() {
    // The burst is kept by the globals for further use, so it is only taken out. It would
    // otherwise be disposed with the other children on the next line.
    if (const auto& burst = EngineVars::floodParticle; burst && burst->parent() == EngineVars::animationPlace.get())
        burst->removeFromParent();
    EngineVars::animationPlace->removeChildren(0, -1, true);
}

// ---------------------------------------------------------------------------
// Saves

namespace {
const char* const STATE_MINIGAME = "UI_INGAME_STATE_MINIGAME";
const char* const SAVE_FAILED_TEXT = "MESSAGE_SAVE_FAILED";
const char* const SAVE_CORRUPT_TEXT = "MESSAGE_SAVE_CORRUPT";
const char* const QUEUE_ACTION = "queueAction";

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Short names of the script count as their full type.
bool isType(const Action& action, const std::string& type) {
    return action.type == type || ActionsDiary::instance().getActionTranslation(action.type) == type;
}

// The counterpart of readQueueAction. Two parameters are written as paramCount "2" with param0 and
// param1. A sound action is stored with a repeat count of 1, so that it takes effect once after
// each load.
void writeQueueAction(pugi::xml_node root, const Action& action) {
    auto node = root.append_child(QUEUE_ACTION);
    const bool sound = isType(action, C().ACTION_SET_SOUND);
    node.append_attribute("id").set_value(action.id().c_str());
    node.append_attribute("fired").set_value(action.fired ? "true" : "false");
    node.append_attribute("repeatCount").set_value(sound ? "1" : qx::NumberText::format(action.repeatCount).c_str());
    node.append_attribute("type").set_value(action.type.c_str());
    node.append_attribute("targetScene").set_value(action.targetScene.c_str());
    node.append_attribute("targetChapter").set_value(action.targetChapter.c_str());
    node.append_attribute("paramCount").set_value(action.paramCount());
    for (int i = 0; i < action.paramCount(); ++i)
        node.append_attribute(("param" + std::to_string(i)).c_str()).set_value(action.getParameter(i).c_str());
}

// A whole number of the file; anything else counts as 0, as an absent one does.
double wholeNumber(const pugi::xml_attribute& attribute) {
    const double n = qx::NumberText::parse(attribute.as_string());
    // Fractions are cut, so "2.7" gives 2. The clamp comes before the cast because converting a
    // double that does not fit into an integer is undefined.
    return n == n ? double(static_cast<long long>(std::clamp(n, -1e15, 1e15))) : 0;
}

std::shared_ptr<Action> readQueueAction(const pugi::xml_node& node) {
    auto action = std::make_shared<Action>(node.attribute("type").as_string());
    action->setId(node.attribute("id").as_string());
    action->fired = Utils::strToBool(node.attribute("fired").as_string());
    action->repeatCount = wholeNumber(node.attribute("repeatCount"));
    // A negative count means without end in the queue. After a load such an action runs once and
    // not for ever, since the script's own event still holds the endless one.
    if (action->repeatCount < 0 || isType(*action, C().ACTION_SET_SOUND)) action->repeatCount = 1;
    action->targetScene = node.attribute("targetScene").as_string();
    action->targetChapter = node.attribute("targetChapter").as_string();
    // A record with its count gives exactly that many; an older one its five fixed slots.
    // The count never asks for more slots than the record has attributes.
    const auto countAttribute = node.attribute("paramCount");
    int count = 5;
    if (countAttribute) {
        int attributes = 0;
        for (auto a = node.first_attribute(); a; a = a.next_attribute()) ++attributes;
        // A record that claims a million parameters but has nine attributes gets nine slots at
        // most; a negative claim gives none.
        count = int(std::clamp(wholeNumber(countAttribute), 0.0, double(attributes)));
    }
    action->reserveParameters(std::size_t(count));
    for (int i = 0; i < count; ++i)
        action->addParameter(node.attribute(("param" + std::to_string(i)).c_str()).as_string());
    // handleEvent reads this mark to put a restored cutscene ahead of the other opening actions.
    action->isFromSave = true;
    return action;
}
}  // namespace

// Writes the running game to the file of the active profile, and the players and options files
// after it. The world goes first into the document, then the kept actions, then the queue, which
// is also the order in which a load runs them.
void MainController::saveGame() {
    // 1. Frozen: nothing at all, not even the players or the options file.
    if (EngineVars::saveFrozen) return;
    const auto started = std::chrono::steady_clock::now();
    auto player = PlayerManager::instance().activePlayer();
    if (!player) {
        Tracer::show("saveGame: no active profile, nothing is saved");
        return;
    }
    // 2-3.
    saveVarsToActivePlayer();
    // With no open chapter, as in the menu after a finished game, the variables have been copied
    // to the profile and nothing else is written.
    if (!gameCore || !gameCore->gameMap || !gameCore->gameMap->currentChapter()) return;
    // 4.
    player->playingChapter = gameCore->gameMap->currentChapter()->id();
    // 5.
    pugi::xml_document doc;
    // savedScene is the full scene to return to, while the scene under "vars" may be a subscene;
    // doLoad prefers the former.
    auto root = doc.append_child("data");
    root.append_attribute("savedScene").set_value(savedScene.c_str());
    if (uiDialog && uiDialog->visible())
        if (auto dialog = uiDialog->dialog()) root.append_attribute("currentDialog").set_value(dialog->id.c_str());
    auto vars = root.append_child("vars");
    if (_currentSceneMovie)
        if (auto scene = _currentSceneMovie->scene()) vars.append_attribute("scene").set_value(scene->id().c_str());
    if (_currentMinigame) root.append_attribute("minigame").set_value(_currentMinigame->id().c_str());
    // 6.
    gameCore->save(root);
    // 7. A fault in the records costs them, not the save.
    try {
        saveSoundChanges();
    } catch (const std::exception& e) {
        Tracer::show("saveGame: the sound records failed:", e.what());
    }
    try {
        svaeDialogsChanges();
    } catch (const std::exception& e) {
        Tracer::show("saveGame: the answer-line records failed:", e.what());
    }
    // 8.
    const auto& c = C();
    // Hiding the interface is left out, so a loaded game does not come back without it.
    for (const auto& a : actionsForSave)
        if (a && !isType(*a, c.ACTION_HIDE_INTERFACE)) writeQueueAction(root, *a);
    for (const auto& a : actionsQueue)
        if (a && !isType(*a, c.ACTION_HIDE_INTERFACE)) writeQueueAction(root, *a);
    // 9. The write is atomic: a failure leaves the last good save in place.
    Tracer::show("MSECS SAVE W/O DISK WRITING:    " + qx::NumberText::format(msSince(started)));
    // Returns whether the file was written. A failure is shown to the player, but the profile and
    // the options are still saved after it.
    const bool written = ExternalUtils::save(doc, player->filename + ".xml");
    Tracer::show("MSECS WITH DISK WRITING:    " + qx::NumberText::format(msSince(started)));
    if (!written) {
        Tracer::show("saveGame: the save file", player->filename + ".xml", "could not be written; the last save stays");
        auto tell = std::make_shared<Action>(c.ACTION_SHOW_MESSAGEBOX);
        tell->addParameter(SAVE_FAILED_TEXT);
        processShowMessageBox(*tell);
    }
    // 10-12.
    savePlayers();
    saveOptions();
    Tracer::show("-->>>>>>>>>>>>>>>>>>>>>saveGame -1");
    Tracer::show("MSECS TOTAL:    " + qx::NumberText::format(msSince(started)));
}

void MainController::saveSoundChanges() {
    if (!gameCore || !gameCore->gameMap) return;
    auto& map = *gameCore->gameMap;
    const auto& c = C();
    // One record per channel and owner: a later save replaces the earlier one.
    auto record = [&](const std::string& kind, const std::string& owner, const std::string& soundId) {
        for (const auto& a : actionsForSave)
            if (a && isType(*a, c.ACTION_SET_SOUND) && a->getParameter(0) == kind && a->getParameter(1) == owner) {
                a->setParameter(2, soundId);
                return;
            }
        auto a = std::make_shared<Action>(c.ACTION_SET_SOUND);
        a->addParameter(kind);
        a->addParameter(owner);
        a->addParameter(soundId);
        actionsForSave.add(a);
    };
    // Starts at the current chapter, as sounds of chapters already passed are not recorded. A
    // chapter that the map does not find gives index 0 and so includes all of them.
    int from = map.currentChapter() ? std::max(0, map.getChapterIndex(map.currentChapter())) : 0;
    for (int i = from; i < map.chaptersCount(); ++i) {
        auto chapter = map.getChapter(i);
        if (!chapter) continue;
        if (chapter->soundChanged) record("chapter", chapter->id(), chapter->soundId);
        for (int s = 0; s < chapter->scenesCount(); ++s)
            if (auto scene = chapter->getScene(s); scene && scene->soundChanged) record("scene", scene->id(), scene->soundId);
    }
}

// Turns answer lines whose state has changed into enable or disable actions among those kept for
// the save, so that a load replays them.
void MainController::svaeDialogsChanges() {
    if (!gameCore || !gameCore->gameMap || !gameCore->gameMap->dialogs) return;
    const auto& c = C();
    for (const auto& dialog : *gameCore->gameMap->dialogs) {
        if (!dialog) continue;
        for (const auto& citate : *dialog) {
            if (!citate || !citate->stateChanged) continue;
            std::shared_ptr<Action> found;
            // Found by line and dialogue alone, whatever its type, because a line that was enabled
            // before may be disabled now. The type is set below.
            for (const auto& a : actionsForSave)
                if (a && a->getParameter(0) == citate->id() && a->getParameter(1) == dialog->id) {
                    found = a;
                    break;
                }
            // The mark can go at once: the record stays in the kept list and is written again with
            // each later save.
            citate->stateChanged = false;
            if (!found) {
                found = std::make_shared<Action>();
                found->addParameter(citate->id());
                found->addParameter(dialog->id);
                actionsForSave.add(found);
            }
            found->type = citate->enabled ? c.ACTION_ENABLE_CITATE : c.ACTION_DISABLE_CITATE;
        }
    }
}

// For a change of game. Unlike stopDelayedTweens it cancels all waiting actions, also those that
// block nothing, and drops the ones kept for the save.
void MainController::forgetQueuedActions() {
    actionsQueue.clear();
    actionsForSave.clear();
    for (auto& [id, d] : delayed_)
        if (auto call = d.call.lock()) call->cancel();
    delayed_.clear();
    Variables::runningTweens.clear();
}

// Ends in one of three ways: the saved game, a new game when the file is unusable, or the choice
// of difficulty when the file is gone. In the last case the running game has not been touched.
void MainController::loadGame() {
    auto player = PlayerManager::instance().activePlayer();
    if (!player) {
        Tracer::show("loadGame: no active profile");
        return;
    }
    const std::string fileName = player->filename + ".xml";
    // The file is read and checked before anything of the running game goes: a
    // corrupt one is moved aside and a new game starts where the profile stood.
    pugi::xml_document doc;
    const auto read = ExternalUtils::readXml(fileName, doc);
    std::shared_ptr<GameCore> world;
    bool corrupt = read == ExternalUtils::ReadResult::Corrupt;
    if (read == ExternalUtils::ReadResult::Missing) {
        Tracer::show("loadGame: the save file", fileName, "is gone");
        if (uiMain) uiMain->showDifficultyScreen();
        return;
    }
    if (!corrupt) {
        // Read into a world of its own. It becomes the game only after the old one has been shut
        // down, so a file that does not load leaves no mixture.
        world = std::make_shared<GameCore>();
        if (world->load(doc) != GameCore::LoadResult::Ok) {
            ExternalUtils::moveAside(fileName);
            corrupt = true;
        }
    }
    // 1-3.
    SoundManager::reset();
    EngineVars::shownTexts.clear();
    Variables::interfaceVisible = true;
    if (uiMain) {
        uiMain->hide();
        uiMain->setVisible(false);
    }
    if (uiIngame)
        if (auto* drawer = uiIngame->uiInventory()) drawer->clear();
    // 4. The old game's queue and waiting actions must not run in this one.
    if (gameCore) gameCore->destructor();
    forgetQueuedActions();
    if (corrupt) {
        Tracer::show("loadGame: the save file", fileName, "is unreadable; it was moved aside and a new game starts");
        // The new game starts in the chapter the profile last played, provided the script still
        // has it, and at the beginning otherwise.
        startingChapterId.clear();
        startingSceneId.clear();
        const auto script = CONFIG::Config::xml().document_element();
        if (!player->playingChapter.empty() &&
            script.find_child_by_attribute("chapter", "id", player->playingChapter.c_str()))
            startingChapterId = player->playingChapter;
        startNewGame();
        auto tell = std::make_shared<Action>(C().ACTION_SHOW_MESSAGEBOX);
        tell->addParameter(SAVE_CORRUPT_TEXT);
        processShowMessageBox(*tell);
        return;
    }
    gameCore = world;
    // 6.
    closeSubscene();
    // Old scene and mini-game go without completion events, since they belong to the game being
    // left.
    closeCurrentScene();
    closeMinigame(false);
    currentChapter = nullptr;
    // 7.
    doLoad(doc);
    // 8-9. The profile's values win over the save's.
    if (auto active = PlayerManager::instance().activePlayer()) active->setActive(true);
    if (skinFactory && _workingPlace) skinFactory->applySkin(_workingPlace);
    // 10.
    updateHintTimeout();
}

void MainController::doLoad(const pugi::xml_node& document) {
    // Takes the whole document or its root element.
    const pugi::xml_node root = document.type() == pugi::node_document ? document.first_child() : document;
    const auto& c = C();
    // 2-4. The world part (1) is read by loadGame, which refuses a file it cannot take.
    const std::string currentDialogId = root.attribute("currentDialog").as_string();
    gameCore->player = PlayerManager::instance().lastPlayer;
    if (uiDiary) uiDiary->initWithDiary(gameCore->gameMap->diary);
    // 5.
    loadedSceneId = root.child("vars").attribute("scene").as_string();
    // savedScene wins over the scene that was shown, because that one may have been a subscene,
    // which cannot be opened by itself.
    if (const std::string saved = root.attribute("savedScene").as_string(); !saved.empty()) {
        loadedSceneId = saved;
        savedScene = saved;
    }
    // 6.
    if (uiIngame)
        if (auto* drawer = uiIngame->uiInventory()) {
            drawer->clear();
            // Items are added one by one without redrawing, and the drawer is drawn once at the
            // end.
            for (int i = 0; i < gameCore->inventory->itemsCount(); ++i)
                if (auto item = gameCore->inventory->getItem(i)) drawer->addItem(item, false);
            drawer->redraw();
        }
    // 7.
    ChapterPtr chapter = gameCore->gameMap->currentChapter();
    // A scene that the chapter no longer has is replaced by its first one. Only a chapter with no
    // scene at all leads to a new game.
    ScenePtr scene = chapter && !loadedSceneId.empty() ? chapter->getSceneById(loadedSceneId) : nullptr;
    if (chapter && !scene) {
        if (!loadedSceneId.empty())
            Tracer::show("game load: the chapter", chapter->id(), "has no scene", loadedSceneId + "; its first opens");
        scene = chapter->getScene(0);
    }
    // Starts a new game in the same chapter as the save, when that is known, so the player loses
    // the state but not the way already gone.
    auto fallBack = [&](const std::string& why) {
        Tracer::show("game load:", why + "; a new game starts");
        auto mapChapter = gameCore->gameMap->currentChapter();
        auto player = PlayerManager::instance().activePlayer();
        startingChapterId = mapChapter ? mapChapter->id() : (player ? player->playingChapter : std::string());
        startingSceneId.clear();
        if (mapChapter && mapChapter->getScene(0)) startingSceneId = mapChapter->getScene(0)->id();
        startNewGame();
    };
    if (!chapter || !scene) {
        fallBack("the save names no chapter with a scene");
        return;
    }
    // 8. The chapter's "on_open" fires at the first scene build that follows.
    const std::string minigameId = root.attribute("minigame").as_string();
    chapterFromSave_ = true;
    if (!minigameId.empty()) {
        // This is the scene to come back to when the mini-game ends, so it must not be empty.
        if (savedScene.empty()) savedScene = scene->id();
        // Opens the chapter without a scene, since the mini-game takes its place. The chapter's
        // own opening waits for the first scene built afterwards.
        openChapter(chapter->id(), scene->id(), false);
        if (uiIngame) uiIngame->setState(STATE_MINIGAME);
        processOpenMinigameAction(minigameId);
    } else {
        openChapter(chapter->id(), scene->id());
    }
    // 9-10. Restored actions run after the scene's own opening actions.
    try {
        // The saved actions are appended to the scene's opening event, which is made if the scene
        // has none. The library has only been asked for at this point, so the event has not fired
        // yet and will carry them.
        auto onOpen = scene->events->getEventById(c.EVENT_ON_OPEN);
        if (!onOpen) {
            onOpen = std::make_shared<GameEvent>(c.EVENT_ON_OPEN);
            scene->events->addEvent(onOpen);
        }
        for (auto node = root.child(QUEUE_ACTION); node; node = node.next_sibling(QUEUE_ACTION))
            onOpen->addAction(readQueueAction(node));
        if (!currentDialogId.empty() && gameCore->gameMap->dialogs)
            if (auto dialog = gameCore->gameMap->dialogs->getDialogById(currentDialogId)) {
                // startDialog refuses a dialogue already marked as shown, so the mark is cleared
                // for the one that was open when the game was saved.
                dialog->shown = false;
                auto start = std::make_shared<Action>(c.ACTION_START_DIALOG);
                start->addParameter(dialog->id);
                onOpen->addAction(start);
            }
    } catch (const std::exception& e) {
        // 11.
        fallBack(std::string("the saved actions could not be restored: ") + e.what());
        return;
    }
    // 12.
    if (uiIngame) uiIngame->setHintTimeout(EngineVars::HINT_TIME);
    // 13.
    if (gameCore->currentDialog) {
        // The world itself may also name an open dialogue. It is queued only when no start of a
        // dialogue is waiting yet, so that two do not follow each other.
        bool waiting = false;
        for (const auto& a : actionsQueue) waiting = waiting || (a && isType(*a, c.ACTION_START_DIALOG));
        if (!waiting) {
            auto start = std::make_shared<Action>(c.ACTION_START_DIALOG);
            start->setId(Utils::generateRandomString(5));
            start->addParameter(gameCore->currentDialog->id);
            actionsQueue.add(start);
        }
    }
}

// ---------------------------------------------------------------------------
// The mini-game host

void MainController::processOpenMinigameAction(const std::string& minigameId) {
    // A load that cannot finish never starts: nothing of the place shown changes.
    if (minigameOpening_ || _currentMinigame || !pendingMinigame_.empty()) {
        // Open, still opening or waiting for a scene load: in each of these states a further
        // request is dropped.
        Tracer::show("open_minigame", minigameId + ": ignored, a mini-game is already open");
        return;
    }
    if (!Utils::isPlainAssetName(minigameId)) {
        Tracer::show("open_minigame: refused, not a plain mini-game name:", minigameId);
        // The empty reason stands for a message already logged. Nothing has been covered yet, so
        // the place shown stays.
        return failMinigameLoad("");
    }
    if (!gameCore || !gameCore->gameMap->getMinigameById(minigameId)) {
        Tracer::show("open_minigame: the game script has no mini-game", minigameId);
        return failMinigameLoad("");
    }
    // Asked before the cover, because a game without a class could only fail after its scene had
    // been taken down.
    if (!MinigameRegistry::has(minigameId)) {
        Tracer::show("open_minigame: no game class is registered for", minigameId);
        return failMinigameLoad("");
    }
    // An event that loads a scene and opens a game in one go means the game over that
    // scene: the game waits for the load, which would otherwise show its scene on top.
    if (loadLockHeld_) {
        pendingMinigame_ = minigameId;
        return;
    }
    // Set from here until the game stands or has failed. Together with an empty currentGame_ it
    // marks a game that can still be given up without events.
    minigameOpening_ = true;
    openingMinigame_ = minigameId;
    const std::uint64_t opening = ++minigameGeneration_;
    // 1-2. No action lock: the event's next actions run during the fade.
    std::weak_ptr<bool> alive = alive_;
    interfaceJuggler->delayedCall(
        [this, alive] {
            if (!alive.expired() && scroller) scroller->reset();
        },
        1.0);
    EngineVars::currentScene.reset();
    // 3-4.
    showLoadingScreen([this, minigameId, opening, alive] {
        // The game may have been given up, or replaced by a scene load, while the cover was
        // closing.
        if (alive.expired() || opening != minigameGeneration_) return;
        auto record = gameCore ? gameCore->gameMap->getMinigameById(minigameId) : nullptr;
        closeSubscene();
        // Taken after the subscene has closed, so it names the full scene that closeMinigame loads
        // again.
        if (_currentSceneMovie && _currentSceneMovie->scene()) savedScene = _currentSceneMovie->scene()->id();
        closeCurrentScene();
        if (!record) return failMinigameLoad("the mini-game " + minigameId + " went away during the cover");
        // Only now does the mini-game count as the current one; a hint request from here on means
        // skipping it.
        _currentMinigame = record;
        loadLibraryWhileCurrent(
            Constants::EXTERNAL_STORAGE_URL + record->id() + ".zip", minigameGeneration_,
            [this](std::shared_ptr<platform::anim::Library> library) { onMinigameLoaded(std::move(library)); },
            [this, minigameId](const std::string& reason) {
                failMinigameLoad("the library of the mini-game " + minigameId + " failed: " + reason);
            });
    });
}

// Builds the game from its library under the cover's last picture. The listeners for its requests
// go on before the difficulty is set, as that is where a game starts to act, and the ones for its
// end after it has joined the scene layer.
void MainController::onMinigameLoaded(std::shared_ptr<platform::anim::Library> library) {
    auto record = _currentMinigame;
    if (!record || !library) return failMinigameLoad("the mini-game's library arrived for no mini-game");
    // 1-2.
    if (scroller) {
        scroller->reset();
        scroller->setUserInputEnabled(false);
    }
    hideLoadingScreen();
    // 3-6.
    auto game = MinigameRegistry::create(MinigameRegistry::PREFIX + record->id());
    if (!game) {
        library->dispose();
        return failMinigameLoad("no game class is registered for " + record->id());
    }
    game->setJugglerParent(sceneJuggler);
    game->library = library;
    try {
        // The game is itself the container into which its art is parsed, so it has to be made
        // first.
        LibraryParser::parseGraphicsMovie(library, game, sceneJuggler);
    } catch (const std::exception& e) {
        // The game is taken down before its library, whose art it may already hold in part.
        game->destructor();
        game->dispose();
        library->dispose();
        return failMinigameLoad("the library of " + record->id() + " has no usable mc_graphics: " + e.what());
    }
    // Set before the game starts, so that its end during the start can be recognised by this field
    // having changed.
    currentGame_ = game;
    // 7-9. Requests reach the queue from the difficulty on.
    if (uiIngame)
        if (auto* hint = uiIngame->uiHintControl()) hint->setCounting();
    gameActionListener_ = game->addEventListener(MinigameAbstract::ON_ACTION, [this](platform::Event& e) {
        if (auto* ex = dynamic_cast<EventEx*>(&e)) handleMinigameAction(*ex);
    });
    game->setDifficulty(Variables::difficultNorm);
    // 10-11. The game may have ended in its own start: then it is gone already.
    if (currentGame_ != game) return;
    scenePlace->addChild(game);
    // Winning and skipping lead to the same end; the handler tells them apart by the event's type
    // just for the log.
    auto ended = [this](platform::Event& e) { handleMinigameSkip(e); };
    gameSkipListener_ = game->addEventListener(MinigameAbstract::EVT_MINIGAME_SKIP, ended);
    gameWinListener_ = game->addEventListener(MinigameAbstract::EVT_MINIGAME_WIN, ended);
    // 12-18.
    if (uiIngame) uiIngame->setState(STATE_MINIGAME);
    // A bare pointer that owns nothing. It has to be cleared on each way out, which closeMinigame
    // and failMinigameLoad do.
    record->abstractGame = game.get();
    if (uiIngame) uiIngame->setInstructionsText(translate(record->instructions));
    minigameLibrary = library;
    // Clears what the opening event and earlier steps may have left locked, so the player can
    // start at once.
    Locker::resetTouchLocks();
    Locker::resetActionLocks();
    if (uiIngame) uiIngame->show();
    minigameOpening_ = false;
    Tracer::show("The mini-game", record->id(), "is open");
    // The skip recharges at the difficulty's time with the articles' share for games.
    updateHintTimeout();
}

void MainController::failMinigameLoad(const std::string& why) {
    if (!why.empty()) Tracer::show("The mini-game could not be opened:", why);
    // Remembers whether the cover was shown while clearing the opening state; a refusal before the
    // cover must not touch the loading screen of someone else.
    const bool covered = std::exchange(minigameOpening_, false);
    ++minigameGeneration_;
    if (_currentMinigame) _currentMinigame->abstractGame = nullptr;
    _currentMinigame = nullptr;
    if (covered) hideLoadingScreen();
    // Refused before the cover, the place shown stays.
    if (_currentSceneMovie || loadingScene) return;
    Locker::resetTouchLocks();
    // The scene was taken down for the game: back to it, without "on_complete".
    if (gameCore && !savedScene.empty() && gameCore->getSceneById(savedScene)) {
        if (uiIngame) uiIngame->setState(STATE_QUEST);
        // A failure of this load finds no scene to go back to and ends in the main menu.
        loadScene(savedScene);
        return;
    }
    showMainMenu();
}

void MainController::handleMinigameAction(EventEx& event) {
    // The game sends its request as text: the type in place of the sender, the parameters beside
    // it. It becomes an ordinary script action here.
    auto action = std::make_shared<Action>(event.sender.toString());
    for (const auto& p : event.parameters()) action->addParameter(p);
    // Runs on the next pass over the queue, ahead of the script's actions.
    actionsQueue.insertAtHead(action);
}

void MainController::handleMinigameSkip(platform::Event& event) {
    // A second end notice from the same game, such as a win during a skip, finds both fields empty
    // and is ignored.
    if (!_currentMinigame || !currentGame_) return;
    Tracer::show("The mini-game", _currentMinigame->id(),
                 event.type() == MinigameAbstract::EVT_MINIGAME_WIN ? "is won" : "is skipped");
    GlobalVariables::instance().setVarValue("VAR_MINIGAMES_HINT_USED", "1");
    closeMinigame(true);
}

void MainController::skipMinigame() {
    EventManager::instance().fireActionWithType(C().ACTION_RESET_ZOOM);
    // The local pointer keeps the game alive through the call, since the skip may close it and
    // empty currentGame_.
    if (auto game = currentGame_) game->handleClickSkip(nullptr);
    // Four seconds without touches, so that no tap gets into the skip or the change of place that
    // follows it.
    Locker::lockTouchForTime(4);
}

// Ends the game in whatever state it is. With fireCompletion the scene left before is loaded and
// the mini-game's completion event is fired; without it the caller decides what comes next.
void MainController::closeMinigame(bool fireCompletion) {
    // A game still covering or loading is given up: its library is not shown.
    if (minigameOpening_ && !currentGame_) {
        minigameOpening_ = false;
        ++minigameGeneration_;
        if (_currentMinigame) _currentMinigame->abstractGame = nullptr;
        _currentMinigame = nullptr;
        return;
    }
    // 1.
    if (!_currentMinigame) return;
    // The fields are emptied first, so that anything below that asks for the mini-game, or closes
    // it again, finds none.
    auto record = std::exchange(_currentMinigame, nullptr);
    auto game = std::exchange(currentGame_, nullptr);
    minigameOpening_ = false;
    // 2-4.
    if (uiIngame) uiIngame->setState(STATE_QUEST);
    // Tweens and calls of the game wait on the scene clock and have to go before the objects they
    // work on.
    sceneJuggler->purge();
    if (game) {
        // The game shuts itself down while its listeners are still there; they are removed right
        // after, before it leaves the display.
        game->destructor();
        game->removeEventListener(MinigameAbstract::ON_ACTION, gameActionListener_);
        game->removeEventListener(MinigameAbstract::EVT_MINIGAME_SKIP, gameSkipListener_);
        game->removeEventListener(MinigameAbstract::EVT_MINIGAME_WIN, gameWinListener_);
        gameActionListener_ = gameSkipListener_ = gameWinListener_ = 0;
        game->removeFromParent(true);
        game->dispose();
        // The close runs inside the game's own dispatch: it is released after it.
        interfaceJuggler->delayedCall([game]() mutable { game.reset(); }, 0);
    }
    // The library goes after the game that shows its art.
    if (minigameLibrary) minigameLibrary->dispose();
    minigameLibrary.reset();
    record->abstractGame = nullptr;
    // 5. Its "on_complete" queues under the scene load's lock, before the scene's "on_open".
    if (fireCompletion) {
        loadScene(savedScene);
        EventManager::instance().fireMinigameEvent(C().EVENT_ON_COMPLETE, qx::Value(record));
    }
    // 6.
    Utils::clear_memory();
}

// Gives true when the file holds the right content afterwards, whether it was written or already
// matched, and false when the write failed.
bool MainController::writeIfChanged(const pugi::xml_node& document, const std::string& fileName) {
    // Every game save writes these two files again; most of the time the file already
    // holds exactly this, and each write waits for the disk.
    std::ostringstream out;
    // Printed to text once, and the same text is compared and written. The comparison is byte for
    // byte, so a file with the same values in another layout is simply written again.
    document.print(out, "  ", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
    if (ExternalUtils::fileExists(fileName)) {
        try {
            if (ExternalUtils::getData(fileName) == out.str()) return true;
        } catch (const std::exception&) {
            // Unreadable: written anew below.
        }
    }
    return ExternalUtils::saveText(out.str(), fileName);
}
