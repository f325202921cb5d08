// Stage touches the controller hands to an open subscene: only those on its frame, so
// a tap on the HUD above the close-up never reaches the subscene's items.
#include <gtest/gtest.h>

#include "UI/UISubscene.h"
#include "game/ControllerFixture.h"

TEST_F(ControllerFixture, AnOpenSubsceneGetsOnlyTheTouchesOnItsFrame) {
    showScene("ss_box");
    auto frame = std::make_shared<platform::DisplayObjectContainer>();
    auto content = std::make_shared<platform::DisplayObjectContainer>();
    frame->addChild(content);
    place->addChild(frame);
    mc->uiSubscene = std::make_shared<UISubscene>();
    mc->uiSubscene->uiMovie = frame;
    auto hud = std::make_shared<platform::DisplayObjectContainer>();
    place->addChild(hud);
    auto press = [&](const std::shared_ptr<platform::DisplayObject>& target) {
        log.calls.clear();
        platform::Touch t;
        t.phase = platform::TouchPhase::BEGAN;
        t.target = target;
        platform::TouchEvent e({t});
        mc->handleStageTouch(e);
        return log.joined();
    };
    EXPECT_EQ(press(content), "SceneMovie.handleSceneTouch");
    EXPECT_EQ(press(frame), "SceneMovie.handleSceneTouch");
    EXPECT_EQ(press(hud), "") << "a drawer slot over the close-up is the drawer's";
    EXPECT_EQ(press(nullptr), "");
}
