// The held item's particles while it is dragged: on over a scene item that takes it,
// off elsewhere and without a scene view.
#include "HudFixture.h"

#include "UI/SceneMovie.h"
#include "platform/display/Quad.h"

using platform::TouchPhase;

// Drags a key over a scene holding one chest that accepts it and watches the emitter of the held
// item. The particle assets are set before the HUD is built, so that the drawer has them when it
// makes the trail.
TEST_F(HudFixture, TheDragTrailShowsWhereTheSceneViewHasAUsableItem) {
    auto particles = std::make_shared<platform::AssetStore>();
    particles->enqueue(std::string(QF_BUILD_DIR) + "/app/particles");
    particles->loadQueue([](double) {});
    ASSERT_TRUE(particles->pumpUntilIdle());
    LibraryParser::setApplicationAssets(particles);
    build();
    hud->setState(UIIngame::UI_INGAME_STATE_QUEST);
    run(0.35);
    auto key = item("key", "ITEM_KEY");
    hud->inventory().addItem(key, false);
    hud->inventory().redraw();
    // A scene with a chest that takes the key, at (600, 200).
    auto scene = std::make_shared<Scene>();
    scene->type = "quest";
    auto chest = item("chest");
    chest->instance = "chest";
    accepts(chest, key);
    scene->addItem(chest);
    auto root = std::make_shared<platform::DisplayObjectContainer>();
    auto art = std::make_shared<platform::Sprite>();
    art->setName("chest");
    art->addChild(std::make_shared<platform::Quad>(100, 100));
    // The chest covers x 600 to 700 and y 200 to 300, so (650, 250) is on it and (900, 251) is
    // beside it.
    art->setPosition(600, 200);
    root->addChild(art);
    // Index 0 puts the scene beneath the HUD already on the stage.
    stage->addChildAt(root, 0);
    auto view = std::make_shared<SceneMovie>();
    view->setMovie(root);
    view->setScene(scene);
    view->initialize();

    const auto p = centreOf(hud->inventory().uiItems().getItem(0)->slotIcon());
    touch(TouchPhase::BEGAN, p.x, p.y);
    // Far enough to turn the press into a drag.
    touch(TouchPhase::MOVED, p.x + 30, p.y - 100);
    auto held = EngineVars::inventoryItemInHand;
    ASSERT_TRUE(held && held->particles()) << "the drawer makes the trail from \"particle_inv\"";
    const auto& trail = held->particles();
    touch(TouchPhase::MOVED, 650, 250);
    EXPECT_FALSE(trail->isEmitting()) << "no scene view";
    EngineVars::currentSceneMovie = view;
    // Setting the view alone is not what is tested: the trail is checked after a move, and one
    // unit is enough.
    touch(TouchPhase::MOVED, 650, 251);
    EXPECT_TRUE(trail->isEmitting());
    EXPECT_FLOAT_EQ(trail->emitterX(), 650);
    touch(TouchPhase::MOVED, 900, 251);
    EXPECT_FALSE(trail->isEmitting());
    view->unload();
}
