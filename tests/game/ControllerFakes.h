/*
 * Implements the controller's interfaces with objects that do no real work, so controller logic
 * can run in a test without drawing or playing anything. A test creates one CallLog, builds the
 * fakes around it and hands them over as interfaces; commands then append text to the log, while
 * queries answer from plain public fields and leave no trace. Because the fields are public, a
 * test can stage a situation by writing them directly, which adds no log entry. The log is held by
 * reference or pointer and not owned, so it must outlive the fakes that use it. Sound and its
 * channels keep state but write nothing to the log.
 */
#pragma once
// Recording stand-ins for the screens, the HUD, the scene view and the services
// the controller calls: each call is written to one shared log as
// "Class.operation args", so a test reads what the controller asked in order.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "IScroller.h"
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
#include "platform/display/DisplayObjectContainer.h"
#include "qx/NumberText.h"

namespace fakes {

// Entries stay in call order across the fakes that share this log, which is what lets a test check
// the order between, say, the HUD and the scroller. Nothing here removes entries; a test that
// cares about one step can clear the public vector first.
struct CallLog {
    std::vector<std::string> calls;
    void add(std::string line) { calls.push_back(std::move(line)); }
    std::string joined() const {
        std::string out;
        // The separator goes before each entry except the first, so "UIIngame.show" and
        // "UIInventory.hide" give "UIIngame.show | UIInventory.hide". An empty log gives an empty
        // string.
        for (std::size_t i = 0; i < calls.size(); ++i) out += (i ? " | " : "") + calls[i];
        return out;
    }
};

// Numbers in the log go through this one formatter, so expected strings in tests depend on how
// NumberText prints a double. Changing it changes the expected text of every entry that carries a
// number.
inline std::string num(double n) { return qx::NumberText::format(n); }
inline std::string flag(bool b) { return b ? "true" : "false"; }

// Starts shown and not dragging. Only show and hide change the shown field; dragging is never
// changed by a call, so a test sets it to make draggingItem report a drag in progress.
struct Inventory : IUIInventory {
    CallLog& log;
    explicit Inventory(CallLog& l) : log(l) {}
    bool shown = true;
    bool dragging = false;
    void clear() override { log.add("UIInventory.clear"); }
    void show() override {
        shown = true;
        log.add("UIInventory.show");
    }
    void hide() override {
        shown = false;
        log.add("UIInventory.hide");
    }
    bool visible() const override { return shown; }
    bool draggingItem() const override { return dragging; }
    void handleTouch(platform::TouchEvent&) override { log.add("UIInventory.handleTouch"); }
    void putItemBack(bool animated) override { log.add("UIInventory.putItemBack " + flag(animated)); }
    void removeItem(const std::string& id) override { log.add("UIInventory.removeItem " + id); }
    // A null item is accepted and logged as "-", so the entry keeps its shape: the point as x,y, a
    // space, then the id or the dash.
    void processPutItem(platform::Point from, const SceneItemPtr& item) override {
        log.add("UIInventory.processPutItem " + num(from.x) + "," + num(from.y) + " " + (item ? item->id() : "-"));
    }
    void addItem(const SceneItemPtr& item, bool rollOut) override {
        log.add("UIInventory.addItem " + (item ? item->id() : "-") + " " + flag(rollOut));
    }
    void redraw() override { log.add("UIInventory.redraw"); }
};

struct HOMenu : IUIHOBottomMenu {
    CallLog& log;
    explicit HOMenu(CallLog& l) : log(l) {}
    void itemFound(const std::string& id) override { log.add("UIHOBottomMenu.itemFound " + id); }
    void setItemActiveInactive(const std::string& id) override { log.add("UIHOBottomMenu.setItemActiveInactive " + id); }
    // The movie passed in is neither kept nor described, and a null one logs the same text. The
    // entry reads "sceneMovie", without the "set" of the method name.
    void setSceneMovie(const std::shared_ptr<ISceneMovie>&) override { log.add("UIHOBottomMenu.sceneMovie"); }
    void draw() override { log.add("UIHOBottomMenu.draw"); }
};

// Unlike its siblings it takes the log by pointer, so it can be built with no arguments. While the
// pointer is null, touches and counting calls are dropped silently.
struct HintControl : IUIHintControl {
    bool shown = true;
    CallLog* log = nullptr;
    // Visibility changes are kept in the field but not logged, so a test checks shown instead of
    // looking for an entry.
    void setVisible(bool v) override { shown = v; }
    void handleTouch(platform::TouchEvent&) override {
        if (log) log->add("UIHintControl.handleTouch");
    }
    void setCounting() override {
        if (log) log->add("UIHintControl.setCounting");
    }
};

// The HUD fake owns its inventory, menu and hint control as members and hands out raw pointers to
// them. Those pointers are valid only while this object lives and must not be deleted by the
// caller.
struct Ingame : IUIIngame {
    CallLog& log;
    Inventory inventory;
    HOMenu hoMenu;
    HintControl hint;
    bool shown = true;
    std::string hudState;
    // The inventory and menu need the log at construction, while the hint control is default-built
    // and gets its pointer here in the body. Without that assignment the hint's calls would vanish
    // from the log.
    explicit Ingame(CallLog& l) : log(l), inventory(l), hoMenu(l) { hint.log = &l; }
    IUIInventory* uiInventory() override { return &inventory; }
    IUIHOBottomMenu* uiHOMenu() override { return &hoMenu; }
    IUIHintControl* uiHintControl() override { return &hint; }
    void show() override {
        shown = true;
        log.add("UIIngame.show");
    }
    void hide() override {
        shown = false;
        log.add("UIIngame.hide");
    }
    bool visible() const override { return shown; }
    std::string state() const override { return hudState; }
    void handleTouch(platform::TouchEvent&) override { log.add("UIIngame.handleTouch"); }
    void showHideGoBack(bool s) override { log.add("UIIngame.showHideGoBack " + flag(s)); }
    // The state is stored as well as logged, so a later state() call returns what was last set. It
    // is empty until the first call or until a test fills hudState.
    void setState(const std::string& s) override {
        hudState = s;
        log.add("UIIngame.setState " + s);
    }
    void setLocationName(const std::string& n) override { log.add("UIIngame.setLocationName " + n); }
    // The brackets make an empty id visible: it logs as "[]" instead of a bare trailing space.
    void showCollectible(const std::string& id) override { log.add("UIIngame.showCollectible [" + id + "]"); }
    void showAchievement(const std::string& id, const std::shared_ptr<platform::DisplayObjectContainer>&) override {
        log.add("UIIngame.showAchievement " + id);
    }
    void setHintTimeout(double ms) override { log.add("UIIngame.setHintTimeout " + num(ms)); }
    // Task and comment are joined by a slash, so a task "a" with comment "b" ends the entry with
    // "a/b".
    void setDiaryTask(const DiaryTask& t) override { log.add("UIIngame.setDiaryTask " + t.task + "/" + t.comment); }
    void animateDiaryButton() override { log.add("UIIngame.animateDiaryButton"); }
    void setInstructionsText(const std::string& t) override { log.add("UIIngame.setInstructionsText " + t); }
};

// Entries start with "SceneMovie", not with the name of this struct. The scene record is whatever
// the test passed in and is returned unchanged, null included.
struct SceneView : ISceneMovie {
    CallLog& log;
    ScenePtr sceneRecord;
    // Starts as an empty container. Lookups by name are forwarded to it, so a test must add named
    // children here before the controller can find them.
    std::shared_ptr<platform::DisplayObjectContainer> root = std::make_shared<platform::DisplayObjectContainer>();
    SceneView(CallLog& l, ScenePtr s) : log(l), sceneRecord(std::move(s)) {}
    ScenePtr scene() const override { return sceneRecord; }
    std::shared_ptr<platform::DisplayObject> getChildByName(const std::string& name) const override {
        return root->getChildByName(name);
    }
    void doGlint() override { log.add("SceneMovie.doGlint"); }
    void glowAll() override { log.add("SceneMovie.glowAll"); }
    void playAnimation(const std::string& n) override { log.add("SceneMovie.playAnimation " + n); }
    void tweenFade(const std::string& n, double s, double a, bool lock) override {
        log.add("SceneMovie.tweenFade " + n + " " + num(s) + " " + num(a) + " " + flag(lock));
    }
    // The five arguments are written in order, separated by spaces, with no marks around empty
    // ones. An empty last argument therefore leaves a trailing space that an expected string has
    // to include.
    void tween(const std::string& n, double s, const std::string& p, const std::string& e,
               const std::string& ev) override {
        log.add("SceneMovie.tween " + n + " " + num(s) + " " + p + " " + e + " " + ev);
    }
    void showHide(const std::string& id, bool s) override { log.add("SceneMovie.showHide " + id + " " + flag(s)); }
    void activateDeactivate(const std::string& id, bool a) override {
        log.add("SceneMovie.activateDeactivate " + id + " " + flag(a));
    }
    void handleSceneTouch(platform::TouchEvent&) override { log.add("SceneMovie.handleSceneTouch"); }
    // The log keeps the spelling of the interface method, and expected strings must match it
    // letter for letter.
    void doIntercation(platform::Point p) override { log.add("SceneMovie.doIntercation " + num(p.x) + "," + num(p.y)); }
};

// Always reports that it is not panning and has a scale of 1, even after a zoom call, which is
// only logged. User input is the one piece of state it tracks, and it starts disabled.
struct Scroller : IScroller {
    CallLog& log;
    explicit Scroller(CallLog& l) : log(l) {}
    void intialize(const std::shared_ptr<platform::DisplayObjectContainer>&,
                   const std::shared_ptr<platform::AnimationClock>&) override {
        log.add("Scroller.intialize");
    }
    void reset() override { log.add("Scroller.reset"); }
    // The optional point is written as x;y with a semicolon, unlike the comma used for points
    // elsewhere, and as "-" when there is none.
    void zoom(double scale, double seconds, std::optional<platform::Point> p) override {
        log.add("Scroller.zoom " + num(scale) + " " + num(seconds) + " " + (p ? num(p->x) + ";" + num(p->y) : "-"));
    }
    void setUserInputEnabled(bool e) override {
        enabled = e;
        log.add("Scroller.userInputEnabled " + flag(e));
    }
    void zoomSubscene(const std::shared_ptr<platform::DisplayObjectContainer>& frame) override {
        log.add("Scroller.zoomSubscene " + (frame ? frame->name() : std::string("-")));
    }
    bool userInputEnabled() const override { return enabled; }
    bool isPanning() const override { return false; }
    double scale() const override { return 1; }
    bool enabled = false;
};

struct Skins : ISkinFactory {
    CallLog& log;
    explicit Skins(CallLog& l) : log(l) {}
    void applySkin(const std::shared_ptr<platform::DisplayObject>&) override { log.add("SkinFactory.applySkin"); }
    void setEmotion(const std::string& id, const std::string& e) override {
        log.add("SkinFactory.setEmotion " + id + " " + e);
    }
};

// A sound that plays silently; its channels say whether they still play.
struct Channel : platform::SoundChannel {
    // True from creation until stop is called; no time passes here, so a channel never finishes by
    // itself.
    bool playing = true;
    double vol = 1, panning = 0;
    double position() const override { return 0; }
    void stop() override { playing = false; }
    bool isPlaying() const override { return playing; }
    double volume() const override { return vol; }
    void setVolume(double v) override { vol = v; }
    double pan() const override { return panning; }
    void setPan(double p) override { panning = p; }
    // The callback is discarded, so code that waits for the end of a sound is never notified by
    // this channel.
    void setOnEnd(std::function<void()>) override {}
};

struct Sound : platform::Sound {
    // Null until the first play, then the newest channel only. A test reads it to see whether the
    // sound was stopped or its volume changed; earlier channels live on only if the caller kept
    // them.
    std::shared_ptr<Channel> last;
    // Each call makes a fresh channel and ignores the arguments, so the channel starts at volume 1
    // and pan 0 whatever was requested.
    std::shared_ptr<platform::SoundChannel> play(double, int, double, double) override {
        last = std::make_shared<Channel>();
        return last;
    }
    double lengthMs() const override { return 1000; }
};

struct Players : IUIPlayers {
    CallLog& log;
    explicit Players(CallLog& l) : log(l) {}
    // No call sets this to true, not even draw; a test raises it to stage an open player list, and
    // hide lowers it again.
    bool shown = false;
    void draw() override { log.add("UIPlayers.draw"); }
    void hide() override {
        shown = false;
        log.add("UIPlayers.hide");
    }
    bool visible() const override { return shown; }
};

// A general window whose name becomes the log prefix, so one type can stand for several windows:
// with "UINewPlayer", show logs "UINewPlayer.show".
struct Window : IUIWindow {
    CallLog& log;
    std::string name;
    bool shown = false;
    Window(CallLog& l, std::string n) : log(l), name(std::move(n)) {}
    void show() override {
        shown = true;
        log.add(name + ".show");
    }
    void hide() override {
        shown = false;
        log.add(name + ".hide");
    }
    bool visible() const override { return shown; }
};

struct MainMenu : IUIMain {
    CallLog& log;
    Players players;
    Window newPlayer;
    // Null until a test assigns a container, and mcCredits returns it as it is.
    std::shared_ptr<platform::DisplayObjectContainer> credits;
    bool shown = false;
    bool difficulty = false;
    explicit MainMenu(CallLog& l) : log(l), players(l), newPlayer(l, "UINewPlayer") {}
    IUIPlayers* uiPlayers() override { return &players; }
    IUIWindow* uiNewPlayer() override { return &newPlayer; }
    std::shared_ptr<platform::DisplayObject> mcCredits() override { return credits; }
    void show() override { log.add("UIMain.show"); }
    bool visible() const override { return shown; }
    // The only call that changes what visible() reports; show and hide of this menu are logged
    // without touching the field.
    void setVisible(bool v) override {
        shown = v;
        log.add("UIMain.visible " + flag(v));
    }
    void showNewPlayerWindow() override {
        // Writes the window's field directly instead of calling its show, so the log gets the
        // single entry of the menu and no "UINewPlayer.show".
        newPlayer.shown = true;
        log.add("UIMain.showNewPlayerWindow");
    }
    void showDifficultyScreen() override {
        difficulty = true;
        log.add("UIMain.showDifficultyScreen");
    }
    bool isDifficultyVisible() const override { return difficulty; }
    void hideDifficulty() override {
        difficulty = false;
        log.add("UIMain.hideDifficulty");
    }
    void hide() override { log.add("UIMain.hide"); }
};

struct Alert : IUIAlert {
    CallLog& log;
    std::string name;
    // Kept from the latest show so a test can play the user's answer by calling ok() or cancel().
    // Calling one that is still empty throws std::bad_function_call, and calling either leaves
    // shown as it was.
    std::function<void()> ok, cancel;
    Alert(CallLog& l, std::string n) : log(l), name(std::move(n)) {}
    void show(const std::shared_ptr<platform::DisplayObjectContainer>& parent, const std::string& text, double scale,
              std::function<void()> onOK, std::function<void()> onCancel) override {
        // A missing parent is flagged by a suffix, while a given one adds nothing, so the usual
        // entry stays short.
        log.add(name + ".show " + text + " " + num(scale) + (parent ? "" : " (no parent)"));
        ok = std::move(onOK);
        cancel = std::move(onCancel);
        shown = true;
    }
    bool shown = false;
    bool isVisible() const override { return shown; }
};

struct Tutorial : IUITutorial {
    CallLog& log;
    bool shown = false;
    explicit Tutorial(CallLog& l) : log(l) {}
    bool visible() const override { return shown; }
    // Follows the same field as visible(), so the two answers cannot differ here.
    bool onStage() const override { return shown; }
    void show(const std::string& symbol, const std::string& text) override {
        shown = true;
        log.add("UITutorial.show " + symbol + " " + text);
    }
    void hide() override {
        shown = false;
        log.add("UITutorial.hide");
    }
};

struct DiaryScreen : IUIDiary {
    CallLog& log;
    bool shown = false;
    explicit DiaryScreen(CallLog& l) : log(l) {}
    void show() override {
        shown = true;
        log.add("UIDiary.show");
    }
    // The argument is ignored and does not appear in the log, so a test cannot tell from the entry
    // which value was passed.
    void hide(bool) override {
        shown = false;
        log.add("UIDiary.hide");
    }
    bool visible() const override { return shown; }
    void initWithDiary(std::shared_ptr<Diary>) override { log.add("UIDiary.initWithDiary"); }
    void showHideDiaryRecord(const std::string& id, bool s) override {
        log.add("UIDiary.showHideDiaryRecord " + id + " " + flag(s));
    }
};

struct Bubble : IUIDialogueBubble {
    CallLog& log;
    // Created with the bubble, so displayObject never returns null unless a test resets it.
    // showClip and hideClip only log and leave the clip's visibility alone.
    std::shared_ptr<platform::DisplayObjectContainer> clip = std::make_shared<platform::DisplayObjectContainer>();
    explicit Bubble(CallLog& l) : log(l) {}
    std::shared_ptr<platform::DisplayObject> displayObject() override { return clip; }
    void setClip(const std::string& anchor) override { log.add("UIDialogueBubble.setClip " + anchor); }
    void setText(const std::string& t) override { log.add("UIDialogueBubble.setText " + t); }
    void showClip() override { log.add("UIDialogueBubble.showClip"); }
    void hideClip() override { log.add("UIDialogueBubble.hideClip"); }
};

struct Informer : IIfcTextInformer {
    CallLog& log;
    std::shared_ptr<platform::DisplayObjectContainer> panel = std::make_shared<platform::DisplayObjectContainer>();
    std::shared_ptr<platform::DisplayObjectContainer> face = std::make_shared<platform::DisplayObjectContainer>();
    explicit Informer(CallLog& l) : log(l) {
        // The name makes the face findable by a lookup in the panel, which is what container()
        // hands out. It must stay equal to the name the code under test looks for.
        face->setName("i_mc_skinnable_top_message");
        panel->addChild(face);
    }
    void showText(const std::string& t) override {
        // Makes the face visible again in case it was hidden between messages; hide only logs and
        // does not change it.
        face->setVisible(true);
        log.add("IfcTextInformer.showText " + t);
    }
    void hide() override { log.add("IfcTextInformer.hide"); }
    std::shared_ptr<platform::DisplayObjectContainer> container() override { return panel; }
};

struct DialogScreen : IUIDialog {
    CallLog& log;
    bool shown = false;
    std::shared_ptr<Dialog> current;
    explicit DialogScreen(CallLog& l) : log(l) {}
    bool visible() const override { return shown; }
    std::shared_ptr<Dialog> dialog() const override { return current; }
    // The dialog must not be null because its id is read, whereas a null scene is logged as "-".
    // The line sits in brackets so an empty one shows as "[]".
    void start(const std::shared_ptr<Dialog>& d, const std::string& line, const ScenePtr& scene) override {
        shown = true;
        current = d;
        log.add("UIDialog.start " + d->id + " [" + line + "] " + (scene ? scene->id() : "-"));
    }
    void showNPCText(const std::shared_ptr<Citate>& c) override { log.add("UIDialog.showNPCText " + c->id()); }
    void redraw() override { log.add("UIDialog.redraw"); }
    // The current dialog is kept, so dialog() still returns the last one started after the screen
    // is hidden.
    void hide() override {
        shown = false;
        log.add("UIDialog.hide");
    }
};

}  // namespace fakes
