// The shared effects on manually stepped clocks, with the demo particle settings and
// their interface pictures.
#include "AnimationManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Core/EngineVars.h"
#include "Core/Locker.h"
#include "Core/SceneItem.h"
#include "IScroller.h"
#include "platform/anim/Library.h"
#include "platform/assets/AssetStore.h"
#include "platform/display/Quad.h"
#include "platform/render/Filters.h"
#include "support/LogCapture.h"

using namespace platform;
using Obj = std::shared_ptr<DisplayObject>;

namespace {

// The frame length, 10 ms. Summed frames carry rounding error, so most tests stop one frame short
// of an expected end and then step two frames, rather than check on the exact frame.
constexpr double kStep = 1.0 / 100;

// Stands in for the scroller. It counts zooms and checks that they ask for scale 1 without a
// point; the other calls do nothing, and the getters give fixed answers.
struct CountingScroller : IScroller {
    int zooms = 0;
    void zoom(double scale, double, std::optional<Point> point) override {
        ++zooms;
        EXPECT_EQ(scale, 1);
        EXPECT_FALSE(point);
    }
    void intialize(const std::shared_ptr<DisplayObjectContainer>&, const std::shared_ptr<AnimationClock>&) override {}
    void reset() override {}
    void setUserInputEnabled(bool) override {}
    void zoomSubscene(const std::shared_ptr<DisplayObjectContainer>&) override {}
    bool userInputEnabled() const override { return false; }
    bool isPanning() const override { return false; }
    double scale() const override { return 1; }
};

// The assets and the library are loaded once for the suite, while clocks, stage and scroller are
// new for each test. The manager, `EngineVars` and `Locker` hold global state, so `SetUp` points
// it at this test's objects and `TearDown` clears it.
class AnimationManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        assets = std::make_shared<AssetStore>();
        assets->enqueue(std::string(QF_BUILD_DIR) + "/app/particles");
        // This starts the load; nothing may be used until `pumpUntilIdle` has run it to the end.
        assets->loadQueue(nullptr);
        ASSERT_TRUE(assets->pumpUntilIdle());
        std::string error;
        library = anim::Library::loadNow(std::string(QF_BUILD_DIR) + "/assets_external/particle_art.zip", 1, error);
        ASSERT_TRUE(library) << error;
    }
    static void TearDownTestSuite() {
        // Static members outlive the tests, so the shared content is released here instead of at
        // program exit.
        library.reset();
        assets.reset();
    }
    void SetUp() override {
        EngineVars::interfaceJuggler = ui;
        EngineVars::sceneJuggler = scene;
        EngineVars::interfaceLibrary = library;
        AnimationManager::setApplicationAssets(assets);
        // The manager gets a function that captures this test object, so it has to be cleared in
        // `TearDown`, before the object dies.
        AnimationManager::setScroller([this] { return &scroller; });
        Locker::resetTouchLocks();
        stage->setName("stage");
    }
    void TearDown() override {
        // The manager is purged while the clocks and the library are still installed; the clocks
        // are emptied next, and the global pointers go last.
        AnimationManager::purge();
        ui->purge();
        scene->purge();
        AnimationManager::setScroller(nullptr);
        EngineVars::interfaceJuggler.reset();
        EngineVars::sceneJuggler.reset();
        EngineVars::interfaceLibrary.reset();
        Locker::resetTouchLocks();
    }
    // Both clocks, in small frames, as the controller advances them.
    void step(double seconds) {
        // Rounded, not truncated: 0.7 / 0.01 may land just below 70, and a plain cast would then
        // lose a frame.
        for (int n = int(std::lround(seconds / kStep)); n > 0; --n) {
            ui->advanceTime(kStep);
            scene->advanceTime(kStep);
        }
    }
    // A sprite around a 20 by 20 quad, not a bare quad, because several effects take only
    // containers. The pivot is left alone, so the position given is the one the flights start from
    // or end at.
    static Obj box(float x, float y, const std::string& name = "") {
        auto s = std::make_shared<Sprite>();
        s->addChild(std::make_shared<Quad>(20, 20, 0x80c0ff));
        s->setPosition(x, y);
        s->setName(name);
        return s;
    }
    // A null display leaves `data` unset, which makes an item with nothing to show.
    static std::shared_ptr<SceneItem> item(const std::string& id, Obj display, const std::string& cursor = "") {
        auto i = std::make_shared<SceneItem>(id);
        if (display) i->data = display;
        i->cursor = cursor;
        return i;
    }
    template <class T>
    static int countOf(const DisplayObjectContainer& c) {
        // Counts direct children only; the cast gives null for a child of another type.
        int n = 0;
        for (auto& child : c.children()) n += dynamic_cast<T*>(child.get()) != nullptr;
        return n;
    }

    static inline std::shared_ptr<AssetStore> assets;
    static inline std::shared_ptr<anim::Library> library;
    // gtest builds a new fixture object for each test, so these start empty every time.
    std::shared_ptr<AnimationClock> ui = std::make_shared<AnimationClock>();
    std::shared_ptr<AnimationClock> scene = std::make_shared<AnimationClock>();
    std::shared_ptr<Sprite> stage = std::make_shared<Sprite>();
    CountingScroller scroller;
    int calls = 0;
    // Captures this fixture, so the callback must not outlive the test; tests reset `calls` where
    // they reuse it.
    AnimationManager::Callback counted() {
        return [this] { ++calls; };
    }
};

}  // namespace

TEST_F(AnimationManagerTest, ApplyInventoryFliesOverTheMidpointOntoTheTarget) {
    auto icon = box(300, 500);
    stage->addChild(icon);
    // The target sits in a shifted holder, so the effect has to convert coordinates: (50, 0) +
    // (100, 150) puts the end of the flight at (150, 150) on the stage.
    auto holder = box(50, 0);
    stage->addChild(holder);
    auto target = box(100, 150);
    holder->asContainer()->addChild(target);
    AnimationManager::animateApplyInventory(icon, target, counted());
    // Negative indices count from the end. The icon was added before the holder, so finding the
    // trail at -2 also shows that the icon was raised to the top.
    auto* trail = dynamic_cast<ParticleSystem*>(stage->getChildAt(-2).get());
    ASSERT_TRUE(trail) << "the drag trail right below the icon";
    EXPECT_TRUE(trail->isEmitting());
    EXPECT_FALSE(trail->touchable());
    // Halfway through the 1.4 s flight, at the midpoint: x is (300 + 150) / 2 = 225.
    step(0.7);
    // y: 150 - 200 = -50, raised to 100.
    EXPECT_NEAR(icon->x(), 225, 1e-3);
    EXPECT_NEAR(icon->y(), 100, 1e-3);
    // A whole turn, kept within a half turn either way.
    EXPECT_NEAR(icon->rotation(), 0, 1e-4);
    EXPECT_NEAR(trail->emitterX(), 225, 1e-3);
    // 1.39 s in all, one frame before the end; the next step crosses it to 1.41 s.
    step(0.69);
    EXPECT_EQ(calls, 0);
    step(0.02);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(icon->x(), 150, 1e-3);
    EXPECT_NEAR(icon->y(), 150, 1e-3);
    EXPECT_NEAR(icon->rotation(), 0, 1e-6);
    EXPECT_EQ(stage->getChildIndex(trail), -1) << "the trail leaves the display";
    // Long after the end, to catch a second call of the callback.
    step(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(AnimationManagerTest, ApplyDraggableZoomsBackAndReturnsTheObjectToItsPlace) {
    auto first = box(10, 10, "first");
    auto dragged = box(400, 300, "dragged");
    auto last = box(20, 20, "last");
    auto target = box(600, 250);
    // The dragged object starts at index 1, between `first` and `last`, so a return to its place
    // can be told from a return to either end.
    for (auto& o : {first, dragged, last, target}) stage->addChild(o);
    AnimationManager::animateApplyDraggable(dragged, target, counted());
    EXPECT_EQ(scroller.zooms, 1);
    EXPECT_EQ(stage->getChildAt(-1), dragged) << "on top while it flies";
    // Halfway: x is (400 + 600) / 2 = 500.
    step(0.7);
    EXPECT_NEAR(dragged->x(), 500, 1e-3);
    EXPECT_NEAR(dragged->y(), 130, 1e-3);  // 250 - 120
    step(0.71);
    EXPECT_EQ(calls, 1);
    // Both the place among its siblings and the position are restored before the stage is looked
    // at, though the flight had raised it to the top.
    EXPECT_EQ(stage->getChildIndex(dragged.get()), 1);
    EXPECT_FLOAT_EQ(dragged->x(), 400);
    EXPECT_FLOAT_EQ(dragged->y(), 300);
    EXPECT_EQ(countOf<ParticleSystem>(*stage), 0);
}

TEST_F(AnimationManagerTest, MissingObjectsOnlyCallBackAfterAHundredthOfASecond) {
    struct Case {
        const char* name;
        std::function<void(AnimationManager::Callback)> start;
    };
    // A bare quad cannot hold children, so the effects that need a container treat it as missing.
    auto quad = std::make_shared<Quad>(5, 5);  // not a container
    stage->addChild(quad);
    const Case cases[] = {
        {"apply inventory without icon", [&](auto cb) { AnimationManager::animateApplyInventory(nullptr, quad, cb); }},
        {"apply draggable without draggable", [&](auto cb) { AnimationManager::animateApplyDraggable(nullptr, quad, cb); }},
        {"apply draggable of a leaf", [&](auto cb) { AnimationManager::animateApplyDraggable(quad, quad, cb); }},
        {"put to inventory of a leaf", [&](auto cb) { AnimationManager::animatePutItemToInventory(quad, {0, 0}, cb); }},
    };
    // The callback must not come from inside the call itself, must come with the first 10 ms
    // frame, and must not come again.
    for (const Case& c : cases) {
        calls = 0;
        c.start(counted());
        EXPECT_EQ(calls, 0) << c.name;
        step(0.01);
        EXPECT_EQ(calls, 1) << c.name;
        step(1);
        EXPECT_EQ(calls, 1) << c.name;
    }
    EXPECT_EQ(scroller.zooms, 0) << "no zoom without a draggable";
    // The quad was handed to the inventory effect too, which must leave no glow on an object it
    // refuses.
    EXPECT_FALSE(quad->filter());
}

TEST_F(AnimationManagerTest, PutToInventoryGlowsFliesViaTheCentreAndRaisesTheCaption) {
    auto icon = box(100, 700);
    stage->addChild(icon);
    auto caption = std::make_shared<Quad>(80, 20);
    stage->addChild(caption);
    // Hidden to begin with, so the check below shows that the effect itself brings the caption up.
    caption->setVisible(false);
    AnimationManager::animatePutItemToInventory(icon, {1200, 700}, counted(), caption);
    auto* glow = dynamic_cast<GlowFilter*>(icon->filter().get());
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->color(), 0xFF00FFu);
    EXPECT_FLOAT_EQ(glow->alpha(), 1.5f);
    EXPECT_TRUE(caption->visible());
    // The pivot is the middle of the caption's lower edge: half of 80, and the full height of 20.
    EXPECT_FLOAT_EQ(caption->pivotX(), 40);
    EXPECT_FLOAT_EQ(caption->pivotY(), 20);
    EXPECT_FLOAT_EQ(caption->y(), 284);
    EXPECT_FLOAT_EQ(caption->alpha(), 0);
    // The caption moves 50 down, from 284 to 334, while the icon is still on its first leg. The
    // wide tolerance allows for the caption not being exactly at rest.
    step(0.83);
    EXPECT_NEAR(caption->y(), 334, 0.5);
    // 1.1 s, the half of the flight. (683, 384) is the middle of a 1366 by 768 screen.
    step(0.27);
    EXPECT_NEAR(icon->x(), 683, 1e-3);
    EXPECT_NEAR(icon->y(), 384, 1e-3);
    step(1.09);
    EXPECT_EQ(calls, 0);
    step(0.02);  // 2.2 s after the call
    EXPECT_EQ(calls, 1);
    // The effect cleans up after itself: the glow comes off, and the caption is hidden again.
    EXPECT_FALSE(icon->filter());
    EXPECT_FALSE(caption->visible());
    EXPECT_NEAR(icon->x(), 1200, 1e-3);
}

TEST_F(AnimationManagerTest, FoundObjectFliesAwayIsDisposedAndGivesBackTheTouchLock) {
    auto place = std::make_shared<Sprite>();
    stage->addChild(place);
    auto other = box(0, 0);
    auto clip = box(200, 200);
    place->addChild(other);
    place->addChild(clip);
    // A third child above the clip, so that raising the clip to the top changes the order.
    place->addChild(box(5, 5));
    // The lock is taken by the caller before the effect starts; the effect gives it back at the
    // end of the flight.
    Locker::lockTouch();
    AnimationManager::animateFoundHOItem(clip, {683, 384}, {400, 768}, {}, counted());
    ASSERT_TRUE(clip->filter());
    // The order goes from other, clip, box to other, trail, box, clip.
    EXPECT_EQ(place->getChildAt(-1), clip);
    auto trail = std::dynamic_pointer_cast<ParticleSystem>(place->getChildAt(1));
    ASSERT_TRUE(trail) << "the trail takes the clip's place";
    // The trail is advanced by the scene clock, so purging that clock stops it.
    EXPECT_TRUE(scene->contains(trail.get()));
    step(1.3);
    EXPECT_NEAR(clip->x(), 683, 1e-3);
    step(0.71);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(Locker::touchLocked());
    // The test's own pointer keeps the object alive, so its last state can still be read after it
    // was disposed.
    EXPECT_TRUE(clip->isDisposed());
    EXPECT_FALSE(clip->parent());
    // The clip has shrunk from full size to a quarter by the end.
    EXPECT_NEAR(clip->scaleX(), 0.25, 1e-4);
    EXPECT_EQ(trail->parent(), place.get()) << "the trail stays until the next find";
    EXPECT_NEAR(trail->emitterY(), 768, 1e-3);
}

TEST_F(AnimationManagerTest, StrikeSweepRunsAlongTheEntry) {
    auto list = std::make_shared<Sprite>();
    list->setPosition(100, 50);
    stage->addChild(list);
    auto row = std::make_shared<Sprite>();
    row->setPosition(10, 20);
    list->addChild(row);
    auto entry = std::make_shared<Quad>(120, 30);
    entry->setPosition(5, 0);
    row->addChild(entry);
    // The sweep is put into the list, two levels above the entry, so its path is in list
    // coordinates. It starts at x 10 + 5 = 15 and y 20 + 30 / 2 = 35, the middle of the entry's
    // height.
    AnimationManager::animateFoundHOItemName(entry, counted());
    auto sweep = std::dynamic_pointer_cast<ParticleSystem>(list->getChildAt(-1));
    ASSERT_TRUE(sweep);
    EXPECT_FLOAT_EQ(sweep->emitterX(), 15);
    EXPECT_FLOAT_EQ(sweep->emitterY(), 35);
    step(0.5);
    EXPECT_EQ(calls, 1);
    // The start plus the entry's width: 15 + 120 = 135.
    EXPECT_FLOAT_EQ(sweep->emitterX(), 135);
    EXPECT_EQ(sweep->parent(), list.get());
    AnimationManager::animateFoundHOItemName(entry, counted());
    // The first sweep is still in the list when the second begins, so a new one would make the
    // count 2.
    EXPECT_EQ(countOf<ParticleSystem>(*list), 1) << "one sweep, reused";
}

TEST_F(AnimationManagerTest, ShowAllBurstStaggersBlocksAndTakesItsPiecesDown) {
    auto place = std::make_shared<Sprite>();
    stage->addChild(place);
    auto a = box(100, 100, "mc_a"), c = box(300, 100, "mc_c");
    place->addChild(a);
    place->addChild(c);
    qftest::LogCapture log;
    // Three kinds of item: one with a cursor picture, one without a display, and one whose cursor
    // name has no picture.
    AnimationManager::animateGlowAll({item("a", a, "par_shop_buy"), item("b", nullptr), item("c", c, "no_such_cursor")});
    EXPECT_EQ(log.count("3 items"), 1);
    // Two objects, each with an emitter and a cursor; item b adds nothing.
    ASSERT_EQ(place->numChildren(), 6);
    // Each object, then its emitter, then its cursor.
    auto emitterA = std::dynamic_pointer_cast<ParticleSystem>(place->getChildAt(1));
    auto cursorA = place->getChildAt(2);
    auto cursorC = place->getChildAt(5);
    ASSERT_TRUE(emitterA);
    EXPECT_FALSE(emitterA->touchable());
    EXPECT_EQ(cursorA->name(), "mc_a_cursor");
    EXPECT_EQ(cursorC->name(), "mc_c_cursor");
    EXPECT_EQ(cursorC->asContainer()->numChildren(), 0) << "no such picture: an empty cursor";
    EXPECT_GT(cursorA->asContainer()->numChildren(), 0);
    EXPECT_FLOAT_EQ(cursorA->x(), 100);
    EXPECT_FLOAT_EQ(cursorA->scaleX(), 0.1f);

    // One frame before the first item's 0.12 s is up: its pieces are in place but still idle.
    step(0.11);
    EXPECT_FALSE(emitterA->isEmitting());
    EXPECT_FLOAT_EQ(cursorA->alpha(), 0.1f);
    step(0.02);
    EXPECT_TRUE(emitterA->isEmitting()) << "started after the item's 0.12 s";
    EXPECT_GT(cursorA->alpha(), 0.1f);
    EXPECT_FLOAT_EQ(cursorC->alpha(), 0.1f) << "the third item waits 0.24 s";
    step(2.87);  // 3.0 s: a second call is refused
    AnimationManager::animateGlowAll({item("a", a)});
    // An accepted call would have changed the count; the first burst's pieces stay as they were.
    EXPECT_EQ(place->numChildren(), 6);
    step(0.91);  // 3.91 s
    EXPECT_EQ(cursorA->parent(), place.get());
    step(0.02);  // 3.93 s: the first item's pieces are gone
    EXPECT_FALSE(cursorA->parent());
    EXPECT_TRUE(cursorA->isDisposed());
    EXPECT_FALSE(emitterA->parent());
    EXPECT_EQ(cursorC->parent(), place.get());
    // The last item's pieces go within 0.14 s of the first's. That is room for one 0.12 s turn, so
    // the item without a display does not take one.
    step(0.12);  // 4.05 s
    EXPECT_FALSE(cursorC->parent());
    EXPECT_EQ(place->numChildren(), 2);
    // The block outlasts the pieces: the display is already clean, but a new burst is still
    // refused.
    EXPECT_TRUE(AnimationManager::glowAllBlocked());
    step(1.7);  // 5.75 s
    EXPECT_FALSE(AnimationManager::glowAllBlocked());
    step(0.25);  // 6 s: a new burst
    AnimationManager::animateGlowAll({item("a", a)});
    // Two objects plus the emitter and cursor of the one new item.
    EXPECT_EQ(place->numChildren(), 4);
}

TEST_F(AnimationManagerTest, APurgeOfEitherClockLiftsTheShowAllBlock) {
    auto place = std::make_shared<Sprite>();
    stage->addChild(place);
    auto a = box(100, 100, "mc_a");
    place->addChild(a);
    // Purging either clock removes the timing that would have ended the block, so each must lift
    // it by itself.
    for (bool sceneLoad : {true, false}) {
        AnimationManager::animateGlowAll({item("a", a)});
        step(0.5);
        ASSERT_TRUE(AnimationManager::glowAllBlocked());
        (sceneLoad ? scene : ui)->purge();
        EXPECT_FALSE(AnimationManager::glowAllBlocked()) << (sceneLoad ? "scene" : "interface");
        // This call comes while the old pieces are still on display. The count of 3 is the object,
        // one emitter and one cursor; 5 would mean the old pair had stayed.
        AnimationManager::animateGlowAll({item("a", a)});
        EXPECT_EQ(place->numChildren(), 3) << "the old burst's pieces went, the new one's came";
        AnimationManager::purge();
        EXPECT_EQ(place->numChildren(), 1);
        EXPECT_FALSE(AnimationManager::glowAllBlocked());
    }
}

TEST_F(AnimationManagerTest, GlintLeavesTheSceneWhenItsSparklesAreOver) {
    auto place = std::make_shared<Sprite>();
    stage->addChild(place);
    auto a = box(100, 100, "mc_a");
    place->addChild(a);
    place->addChild(box(0, 0));
    // An item without a display is ignored and leaves the scene as it was.
    AnimationManager::animateGlint(item("nothing", nullptr));
    EXPECT_EQ(place->numChildren(), 2);
    std::weak_ptr<DisplayObject> weak;
    for (int i = 0; i < 5; ++i) {
        AnimationManager::animateGlint(item("a", a));
        // The emitter goes right above its object, below the sibling added later.
        auto emitter = std::dynamic_pointer_cast<ParticleSystem>(place->getChildAt(1));
        ASSERT_TRUE(emitter);
        EXPECT_TRUE(emitter->isEmitting());
        EXPECT_FLOAT_EQ(emitter->emitterX(), 100);
        // A weak pointer, so watching the emitter does not keep it alive; the strong one ends with
        // each round.
        weak = emitter;
        step(3);  // one second of sparkles, then their lives
        EXPECT_EQ(place->numChildren(), 2) << "none pile up";
        EXPECT_FALSE(scene->contains(emitter.get()));
        EXPECT_TRUE(emitter->isDisposed());
    }
    // Some frames more before the check that the last emitter has no owner left.
    step(0.1);
    EXPECT_TRUE(weak.expired()) << "nothing holds a finished glint";
}

TEST_F(AnimationManagerTest, NothingIsLeftAfterAPurge) {
    // The baseline is read before the effects run, so a texture that one of them makes and keeps
    // would show at the end.
    long textures = Texture::liveCount();
    auto place = std::make_shared<Sprite>();
    stage->addChild(place);
    auto a = box(100, 100, "mc_a"), b = box(200, 300, "mc_b");
    place->addChild(a);
    place->addChild(b);
    auto icon = box(600, 600);
    stage->addChild(icon);
    const int placeChildren = place->numChildren(), stageChildren = stage->numChildren();

    std::vector<std::weak_ptr<DisplayObject>> made;
    AnimationManager::animateGlint(item("a", a));
    made.push_back(place->getChildAt(1));
    AnimationManager::animateGlowAll({item("a", a, "par_shop_buy"), item("b", b)});
    // Gathers what the effects added. The glint's emitter is met a second time here, which does no
    // harm.
    for (auto& child : place->children())
        if (child != a && child != b) made.push_back(child);
    AnimationManager::animateApplyInventory(icon, b, nullptr);
    // The entry is b itself, so its sweep goes two levels up, onto the stage, where the icon's
    // trail is as well; this is why both containers are counted.
    AnimationManager::animateFoundHOItemName(b, nullptr);
    step(0.5);
    ASSERT_GT(place->numChildren(), placeChildren);

    // The clocks are emptied before the manager, the reverse of `TearDown`, so cleaning up must
    // work in either order.
    ui->purge();
    scene->purge();
    AnimationManager::purge();
    EXPECT_EQ(place->numChildren(), placeChildren);
    EXPECT_EQ(stage->numChildren(), stageChildren);
    EXPECT_EQ(ui->size(), 0u);
    EXPECT_EQ(scene->size(), 0u);
    EXPECT_EQ(AnimationManager::burstEmitterCount(), 0u);
    // Being off the display is not enough: no pointer kept by the manager or a clock may hold a
    // piece.
    for (auto& w : made) EXPECT_TRUE(w.expired());
    EXPECT_EQ(Texture::liveCount(), textures);
}

TEST_F(AnimationManagerTest, CallbacksRunOnceWhenTheObjectIsDisposedOnTheWay) {
    // `time` is the effect's full length. The object is disposed 0.2 s in, so stepping by `time`
    // afterwards passes the normal end by 0.2 s.
    struct Case {
        const char* name;
        std::function<void(Obj, AnimationManager::Callback)> start;
        double time;
    };
    auto target = box(900, 100);
    stage->addChild(target);
    const Case cases[] = {
        {"apply inventory", [&](Obj o, auto cb) { AnimationManager::animateApplyInventory(o, target, cb); }, 1.4},
        {"apply draggable", [&](Obj o, auto cb) { AnimationManager::animateApplyDraggable(o, target, cb); }, 1.4},
        {"put to inventory", [&](Obj o, auto cb) { AnimationManager::animatePutItemToInventory(o, {5, 5}, cb); }, 2.2},
        {"found object", [&](Obj o, auto cb) { AnimationManager::animateFoundHOItem(o, {1, 1}, {2, 2}, {}, cb); }, 2.0},
        {"strike", [&](Obj o, auto cb) { AnimationManager::animateFoundHOItemName(o->asContainer()->getChildAt(0), cb); }, 0.5},
        {"put back", [&](Obj o, auto cb) { AnimationManager::animatePutInventoryItemBack(o, {5, 5}, cb); }, 0.5},
        {"loading screen", [&](Obj o, auto cb) { AnimationManager::animateShowLoadingScreen(o, cb); }, 0.5},
    };
    for (const Case& c : cases) {
        calls = 0;
        auto o = box(300, 300);
        stage->addChild(o);
        c.start(o, counted());
        step(0.2);
        // `true` disposes the object as it is removed, so the tweens lose their target in
        // mid-flight.
        o->removeFromParent(true);
        step(c.time);
        EXPECT_EQ(calls, 1) << c.name;
        // A second callback from a leftover timer would show up here.
        step(2);
        EXPECT_EQ(calls, 1) << c.name;
    }
}

TEST_F(AnimationManagerTest, WindowAnimationsEndAsTheyShould) {
    // Hide: the full-screen backdrop is hidden for the duration.
    auto window = std::make_shared<Sprite>();
    // The backdrop is as large as the screen, while the other child is a small box. The effects
    // treat the two differently.
    auto backdrop = std::make_shared<Sprite>();
    backdrop->addChild(std::make_shared<Quad>(1366, 768));
    window->addChild(backdrop);
    window->addChild(box(500, 300));
    stage->addChild(window);
    AnimationManager::animateUIHide(window);
    EXPECT_FALSE(backdrop->visible());
    step(0.2);
    EXPECT_FALSE(window->visible());
    // Hiding must leave the window's own alpha and position as they were, or the next show would
    // start from the faded state.
    EXPECT_FLOAT_EQ(window->alpha(), 1);
    EXPECT_FLOAT_EQ(window->y(), 0);
    EXPECT_TRUE(backdrop->visible());

    // Show: the children fly back to where they were.
    auto child = window->getChildAt(1);
    // A rotation other than zero, to show that the child gets its own angle back and not an
    // upright one.
    child->setRotation(0.3f);
    AnimationManager::animateUIShow(window);
    EXPECT_TRUE(window->visible());
    // The starting state is set during the call, before a frame has passed, so the child is not
    // seen at full size first.
    EXPECT_FLOAT_EQ(child->scaleX(), 0.1f);
    EXPECT_FLOAT_EQ(child->alpha(), 0);
    EXPECT_FLOAT_EQ(backdrop->x(), 0) << "the backdrop stays";
    step(0.45);
    EXPECT_FLOAT_EQ(window->alpha(), 1);
    EXPECT_FLOAT_EQ(child->x(), 500);
    EXPECT_FLOAT_EQ(child->y(), 300);
    EXPECT_FLOAT_EQ(child->scaleY(), 1);
    EXPECT_FLOAT_EQ(child->rotation(), 0.3f);

    AnimationManager::animateUIWindowHideWithFade(window);
    step(0.11);
    EXPECT_FALSE(window->visible());
    AnimationManager::animateUIWindowShowWithFade(window);
    EXPECT_TRUE(window->visible());
    step(0.2);
    EXPECT_FLOAT_EQ(window->alpha(), 1);

    // The bubble is on no stage: the effect needs no parent.
    auto bubble = box(0, 0);
    bubble->setVisible(false);
    AnimationManager::animateBubbleShow(bubble);
    EXPECT_FLOAT_EQ(bubble->scaleX(), 0.1f);
    step(0.3);
    EXPECT_TRUE(bubble->visible());
    EXPECT_FLOAT_EQ(bubble->scaleX(), 1);

    auto credits = std::make_shared<Sprite>();
    // Just the child named "line_txt" opens from zero height; the unnamed one keeps its scale
    // throughout.
    auto line = box(0, 0, "line_txt");
    auto plain = box(0, 40);
    credits->addChild(line);
    credits->addChild(plain);
    AnimationManager::animateShowCredits(credits);
    EXPECT_FLOAT_EQ(line->scaleY(), 0);
    EXPECT_FLOAT_EQ(plain->scaleY(), 1);
    step(0.75);
    EXPECT_FLOAT_EQ(line->scaleY(), 1);
    EXPECT_FLOAT_EQ(credits->alpha(), 1);

    // Put back: the icon ends upright.
    auto icon = box(300, 300);
    icon->setRotation(2.0f);
    AnimationManager::animatePutInventoryItemBack(icon, {50, 700}, counted());
    step(0.5);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(icon->rotation(), 0);
    EXPECT_FLOAT_EQ(icon->y(), 700);
}

TEST_F(AnimationManagerTest, CombineMeetsAtThePlusSign) {
    // A valid pair ends at the meeting point, while an invalid one also flies back, so its
    // callback comes half a second later.
    for (bool valid : {true, false}) {
        calls = 0;
        auto first = box(100, 0), second = box(500, 0), plus = box(300, 0);
        AnimationManager::animateCombine(first, second, plus, valid, counted());
        EXPECT_FALSE(plus->visible());
        step(0.49);
        EXPECT_EQ(calls, 0);
        // The motion is even: after 0.49 of 0.5 s the object has gone 98 % of the 200 to the plus
        // sign, 100 + 196 = 296.
        EXPECT_NEAR(first->x(), 296, 0.1);
        step(0.02);
        EXPECT_TRUE(plus->visible());
        if (valid) {
            EXPECT_EQ(calls, 1);
            EXPECT_FALSE(first->visible());
            EXPECT_FALSE(second->visible());
            continue;
        }
        EXPECT_EQ(calls, 0);
        // The way back takes as long as the way in, and the callback waits for it.
        step(0.5);
        EXPECT_EQ(calls, 1);
        EXPECT_FLOAT_EQ(first->x(), 100);
        EXPECT_FLOAT_EQ(second->x(), 500);
        EXPECT_TRUE(first->visible());
    }
}

TEST_F(AnimationManagerTest, MissingClocksAndAssetsAreLoggedAndTheGameGoesOn) {
    qftest::LogCapture log;
    EngineVars::interfaceJuggler.reset();
    // Without a clock no delay can be timed, so the callback has to run inside the call.
    AnimationManager::animateApplyInventory(box(0, 0), box(1, 1), counted());
    EXPECT_EQ(calls, 1) << "no clock: the callback at once";
    EXPECT_EQ(log.count("no interface clock"), 1);
    // Put back before the second half, which is about a missing library and needs a working clock.
    EngineVars::interfaceJuggler = ui;

    EngineVars::interfaceLibrary.reset();
    auto icon = box(0, 0);
    stage->addChild(icon);
    AnimationManager::animateFoundHOItem(icon, {1, 1}, {2, 2}, {}, counted());
    step(2);
    EXPECT_EQ(calls, 2) << "the flight goes on without its trail";
}

TEST_F(AnimationManagerTest, DemoParticleContentReadsCleanly) {
    // Settings by name, with the interface picture each one is drawn with.
    const std::pair<const char*, const char*> documents[] = {
        {"particle_click_flood", "particle_click_flood"}, {"particle_glint", "particle_glint"},
        {"particle_glint_showall", "particle_glint"},     {"particle_hidden", "particle_hidden"},
        {"particle_hidden_draggable", "particle_hidden"}, {"particle_hidden_strike", "particle_hidden_strike"},
        {"particle_inv", "particle_inv"},                 {"par_shop_buy", "par_shop_buy"},
        {"par_mainmenu", "par_mainmenu"},
    };
    for (const auto& [settings, image] : documents) {
        // A new capture in each round, so a logged line is blamed on the settings that caused it.
        qftest::LogCapture log;
        std::string error;
        auto ps = ParticleSystem::fromXml(assets->getXml(settings).get(), library->getImageTexture(image), settings, &error);
        ASSERT_TRUE(ps) << settings << ": " << error;
        // gtest evaluates the streamed message only on failure, so `front()` is not called on an
        // empty list.
        EXPECT_TRUE(log.lines.empty()) << settings << ": " << log.lines.front();
        // Fills the system at once, without a clock. More than half must be alive, which shows
        // that the settings really produce particles.
        ps->populate(ps->maxNumParticles());
        EXPECT_GT(ps->numParticles(), ps->maxNumParticles() / 2) << settings;
    }
    // This one comes from the application's assets, not from the interface library.
    auto fallback = assets->getTexture("par_mainmenu");
    ASSERT_TRUE(fallback) << "the application's fallback particle picture";
    EXPECT_EQ(fallback->pixelWidth(), 32);
}

TEST_F(AnimationManagerTest, ALaterFlightTakesTheTrailOverAndTheFirstToEndTakesItOut) {
    auto a = box(100, 600), b = box(1000, 600);
    // Flight b runs from (1000, 600) to (900, 500), so its midpoint is x 950, and y 500 - 200 =
    // 300.
    auto ta = box(100, 200), tb = box(900, 500);
    for (auto& o : {a, b, ta, tb}) stage->addChild(o);
    int aDone = 0, bDone = 0;
    AnimationManager::animateApplyInventory(a, ta, [&] { ++aDone; });
    auto trail = std::dynamic_pointer_cast<ParticleSystem>(stage->getChildAt(-2));
    ASSERT_TRUE(trail);
    step(0.3);
    AnimationManager::animateApplyInventory(b, tb, [&] { ++bDone; });
    EXPECT_EQ(stage->getChildAt(-2), trail) << "moved below the new icon";
    // 1.0 s after a's start and 0.7 s after b's. Flight a is on its second leg, and its x of 100
    // would show if it still moved the trail.
    step(0.7);  // b's first leg is over; a's tweens no longer pull the trail
    EXPECT_NEAR(trail->emitterX(), 950, 1e-3);
    EXPECT_NEAR(trail->emitterY(), 300, 1e-3);
    step(0.41);  // a ends first and takes the trail out
    EXPECT_EQ(aDone, 1);
    EXPECT_FALSE(trail->parent());
    // 1.71 s: b started at 0.3 s and ends at 1.7 s, on time and in place although its trail is
    // gone.
    step(0.3);
    EXPECT_EQ(bDone, 1);
    EXPECT_NEAR(b->x(), 900, 1e-3);
}

TEST_F(AnimationManagerTest, ASharedTrailDisposedWithItsSceneIsMadeAgain) {
    auto oldScene = std::make_shared<Sprite>();
    stage->addChild(oldScene);
    auto clip = box(10, 10);
    oldScene->addChild(clip);
    AnimationManager::animateFoundHOItem(clip, {683, 384}, {400, 768}, {}, nullptr);
    // The find is over and its clip disposed, so the trail is left as the scene's child 0.
    step(2.1);
    auto oldTrail = std::dynamic_pointer_cast<ParticleSystem>(oldScene->getChildAt(0));
    ASSERT_TRUE(oldTrail);
    // Disposing the scene disposes its children, including the trail that the manager keeps for
    // the next find.
    oldScene->removeFromParent(true);  // the scene is taken down with the trail in it
    ASSERT_TRUE(oldTrail->isDisposed());

    auto newScene = std::make_shared<Sprite>();
    stage->addChild(newScene);
    auto next = box(20, 20);
    newScene->addChild(next);
    AnimationManager::animateFoundHOItem(next, {683, 384}, {400, 768}, {}, nullptr);
    // The new trail took the place of `next`, the scene's sole child, at index 0.
    auto trail = std::dynamic_pointer_cast<ParticleSystem>(newScene->getChildAt(0));
    ASSERT_TRUE(trail);
    EXPECT_NE(trail, oldTrail);
    EXPECT_TRUE(trail->isEmitting());
}
