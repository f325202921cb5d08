// The controller's hint: the text when the scene view has nothing to point at, the
// chapter hint's event, the script's hint variables and the recharge time it passes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Hint.h"
#include "Core/MiniGame.h"
#include "Core/Shop.h"
#include "Core/ShopItem.h"
#include "UI/UIHintInformer.h"
#include "game/ControllerFixture.h"

namespace {

// Sends use_hint to the controller and checks what comes back: the actions and hint events seen on
// the event bus, and the interface calls recorded in log. SetUp hooks two bus listeners that fill
// actions and hintEvents, and the tests read both lists after a dispatch. The last two tests leave
// the text aside and check the recharge time handed to the hint control. Shop items, script
// variables and engine settings are global state, so TearDown puts them back before the base
// fixture closes.
class HintTest : public ControllerFixture {
public:
    void SetUp() override {
        ControllerFixture::SetUp();
        // Stores an action as its type and first parameter with a space between, the form acted()
        // compares with, such as "play_sound gen_hint_textual.mp3".
        listener = EventManager::instance().addEventListener(EventManager::ON_ACTION, [this](platform::Event& e) {
            if (auto* ex = e.as<EventEx>())
                if (auto a = ex->action()) actions.push_back(a->type + " " + a->getParameter(0));
        });
        hintListener = EventManager::instance().addEventListener(EventManager::ON_EVENT, [this](platform::Event& e) {
            // Filters by the sender's dynamic type, so scene or item events passing over the same
            // bus do not add to the hint event count.
            if (auto* ex = e.as<EventEx>(); ex && dynamic_cast<Hint*>(ex->sender.idable()))
                hintEvents.push_back(ex->eventId());
        });
    }
    void TearDown() override {
        // Both lambdas capture this. They have to leave the bus before the test object dies, or
        // the next event would call into a dead object.
        EventManager::instance().removeEventListener(EventManager::ON_ACTION, listener);
        EventManager::instance().removeEventListener(EventManager::ON_EVENT, hintListener);
        Shop::instance().items.clear();
        Variables::hintMessage.clear();
        Variables::difficultNorm = false;
        EngineVars::hint_ho_modify = EngineVars::hint_mg_modify = EngineVars::hint_quest_modify = 0;
        ControllerFixture::TearDown();
    }
    bool acted(const std::string& what) const {
        for (const auto& a : actions)
            if (a == what) return true;
        return false;
    }
    // Puts on a hat with the given modifiers and adds a scarf that is not in use. The scarf's 5 is
    // there to be ignored: were it summed with the hat's -0.25, the casual time would be 30000 *
    // 5.75 = 172500 and not 22500.
    void wear(double ho, double quest) {
        auto hat = std::make_shared<ShopItem>("hat");
        hat->hint_ho = ho;
        hat->hint_quest = quest;
        hat->inUse = true;
        Shop::instance().items.add(hat);
        auto scarf = std::make_shared<ShopItem>("scarf");
        scarf->hint_ho = 5;  // not worn
        Shop::instance().items.add(scarf);
    }

    std::vector<std::string> actions, hintEvents;
    platform::ListenerId listener = 0, hintListener = 0;
};

}  // namespace

TEST_F(HintTest, NoSceneViewOrALoadingMinigameDoesNothing) {
    dispatch("use_hint");
    // From here a scene is up, so the current minigame is the one thing that can hold the second
    // hint back.
    mc->_currentMinigame = std::make_shared<MiniGame>();
    showScene("sc_hall");
    log.calls.clear();
    dispatch("use_hint");
    EXPECT_TRUE(actions.empty() && hintEvents.empty()) << actions.size();
    EXPECT_EQ(log.joined(), "");
    // A refused hint must not leave the touch lock behind, or the player could no longer tap.
    EXPECT_FALSE(Locker::touchLocked());
}

TEST_F(HintTest, TheTextHintByPlace) {
    struct Case {
        const char* name;
        const char* scene;
        std::string message;
        const char* shown;
        // Counts bus events sent by a hint, not different hints: the third row expects 2 from one
        // chapter hint.
        int hintEvents;
    } cases[] = {
        {"a hidden-object scene with nothing to point at", "sc_cellar", "HINT_LAMP", "HINT_NOTHING_TO_SHOW", 1},
        {"a quest scene with no hint text", "sc_hall", "", "HINT_NOTHING_TO_SHOW", 0},
        {"a quest scene's chapter hint: its event twice", "sc_hall", "HINT_LAMP", "HINT_LAMP", 2},
        {"a text set by the script that no hint has", "sc_hall", "HINT_CUSTOM", "HINT_CUSTOM", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one fixture. Without clearing, the event counts would add up to 1, 1, 3,
        // 3 over the four rows and the later ones would fail.
        actions.clear();
        hintEvents.clear();
        log.calls.clear();
        Variables::hintMessage = c.message;
        showScene(c.scene);
        // Before the interface has loaded the text goes out as a message.
        dispatch("use_hint");
        EXPECT_TRUE(acted("play_sound gen_hint_textual.mp3"));
        EXPECT_NE(log.joined().find(std::string("IfcTextInformer.showText ") + c.shown), std::string::npos)
            << log.joined();
        EXPECT_EQ(int(hintEvents.size()), c.hintEvents);
    }
}

// With an informer in place the text goes to its popup and no message is sent. The popup starts
// hidden and must still be hidden right after the dispatch, which shows that the opening is
// delayed and not immediate.
TEST_F(HintTest, ThePopupShowsTheTextAfterAMoment) {
    mc->hintInformer = std::make_shared<UIHintInformer>();
    auto popup = std::make_shared<platform::DisplayObjectContainer>();
    mc->hintInformer->init(popup);
    popup->setVisible(false);
    showScene("sc_cellar");
    dispatch("use_hint");
    EXPECT_EQ(log.joined().find("IfcTextInformer.showText"), std::string::npos) << log.joined();
    EXPECT_FALSE(popup->visible());
    run(0.06);
    EXPECT_TRUE(popup->visible());
}

// The kind of scene picks the counter: the cellar moves the hidden-object count from 2 to 3 and
// leaves the game-wide one at 0, then the hall moves the game-wide one to 1 and leaves the 3
// alone. A variable the script has not declared is skipped, not created.
TEST_F(HintTest, HiddenObjectHintsCountInTheScriptsVariablesWhenItHasThem) {
    auto& vars = GlobalVariables::instance();
    vars.addItem(std::make_shared<GameVariable>("VAR_CURRENT_HO_HINT_USED_COUNT", "2"));
    vars.addItem(std::make_shared<GameVariable>("VAR_ALL_GAME_HINT_USED", "0"));
    showScene("sc_cellar");
    dispatch("use_hint");
    EXPECT_EQ(var("VAR_CURRENT_HO_HINT_USED_COUNT"), "3");
    EXPECT_EQ(var("VAR_CURRENT_HO_HINT_USED"), "<none>") << "none is created";
    EXPECT_EQ(var("VAR_ALL_GAME_HINT_USED"), "0");
    showScene("sc_hall");
    dispatch("use_hint");
    EXPECT_EQ(var("VAR_ALL_GAME_HINT_USED"), "1");
    EXPECT_EQ(var("VAR_CURRENT_HO_HINT_USED_COUNT"), "3");
}

// The expected times are the base times one plus the worn modifier: 30000 * 0.75 = 22500 with
// hint_ho in the cellar and 30000 * 1.5 = 45000 with hint_quest in the hall. In a subscene neither
// modifier counts.
TEST_F(HintTest, TheRechargeTimeFollowsDifficultyPlaceAndWornItems) {
    struct Case {
        const char* name;
        bool normal;
        double ho, quest;
        const char* scene;  // "" for none
        const char* passed;
    } cases[] = {
        {"worn -0.25 in casual, a hidden-object scene", false, -0.25, 0.5, "sc_cellar", "UIIngame.setHintTimeout 22500"},
        {"the same in a quest scene", false, -0.25, 0.5, "sc_hall", "UIIngame.setHintTimeout 45000"},
        {"a subscene: the base", false, -0.25, 0.5, "ss_box", "UIIngame.setHintTimeout 30000"},
        // Also when it equals the base: the control must not keep the casual time.
        {"normal difficulty, nothing worn", true, 0, 0, "", "UIIngame.setHintTimeout 60000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // wear() adds a new hat for each row, so without this the third row would have three of
        // them on.
        Shop::instance().items.clear();
        wear(c.ho, c.quest);
        Variables::difficultNorm = c.normal;
        EngineVars::HINT_TIME = 12345;  // a scripted time, replaced
        if (*c.scene)
            showScene(c.scene);
        else
            mc->setCurrentSceneMovie(nullptr);
        // Drops what showing the scene recorded, because the next check compares the whole log
        // with a single call.
        log.calls.clear();
        mc->updateHintTimeout();
        EXPECT_EQ(log.joined(), c.passed);
        // HINT_TIME keeps the plain base of the difficulty; the worn items change only the value
        // passed to the control. In the first row that is 30000 here against 22500 there.
        EXPECT_EQ(EngineVars::HINT_TIME, c.normal ? 60000 : 30000);
    }
}

// Here the test does not call updateHintTimeout itself: starting the game has to pass the time on.
// The log is searched, not compared whole, since a start may record other calls too.
TEST_F(HintTest, ANewNormalGameGivesTheControlSixtySeconds) {
    Variables::difficultNorm = true;
    dispatch("action_start_game");
    EXPECT_NE(log.joined().find("UIIngame.setHintTimeout 60000"), std::string::npos) << log.joined();
}
