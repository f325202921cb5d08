#pragma once
// The driver of the game, one for the run: its display layers, the scene and
// interface clocks it advances every frame, three timers, the screens and the
// HUD, the queue that turns game events into actions and the dispatcher that
// carries every action type out. The rest of the game reaches it over the event
// bus, of which it is the only listener.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Core/ActionQueue.h"
#include "Core/Chapter.h"
#include "Core/EventEx.h"
#include "Core/GameCore.h"
#include "Core/IdableObject.h"
#include "Core/IdableObjectList.h"
#include "Core/MiniGame.h"
#include "Core/ObjectList.h"
#include "Core/StringList.h"
#include "mg/IMinigameHost.h"
#include "platform/anim/AnimationClock.h"
#include "platform/anim/Timer.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/events/EventDispatcher.h"
#include "platform/geom/Rect.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/input/TouchEvent.h"

namespace platform {
class DelayedCall;
class Image;
class RealTimer;
class RenderTexture;
class TextField;
namespace anim {
class Library;
class Movie;
}
}  // namespace platform

class IIfcTextInformer;
class ISceneMovie;
class IScroller;
class ISkinFactory;
class IUIAlert;
class IUIDiary;
class IUIDialog;
class IUIDialogueBubble;
class IUIIngame;
class IUIMain;
class IUITutorial;
class IUIWindow;
class MinigameAbstract;
class UICheat;
class UIHintInformer;
class UISubscene;
class VideoPlayer;

class MainController : public IMinigameHost {
public:
    // The HUD is made through this once its art is parsed; null leaves the game without a HUD.
    using IngameFactory =
        std::function<std::shared_ptr<IUIIngame>(const std::shared_ptr<platform::DisplayObjectContainer>& movie)>;
    // iOS waits this long after an activation before the sound comes back.
    static constexpr double IOS_ACTIVATE_DELAY_MS = 3000;
    static constexpr double BACK_DEBOUNCE_MS = 2000;
    static inline const std::string OPTIONS_FILE = "options";
    static inline const std::string PLAYERS_FILE = "players.xml";

    MainController();
    ~MainController();
    MainController(const MainController&) = delete;
    MainController& operator=(const MainController&) = delete;

    // The root of every layer; it must already be on the stage.
    const std::shared_ptr<platform::DisplayObjectContainer>& workingPlace() const { return _workingPlace; }
    void setWorkingPlace(const std::shared_ptr<platform::DisplayObjectContainer>& place);

    const std::shared_ptr<ISceneMovie>& currentSceneMovie() const { return _currentSceneMovie; }
    // Also the mirrors EngineVars::currentScene and EngineVars::currentSceneMovie.
    void setCurrentSceneMovie(const std::shared_ptr<ISceneMovie>& view);

    // Bus listeners.
    void handleEvent(const EventEx& e);
    void handleAction(const EventEx& e);

    // The queue.
    void addActionToQueue(const std::shared_ptr<Action>& action);
    void processActions();
    void showMessage(const std::string& msg);
    // Empties the delayed list: the pending blockers are cancelled (a scene load
    // resets every lock after this), the others still run when due.
    void stopDelayedTweens();

    // The dispatcher: one action, whatever queue or lock.
    void doProcessAction(const std::shared_ptr<Action>& action);

    // The layers, built once the interface library has arrived.
    void configurePlaces();

    // Operations carried out here and used by other steps of the game.
    void saveVarsToActivePlayer();
    void savePlayers();
    void processShowHide(const std::string& itemId, bool show);
    void processActivateDeactivate(const std::string& itemId, bool activate);
    void dropInventory();

    // Operations of the start-up, loading, cutscene, mini-game, hint, save and
    // life-cycle steps, which carry their own bodies.
    void initializeCore();
    void initializeUIIngame();
    // The splash picture's end: once, while the picture exists and is visible.
    void completeTween2();
    void loadIfc(const std::string& ifcId);
    void onIfcLoaded(std::shared_ptr<platform::anim::Library> library);
    void initializeUIDialog();
    void handleSplashLastFrameReached();
    // Loads an animation library; exactly one of the two is called (`onFailed` with the reason).
    void loadLibrary(const std::string& url, std::function<void(std::shared_ptr<platform::anim::Library>)> onLoaded,
                     std::function<void(const std::string& reason)> onFailed = {});
    // The same for a load that a later one of its kind (a newer `generation`) may give up.
    void loadLibraryWhileCurrent(const std::string& url, const std::uint64_t& generation,
                                 std::function<void(std::shared_ptr<platform::anim::Library>)> onLoaded,
                                 std::function<void(const std::string& reason)> onFailed);
    void hideLoadingScreen();
    void handleDiaryClose();
    void handleTutorialClose();
    void handleVideoEnd();
    void loadOptions();
    void saveOptions();
    void saveGame();
    void closeCurrentScene();
    void closeMinigame(bool fireCompletion);
    void exitGame();
    void processAppActivate();
    void openChapter(const std::string& chapterId, const std::string& sceneId = "", bool doLoadScene = true);
    void startNewGame();
    void loadGame();
    void showMainMenu();
    void showLoadingScreen(std::function<void()> callback);
    void processLoadScene(const std::string& sceneId);
    // Replaces the scene shown behind the loading screen.
    void loadScene(const std::string& sceneId);
    void unloadSubscenes();
    void processLoadSubscene(const std::string& sceneId);
    void closeSubscene();
    void processLoadCutscene(const std::string& fileName, const std::string& titlesId, const std::string& className);
    void processOpenMinigameAction(const std::string& minigameId);
    void processUseHint();
    void handleStageTouch(platform::TouchEvent& e);
    void handleAppExit();
    void handleAppDeactivate();
    void handleAppActivate();
    void handleKeyboardEvent(platform::KeyboardEvent& e);

    // Hints: the scene's pointer, else a text; the recharge time from the difficulty
    // and the worn shop items, always passed on to the HUD's hint control.
    void useHint();
    void updateHintTimeout();
    // Saves and the mini-game host.
    // Adds the sound and answer-line records to actionsForSave (one per channel and
    // owner, one per answer line).
    void saveSoundChanges();
    void svaeDialogsChanges();
    // The restore proper, from a parsed save whose world part this game has read.
    void doLoad(const pugi::xml_node& document);
    void onMinigameLoaded(std::shared_ptr<platform::anim::Library> library);
    void handleMinigameAction(EventEx& event) override;
    void handleMinigameSkip(platform::Event& event) override;
    // The hint control's use during a mini-game: the skip.
    void skipMinigame();
    // The running game; null while none runs (also during the cover and the load).
    const std::shared_ptr<MinigameAbstract>& currentGame() const { return currentGame_; }

    // Display layers, bottom first once configured.
    std::shared_ptr<platform::DisplayObjectContainer> scenePlace;
    std::shared_ptr<platform::DisplayObjectContainer> bubblesPlace;
    std::shared_ptr<platform::DisplayObjectContainer> textInformerPlace;
    std::shared_ptr<platform::DisplayObjectContainer> hintInformerPlace;
    std::shared_ptr<platform::DisplayObjectContainer> dialogsPlace;
    std::shared_ptr<platform::DisplayObjectContainer> messagesPlace;
    std::shared_ptr<platform::DisplayObjectContainer> interfacePlace;
    std::shared_ptr<platform::DisplayObjectContainer> tutorialPlace;
    std::shared_ptr<platform::DisplayObjectContainer> diaryPlace;
    std::shared_ptr<platform::DisplayObjectContainer> mainMenuPlace;
    std::shared_ptr<platform::DisplayObjectContainer> optionsPlace;
    std::shared_ptr<platform::DisplayObjectContainer> achievementsPlace;
    std::shared_ptr<platform::DisplayObjectContainer> shopPlace;

    // Screens and widgets; null until the screen that fills each has been made.
    std::shared_ptr<IUIIngame> uiIngame;
    std::shared_ptr<UISubscene> uiSubscene;
    std::shared_ptr<IUIDialog> uiDialog;
    std::shared_ptr<IUIAlert> uiAlert;
    std::shared_ptr<IUIAlert> uiAlertText;
    std::shared_ptr<IUIAlert> uiMessageBox;
    std::shared_ptr<IUIWindow> uiOptions;
    std::shared_ptr<IUIWindow> uiShopControl;
    std::shared_ptr<IIfcTextInformer> textInformer;
    std::shared_ptr<UIHintInformer> hintInformer;
    std::shared_ptr<IUIDialogueBubble> messagesBubble;
    std::shared_ptr<IUIDiary> uiDiary;
    std::shared_ptr<IUITutorial> uiTutorial;
    std::shared_ptr<IUIWindow> uiAchievements;
    std::shared_ptr<UICheat> uiCheats;
    std::shared_ptr<IUIMain> uiMain;
    std::shared_ptr<VideoPlayer> videoplayer;
    // The services the rows reach: the pan-and-zoom controller and the cat-face
    // dresser.
    std::shared_ptr<IScroller> scroller;
    std::shared_ptr<ISkinFactory> skinFactory;

    // Game and navigation state.
    std::shared_ptr<GameCore> gameCore;
    ChapterPtr currentChapter;
    MiniGamePtr _currentMinigame;
    ScenePtr loadingScene;
    std::string savedScene;
    std::string loadedSceneId;
    bool chapterOpening = false;
    std::string startingChapterId;
    std::string startingSceneId;
    std::shared_ptr<platform::anim::Library> sceneLibrary;
    std::shared_ptr<platform::anim::Library> minigameLibrary;
    ObjectList<std::shared_ptr<ISceneMovie>> openedSubscenes;
    IdableObjectList<IdableObject> subscenesGraphics;
    StringList loadedSounds;
    bool soundQueueLoading = false;

    // The queue, head first, and what every save writes ahead of it.
    ActionQueue actionsQueue;
    ObjectList<std::shared_ptr<Action>> actionsForSave;

    // Clocks and timers.
    std::shared_ptr<platform::AnimationClock> sceneJuggler;
    std::shared_ptr<platform::AnimationClock> interfaceJuggler;
    std::shared_ptr<platform::Timer> mainTimer;
    std::shared_ptr<platform::Timer> glintTimer;
    std::shared_ptr<platform::Timer> gcTimer;

    // Life cycle and input.
    std::int32_t chapterSoundPos = 0;
    std::int32_t voSoundPos = 0;
    std::int32_t sceneSoundPos = 0;
    double lastBackTouchTime = -1000000;
    bool backLocked = false;
    bool introPlaying = true;
    bool ingameWasVisibleBeforeCS = true;
    double chapterSaveTime = 0;
    double sceneSaveTime = 0;

    // Start-up and loading display.
    std::shared_ptr<platform::Image> splash1;
    std::shared_ptr<platform::anim::Movie> mcSplash;
    std::shared_ptr<platform::anim::Movie> loadingScreen;
    std::shared_ptr<platform::RenderTexture> loadingTexture;
    std::shared_ptr<platform::Image> loadingImage;
    std::string firstTutorialText;
    std::string firstTutorialClassName;

    IngameFactory makeIngame;
    // What the player sees when the interface library cannot be loaded.
    std::shared_ptr<platform::TextField> startupFailure;
    std::shared_ptr<platform::RealTimer> activateTimer;
    // Exits the application; the shell installs its own (tests record it).
    std::function<void(int code)> exitApplication;
    // Opens the rate window's review page; the system's browser or store when not set.
    std::function<void(const std::string& address)> openStorePage;

    // Scratch.
    platform::Point touchEndPoint{0, 0};
    platform::Point utilityPoint{0, 0};

private:
    void onInvokeEvent(const std::vector<std::string>& arguments);
    void handleEnterFrame(double seconds);
    void handleMainTimer();
    void handleGlintTimer();
    void handleGCTimer();

    void scheduleDelayed(const std::shared_ptr<Action>& action);
    void delayedArrived(std::uint64_t id);

    // The rows that take more than one call.
    void giveAchievement(const std::string& achievementId);
    void setVariable(const Action& action);
    void startDialog(const std::string& dialogId);
    void endDialog();
    void openRateWindow();
    void openReviewPage();
    void processGameOver();
    void processZoomAction(const Action& action);
    void processStartGamePressed();
    void processStartGame();
    void processShowTutorial(Action& action);
    void showTutorial(const std::string& symbol, const std::string& textId, bool ignoreCanceled);
    void handleWantTutorialOk();
    void handleWantTutorialCancel();
    void setTutorialDontShowVariable(bool wants);
    void processShowNewTask(const std::string& commentId, const std::string& taskId);
    void processShowHideDiaryItem(const std::string& recordId, bool show);
    void processPlaySound(const std::string& fileName);
    void processShowMessageAction(const Action& action);
    void processGoBack();
    void processPutItemToInventoryAction(const Action& action);
    void putItemToInventory(const SceneItemPtr& item, bool removeDuplicate);
    void enableDisableCitate(const std::string& citateId, const std::string& dialogId, bool enable);
    void processUpdateSkinAction();
    void processSetDefaultCharacter(const std::shared_ptr<Action>& action);
    void processShowAlert(const Action& action);
    void processShowMessageBox(const Action& action);
    void processFade(const Action& action, double alpha);
    void processTween(const Action& action);
    void processShowMainMenu();
    void processLoadChapter(const std::string& chapterId);

    void doHintNothing();
    // Empties the animation layer; the kept click-flood burst leaves it undisposed.
    void emptyAnimationPlace();

    // A row that acts on a running game: false, with a log line, when there is none.
    bool needsGame(const std::string& type) const;
    // A number parameter: false, logged once, when the text is no number.
    bool readNumber(const std::string& type, const std::string& text, double& out);
    void logOnce(const std::string& line);
    bool sceneShown() const { return _currentSceneMovie != nullptr; }
    bool hoSceneShown() const;
    bool subsceneShown() const;

    std::shared_ptr<platform::DisplayObjectContainer> _workingPlace;
    std::shared_ptr<ISceneMovie> _currentSceneMovie;

    struct Delayed {
        std::shared_ptr<Action> action;
        std::weak_ptr<platform::DelayedCall> call;
        std::uint64_t lockGeneration = 0;
        bool blocker = false;
    };
    std::unordered_map<std::uint64_t, Delayed> delayed_;
    std::uint64_t nextDelayedId_ = 0;

    // The stages of a scene load, and the way back from one that cannot finish.
    void handleLoadingSceneAnimationsDone(const std::string& sceneId);
    void onLibrarySceneLoaded(std::shared_ptr<platform::anim::Library> library);
    void failLoad(const std::string& why);
    void releaseLoadLock();
    bool loadLockHeld_ = false;
    std::string sceneBeforeLoad_;
    // A library arriving for a load that was given up is not shown.
    std::uint64_t loadGeneration_ = 0;
    // Loads finish between frames, possibly after this controller is gone (tests make
    // several in turn): their handlers hold this and do nothing once it has expired.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    // The mini-game host's own state.
    void failMinigameLoad(const std::string& why);
    void forgetQueuedActions();
    // Writes the file unless it already holds exactly this text.
    static bool writeIfChanged(const pugi::xml_node& document, const std::string& fileName);
    std::shared_ptr<MinigameAbstract> currentGame_;
    platform::ListenerId gameActionListener_ = 0, gameWinListener_ = 0, gameSkipListener_ = 0;
    // A cover or a load of a mini-game in progress; a second "open_minigame" waits for none.
    bool minigameOpening_ = false;
    // A game asked for while a scene load holds its lock; it opens once the scene is shown.
    std::string pendingMinigame_, openingMinigame_;
    // The chapter being opened comes from a save: its opening keeps the restored hint.
    bool chapterFromSave_ = false;
    std::uint64_t minigameGeneration_ = 0;

    std::unordered_set<std::string> loggedOnce_;
    platform::ListenerId onEvent_ = 0, onAction_ = 0, onFrame_ = 0, onTouch_ = 0;
    std::vector<std::pair<std::string, platform::ListenerId>> runtimeListeners_;
    std::weak_ptr<platform::DisplayObject> touchStage_;
};
