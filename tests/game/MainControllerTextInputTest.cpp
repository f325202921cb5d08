// The controller's keys while a text input holds the focus: a typed name fires no
// developer key, and Back still closes the window.
#include "Core/Player.h"
#include "Core/PlayerManager.h"
#include "game/ControllerFixture.h"
#include "platform/controls/TextInput.h"
#include "platform/input/KeyboardEvent.h"

TEST_F(ControllerFixture, LettersTypedIntoAFocusedInputAreNoDeveloperKeys) {
    std::vector<std::string> fired;
    auto id = EventManager::instance().addEventListener(EventManager::ON_ACTION, [&](platform::Event& e) {
        if (auto* ex = e.as<EventEx>())
            if (auto a = ex->action()) fired.push_back(a->type);
    });
    auto key = [&](int code, const char* name) {
        platform::KeyboardEvent e(platform::KeyboardEvent::KEY_DOWN, code, name);
        mc->handleKeyboardEvent(e);
    };
    auto input = std::make_shared<platform::TextInput>(200, 40);
    input->setFocus();
    key('H', "H");
    EXPECT_TRUE(fired.empty());
    // Back still walks the windows.
    auto p = std::make_shared<Player>();
    p->name = "ANNA";
    PlayerManager::instance().addPlayer(p);
    mainMenu->shown = true;
    mainMenu->newPlayer.shown = true;
    log.calls.clear();
    key(platform::Keyboard::BACK, "Back");
    EXPECT_EQ(log.joined(), "UINewPlayer.hide");

    input->clearFocus();
    key('H', "H");
    EXPECT_EQ(fired, (std::vector<std::string>{"use_hint"}));
    EventManager::instance().removeEventListener(EventManager::ON_ACTION, id);
    PlayerManager::instance().resetForTests();
}
