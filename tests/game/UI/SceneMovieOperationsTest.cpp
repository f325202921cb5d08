// The scripted operations of a view: the tween's property list, fades, one-shot
// animations, glints, show-all, hints and unloading.
#include <gtest/gtest.h>

#include <cmath>

#include "../Core/BusRecorder.h"
#include "Core/InteractiveItem.h"
#include "Interactive/InteractiveAbstractClass.h"
#include "SceneViewFixture.h"
#include "platform/assets/AssetStore.h"
#include "platform/render/Texture.h"
#include "support/LogCapture.h"

using platform::anim::Movie;

namespace {
// Most tests call one operation on a built view, move the clocks on with step() and look at the
// art, the items, the locks or the bus. Stored state often changes at the call while the art
// follows over time, so where a check stands relative to a step matters.
class SceneMovieOperationsTest : public SceneViewFixture {
protected:
    void SetUp() override {
        SceneViewFixture::SetUp();
        EngineVars::HINT_TIME = 30000;
        // The value -1 is one that a started hint would not leave, so a test can tell from
        // hint_timeout whether useHint set it to HINT_TIME.
        Variables::hint_timeout = -1;
    }
    // The hint pointers on top of the root.
    static int pointers(const SceneMovie& v) {
        int n = 0;
        for (const auto& c : v.movie()->children())
            if (auto m = std::dynamic_pointer_cast<Movie>(c)) n += m->symbolName() == "mc_hint_animation";
        return n;
    }
    // Counts the root's children with "_cursor" anywhere in their name. With visibleOnly false,
    // hidden ones count too, which separates cursors that were hidden from cursors that were
    // removed.
    static int cursors(const SceneMovie& v, bool visibleOnly) {
        int n = 0;
        for (const auto& c : v.movie()->children())
            if (c->name().find("_cursor") != std::string::npos) n += !visibleOnly || c->visible();
        return n;
    }
};

// Scripts give angles in degrees while display objects turn in radians.
constexpr double DEG = M_PI / 180;
}  // namespace

// applyPropertyList works on plain values, without a view or a clock, so the rules of the list can
// be checked as a table of start, list and end.
TEST_F(SceneMovieOperationsTest, PropertyListReadsPairsInOrder) {
    struct Case {
        const char* list;
        SceneMovie::TweenValues end;
    };
    const SceneMovie::TweenValues start{100, 200, 0.5, 1, 1};
    // A sign makes a value relative: "x:-50" from 100 gives 50, so a minus never means a negative
    // position by itself. Each pair works on the result of the one before, so 100 with "+10" twice
    // gives 120, while "+10" and then "5" gives 5. Rotation drops the fraction before it is
    // converted, so "+45.9" adds 45 degrees, and unknown names are ignored.
    const Case cases[] = {
        {"x:-50", {50, 200, 0.5, 1, 1}},
        {"x:0", {0, 200, 0.5, 1, 1}},
        {"rotation:+45.9", {100, 200, 0.5 + 45 * DEG, 1, 1}},
        {"rotation:90", {100, 200, 90 * DEG, 1, 1}},
        {"x:+10,x:+10", {120, 200, 0.5, 1, 1}},
        {"x:+10,x:5", {5, 200, 0.5, 1, 1}},
        {"alpha:0.5,colour:3", {100, 200, 0.5, 0.5, 1}},
        {" x : 5 ,  y:+3 ", {5, 203, 0.5, 1, 1}},
        {"scale:2", {100, 200, 0.5, 1, 2}},
        {"y", {100, 0, 0.5, 1, 1}},       // no colon: the empty value reads as 0
        {"", {100, 200, 0.5, 1, 1}},
        {"x:left,y:+1", {100, 201, 0.5, 1, 1}},  // no number: the start value stays
        {"x:1e999,alpha:-1e999", {100, 200, 0.5, 1, 1}},  // too large for a number: the same
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        auto v = SceneMovie::applyPropertyList(start, c.list);
        EXPECT_NEAR(v.x, c.end.x, 1e-9);
        EXPECT_NEAR(v.y, c.end.y, 1e-9);
        EXPECT_NEAR(v.rotation, c.end.rotation, 1e-9);
        EXPECT_NEAR(v.alpha, c.end.alpha, 1e-9);
        EXPECT_NEAR(v.scale, c.end.scale, 1e-9);
    }
    qftest::LogCapture log;
    SceneMovie::applyPropertyList(start, "x:left");
    EXPECT_EQ(log.count("x:left"), 1) << "the log names the pair";
}

TEST_F(SceneMovieOperationsTest, TweenStoresItsEndAtOnceEasesAndFiresItsGameEventAtTheEnd) {
    // The recorder is made after the build, so only what the tween itself sends is counted.
    auto v = build("sc_view", "mc_graphics");
    auto chest = child(*v, "chest");
    auto item = v->scene()->getItemById("chest");
    BusRecorder bus;
    v->tween("chest", 1, "x:+100,alpha:0.5", "easeIn", "ge_moved");
    // The item holds the end value, 200 + 100, before the art has moved at all. Code that reads
    // the item during the tween sees the target and not the current position.
    EXPECT_EQ(item->x, 300);
    EXPECT_EQ(item->alpha, 0.5);
    step(0.5);
    // Half the time gives 0.5 * 0.5 * 0.5 = 0.125 of the way, so x should be near 212.5. The
    // tolerance allows for the clock moving in ticks.
    EXPECT_NEAR(chest->x(), 200 + 100 * 0.125, 0.5) << "cubic ease-in at half time";
    EXPECT_TRUE(bus.actions.empty());
    // Brings the total to 1.02 s, just past the end, so the last tick has set the exact end value
    // and sent the event.
    step(0.52);
    EXPECT_FLOAT_EQ(chest->x(), 300);
    ASSERT_EQ(bus.actions.size(), 1u);
    EXPECT_EQ(bus.actions[0]->type, "run_game_event");
    EXPECT_EQ(bus.actions[0]->getParameter(0), "ge_moved");
    // An empty list still runs for its time and fires.
    bus.clear();
    // With nothing to change and no easing named, the tween serves as a plain delay before its
    // game event.
    v->tween("chest", 0.2, "", "", "ge_moved");
    step(0.25);
    EXPECT_EQ(bus.actions.size(), 1u);
}

// A call on the subscene is passed on to its opener, and each view holding the name runs a tween
// of its own. The relative value is applied to each object's own position, so the opener's chest
// ends at 110 and the subscene's at 20. A name found in both views sends the game event twice.
TEST_F(SceneMovieOperationsTest, TweenReachesTheOpenersArtAndFiresOncePerViewHoldingTheObject) {
    auto opener = build("sc_view", "mc_graphics");
    auto sub = build("ss_drawer", "ss_drawer", opener);
    BusRecorder bus;
    sub->tween("mc_key", 0.1, "y:+10", "", "ge_moved");
    step(0.15);
    EXPECT_FLOAT_EQ(child(*opener, "mc_key")->y(), 110);
    EXPECT_EQ(bus.actions.size(), 1u) << "only the opener holds the key";
    bus.clear();
    sub->tween("chest", 0.1, "y:+10", "", "ge_moved");
    step(0.15);
    EXPECT_FLOAT_EQ(child(*opener, "chest")->y(), 110);
    EXPECT_FLOAT_EQ(child(*sub, "chest")->y(), 20);
    EXPECT_EQ(bus.actions.size(), 2u) << "both views hold a chest";
}

TEST_F(SceneMovieOperationsTest, FadesOnHiddenObjects) {
    auto v = build("sc_view", "mc_graphics");
    auto key = child(*v, "mc_key");
    // The item's id differs from its art's name. The operation is given "mc_key" and must find
    // this item through its instance.
    auto item = v->scene()->getItemById("key_floor");
    // Hidden state is kept twice, on the object and on the item, and the test has to set both to
    // start from a truly hidden key.
    key->setVisible(false);
    item->visible = false;
    // "fade_out" (to 1) on a hidden object: shown at alpha 0 and faded in.
    v->tweenFade("mc_key", 0.5, 1, false);
    EXPECT_TRUE(key->visible());
    EXPECT_EQ(key->alpha(), 0);
    EXPECT_TRUE(item->visible);
    EXPECT_EQ(item->alpha, 1);
    // Half of the 0.5 s has passed, and the fade runs evenly, so alpha is about 0.5.
    step(0.25);
    EXPECT_NEAR(key->alpha(), 0.5, 0.05);
    step(0.3);
    EXPECT_FLOAT_EQ(key->alpha(), 1);
    EXPECT_TRUE(key->visible());
    // "fade_in" (to 0): ends hidden, the item inactive.
    v->tweenFade("mc_key", 0.5, 0, false);
    // The item goes inactive as the fade begins, but the object is hidden only when it ends, so
    // the art stays visible for the whole fade.
    EXPECT_FALSE(item->active());
    EXPECT_TRUE(key->visible());
    step(0.55);
    EXPECT_FALSE(key->visible());
    EXPECT_EQ(item->alpha, 0);
}

// The locks are counted, so each fade has to give back what it took, even when its view is gone
// before the end. A single missed release would leave the game without actions or touch.
TEST_F(SceneMovieOperationsTest, AFadeCutByAnUnloadStillReleasesItsLocks) {
    auto opener = build("sc_view", "mc_graphics");
    auto sub = build("ss_drawer", "ss_drawer", opener);
    // Both views hold a chest: two fades, two pairs of locks.
    sub->tweenFade("chest", 0.5, 0, true);
    EXPECT_TRUE(Locker::actionsLocked());
    sub->unload();
    opener->unload();
    // At 0.3 s of 0.5 the locks still hold, which shows that unload does not release them early.
    // The next step brings the total to 0.6 s, past the end of both fades.
    step(0.3);
    EXPECT_TRUE(Locker::actionsLocked());
    step(0.3);
    EXPECT_FALSE(Locker::actionsLocked());
    EXPECT_FALSE(Locker::touchLocked());
}

TEST_F(SceneMovieOperationsTest, AFadeOrTweenOfEndlessLengthEndsAtOnceAndReleasesItsLocks) {
    // The script's "1e999" ms reads as an infinity: a locked fade of that length would hold the game for good.
    auto v = build("sc_view", "mc_graphics");
    BusRecorder bus;
    qftest::LogCapture log;
    // The last argument asks for the locks. They are freed when the fade ends, so an endless
    // length has to be cut down before the fade starts.
    v->tweenFade("chest", INFINITY, 0, true);
    v->tween("mc_key", INFINITY, "x:+10", "", "gevt_moved");
    step(0.1);
    EXPECT_FALSE(Locker::actionsLocked());
    EXPECT_FALSE(Locker::touchLocked());
    EXPECT_FALSE(child(*v, "chest")->visible());
    EXPECT_EQ(bus.actions.size(), 1u) << "the tween ended and fired its game event";
    EXPECT_EQ(log.count("chest"), 1);
}

// Two holds run from one call: actions until the last frame, 5 / 10 = 0.5 s, and touch until 1.5 s
// after that, about 2 s in all. Until the second ends, playingAnimation keeps its name and further
// calls for it do nothing.
TEST_F(SceneMovieOperationsTest, PlayAnimationHoldsActionsToItsEndAndTouchForAnotherSecondAndAHalf) {
    auto v = build("sc_view", "mc_graphics");
    auto anim = movieOf(*v, "chest_open");  // 5 frames at 10 per second
    v->playAnimation("chest_open");
    EXPECT_TRUE(anim->visible());
    EXPECT_TRUE(Locker::actionsLocked());
    EXPECT_TRUE(Locker::touchLocked());
    // If this call took locks as well, the single end of the animation would release only one of
    // two, and the check on actions after the step would fail.
    v->playAnimation("chest_open");  // ignored while it plays
    step(0.6);
    EXPECT_FALSE(anim->visible());
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FALSE(Locker::actionsLocked()) << "one lock taken, one released";
    EXPECT_TRUE(Locker::touchLocked());
    v->playAnimation("chest_open");  // ignored within 1.5 s of the end
    EXPECT_FALSE(anim->visible());
    // The total is now 0.6 + 1.5 = 2.1 s, just beyond the touch hold that ends at 2.0 s.
    step(1.5);
    EXPECT_FALSE(Locker::touchLocked());
    EXPECT_EQ(v->playingAnimation, "");
    v->playAnimation("chest_open");
    EXPECT_TRUE(anim->visible());
    // One long step carries it past its end and back to its start: it still ends.
    step(0.75, 0.75);
    EXPECT_FALSE(anim->visible());
    EXPECT_FALSE(Locker::actionsLocked());
    v->playAnimation("mc_key");  // no movie of several frames needed, but a movie
    v->playAnimation("still_image");  // no movie: nothing, no lock
    // The wait is longer than the 1.5 s touch hold, so a lock still held here would be one that
    // nothing is going to release.
    step(1.6);
    EXPECT_EQ(v->playingAnimation, "");
    EXPECT_FALSE(Locker::touchLocked());
}

// One call may discard several queued items but glints at most one. The two ghosts each fail in
// one way only, one by being inactive and one by having no art, so each rule is tested by itself.
TEST_F(SceneMovieOperationsTest, GlintQueueDropsWhatNoLongerQualifiesAndGlintsOnePerTick) {
    auto v = build("sc_view", "mc_graphics");
    auto scene = v->scene();
    auto inactive = std::make_shared<SceneItem>("ghost1");
    inactive->setActive(false);
    inactive->casualHintShow = true;
    auto noArt = std::make_shared<SceneItem>("ghost2");
    noArt->casualHintShow = true;
    noArt->instance = "nothing_of_that_name";
    auto good = scene->getItemById("chest");
    v->glintList.add(inactive);
    v->glintList.add(noArt);
    v->glintList.add(good);
    v->doGlint();
    EXPECT_EQ(v->glintList.count(), 0);
    ASSERT_TRUE(good->data.has_value());
    // The glint leaves the object it bound in the item's data. The cast must name exactly this
    // pointer type, because any_cast throws on a related one.
    EXPECT_EQ(std::any_cast<std::shared_ptr<platform::DisplayObject>>(good->data), child(*v, "chest"));
    // An empty queue is refilled from the scene, the last item first.
    v->doGlint();
    auto glintable = scene->getGlintItems();
    // The refill and the glint happen in the same call, so one item of the full list has been used
    // up already.
    EXPECT_EQ(v->glintList.count(), glintable.count() - 1);
    // Normal difficulty never touches it.
    Variables::difficultNorm = true;
    const int left = v->glintList.count();
    v->doGlint();
    EXPECT_EQ(v->glintList.count(), left);
}

TEST_F(SceneMovieOperationsTest, ShowAllTwiceWithinItsBlockStillHidesTheCursorsAfterThreeSeconds) {
    auto assets = std::make_shared<platform::AssetStore>();
    assets->enqueue(std::string(QF_BUILD_DIR) + "/app/particles");
    assets->loadQueue(nullptr);
    ASSERT_TRUE(assets->pumpUntilIdle());
    // The assets are shared by all views and have to be taken back at the end of the test. From
    // here on only EXPECT checks are used, since a failed ASSERT would leave the function before
    // that happens.
    AnimationManager::setApplicationAssets(assets);
    auto v = build("sc_view", "mc_graphics");
    v->glowAll();
    step(1.0);
    const int made = cursors(*v, false);
    EXPECT_GT(made, 0);
    // Makes 3.1 s since the first call, just past the moment of hiding. The second call then comes
    // well inside the 5.7 s block.
    step(2.1);
    EXPECT_EQ(cursors(*v, true), 0) << "hidden 3 s after the call";
    v->glowAll();  // within 5.7 s: no burst
    step(0.5);
    EXPECT_LE(cursors(*v, false), made);
    // The cursors are made visible by hand, because they were hidden already and the last check
    // would pass even if the second call had done nothing.
    for (const auto& c : v->movie()->children())
        if (c->name().find("_cursor") != std::string::npos) c->setVisible(true);
    // Together with the 0.5 s before it this is 3.1 s after the refused call, which has started
    // its own wait of 3 s.
    step(2.6);
    EXPECT_EQ(cursors(*v, true), 0) << "the refused call still hides them";
    AnimationManager::setApplicationAssets(nullptr);
}

TEST_F(SceneMovieOperationsTest, HintInAQuestSceneAloneIsTextual) {
    auto v = build("sc_view", "mc_graphics");
    EXPECT_FALSE(v->isHOOpened());
    EXPECT_FALSE(v->useHint());
    // The wait for the next hint starts even though useHint returned false: its result tells
    // whether an object was pointed at, not whether the hint was used.
    EXPECT_EQ(Variables::hint_timeout, 30000);
    EXPECT_EQ(pointers(*v), 0);
}

TEST_F(SceneMovieOperationsTest, HintPointsAtTheSameListedObjectUntilItIsFound) {
    auto v = build("sc_ho", "ho_graphics");
    // The list is global, not part of the view, and holds ids only. The hint walks it in this
    // order, so the cup comes before the ring.
    for (const char* id : {"ho_cup", "ho_ring"}) EngineVars::visibleItemsInHO.add(std::make_shared<IdableObject>(id));
    BusRecorder bus;
    ASSERT_TRUE(v->useHint());
    ASSERT_FALSE(bus.actions.empty());
    EXPECT_EQ(bus.actions[0]->type, "reset_zoom");
    EXPECT_EQ(pointers(*v), 1);
    // Index -1 counts from the end, so this is the topmost child, where a new pointer is put.
    auto pointer = v->movie()->getChildAt(-1);
    auto cup = child(*v, "ho_cup");
    // Both rectangles are measured in the root's space, so their centres, x + width / 2 and y +
    // height / 2, can be compared whatever parents or scales lie between.
    auto pb = pointer->getBounds(v->movie().get());
    auto cb = cup->getBounds(v->movie().get());
    EXPECT_NEAR(pb.x + pb.width / 2, cb.x + cb.width / 2, 0.01);
    EXPECT_NEAR(pb.y + pb.height / 2, cb.y + cb.height / 2, 0.01);
    // The pointer lies on top of the object it marks, so it must let touches through or the player
    // could not pick that object.
    EXPECT_FALSE(pointer->touchable());
    EXPECT_TRUE(v->scene()->getItemById("ho_cup")->hintShown);
    ASSERT_TRUE(v->useHint());
    EXPECT_EQ(v->movie()->getChildAt(-1)->x(), pointer->x()) << "the same object again";
    step(0.2);
    EXPECT_EQ(pointers(*v), 0) << "gone after its last frame";
    // Being hinted does not move the walk on; only found does. With the cup marked as found, the
    // next hint goes to the ring.
    v->scene()->getItemById("ho_cup")->found = true;
    ASSERT_TRUE(v->useHint());
    auto ring = child(*v, "ho_ring")->getBounds(v->movie().get());
    pb = v->movie()->getChildAt(-1)->getBounds(v->movie().get());
    EXPECT_NEAR(pb.x + pb.width / 2, ring.x + ring.width / 2, 0.01);
}

TEST_F(SceneMovieOperationsTest, HintOnAMissingObjectIsNotSpentAndTheWalkGoesOn) {
    auto v = build("sc_ho", "ho_graphics");
    for (const char* id : {"ho_cup", "ho_ring"}) EngineVars::visibleItemsInHO.add(std::make_shared<IdableObject>(id));
    // The cup is still listed and not found, but its art cannot be seen. It must not be marked as
    // hinted, since no pointer was ever shown on it.
    child(*v, "ho_cup")->setVisible(false);
    ASSERT_TRUE(v->useHint());
    EXPECT_FALSE(v->scene()->getItemById("ho_cup")->hintShown);
    EXPECT_TRUE(v->scene()->getItemById("ho_ring")->hintShown);
    // Nothing drawable left: no hint is spent.
    child(*v, "ho_ring")->setVisible(false);
    // Lets the first hint's pointer run out, so that the count of 0 below speaks for the refused
    // hint alone.
    step(0.2);
    EXPECT_FALSE(v->useHint());
    EXPECT_EQ(pointers(*v), 0);
}

TEST_F(SceneMovieOperationsTest, HintReachesAnUnlistedObjectThroughAnInteractionWithoutMarkingAnythingFound) {
    auto v = build("sc_ho", "ho_graphics");
    auto casket = v->scene()->getItemById("casket");
    auto crowbar = v->scene()->getItemById("crowbar");
    // Set beforehand so that the reset is visible: the hint puts userInteracted back to false and
    // casualHintShow to true, while found stays false on both items, because pointing at an object
    // does not collect it.
    crowbar->userInteracted = true;
    ASSERT_TRUE(v->useHint());
    auto pb = v->movie()->getChildAt(-1)->getBounds(v->movie().get());
    auto cb = child(*v, "crowbar")->getBounds(v->movie().get());
    EXPECT_NEAR(pb.x + pb.width / 2, cb.x + cb.width / 2, 0.01) << "the pointer is on the item to use";
    EXPECT_FALSE(casket->found);
    EXPECT_FALSE(crowbar->found);
    EXPECT_FALSE(crowbar->userInteracted);
    EXPECT_TRUE(crowbar->casualHintShow);
}

TEST_F(SceneMovieOperationsTest, AnUnloadedViewStillHeldKeepsNoneOfItsArt) {
    // The hidden-object list and the world's items outlive a closed scene's view: neither
    // the glint's binding nor the view's background loops and shadows may keep its art.
    const struct {
        const char* scene;
        const char* symbol;
    } cases[] = {{"sc_view", "mc_graphics"}, {"sc_ho", "ho_graphics"}};
    // Given a pointer, any_cast returns null for empty data or another type instead of throwing,
    // so items that never glinted can be asked too.
    auto bindsArt = [](const SceneItem& it) {
        return std::any_cast<std::shared_ptr<platform::DisplayObject>>(&it.data) != nullptr;
    };
    for (const auto& c : cases) {
        auto v = build(c.scene, c.symbol);
        // Weak pointers watch the art without owning it; strong ones would keep alive the very
        // objects whose release is being tested.
        std::vector<std::weak_ptr<platform::DisplayObject>> nodes;
        // The lambda calls itself for nested containers, so it needs a named std::function with a
        // fixed signature.
        std::function<void(const platform::DisplayObjectContainer&)> collect = [&](const auto& container) {
            for (const auto& ch : container.children()) {
                nodes.push_back(ch);
                if (auto* cc = ch->asContainer()) collect(*cc);
            }
        };
        collect(*v->movie());
        v->doGlint();
        int bound = 0;
        for (const auto& it : v->scene()->items) bound += it && bindsArt(*it);
        ASSERT_EQ(bound, 1) << c.scene << ": the glint binds its object to its item";
        // At least one of the two lists must hold something before the unload, or their release
        // would not be tested at all.
        EXPECT_GT(v->backgoundAnimations.count() + v->backgroundExceptions.count(), 0) << c.scene;
        v->unload();
        // Finished or removed animations may stay in the manager and on the clock until purged,
        // and could hold art. Both are cleared before the count, while v itself is still alive.
        AnimationManager::purge();
        uiClock->purge();
        int alive = 0;
        for (const auto& n : nodes) alive += !n.expired();
        EXPECT_EQ(alive, 0) << c.scene;
        // Items without art pass through the null check. The id in the message is read only when
        // the check fails, and then the item is known to exist.
        for (const auto& it : v->scene()->items) EXPECT_FALSE(it && bindsArt(*it)) << c.scene << " " << it->id();
    }
}

TEST_F(SceneMovieOperationsTest, UnloadReturnsNodeTextureAndClockCountsToWhereTheyWere) {
    // The counts are compared with these starting values and not with zero, because the fixture or
    // earlier tests may already own textures or clock entries.
    const long textures = platform::Texture::liveCount();
    const std::size_t sceneItems = sceneClock->size();
    const std::size_t mainItems = mainClock->size();
    std::vector<std::weak_ptr<platform::DisplayObject>> nodes;
    {
        auto v = build("sc_tower", "tower_graphics");
        auto opener = build("sc_view", "mc_graphics");
        EngineVars::visibleItemsInHO.clear();
        std::function<void(const platform::DisplayObjectContainer&)> collect = [&](const auto& c) {
            for (const auto& ch : c.children()) {
                nodes.push_back(ch);
                if (auto* cc = ch->asContainer()) collect(*cc);
            }
        };
        collect(*v->movie());
        collect(*opener->movie());
        // collect adds only what lies below a container, so the root has to be added separately.
        nodes.push_back(v->movie());
        v->glowAll();
        opener->tweenFade("chest", 0.3, 0, false);
        // The fade of 0.3 s is over by now, but the 3 s wait of glowAll is not, so the unload has
        // to deal with work that is still pending.
        step(0.5);
        EXPECT_GT(mainClock->size(), mainItems) << "the floating pieces and eyes run on the main clock";
        v->unload();
        opener->unload();
        EXPECT_FALSE(v->movie());
        // The fixture keeps its own share of each view, so that list is emptied too. The two local
        // pointers go at the end of the block, before anything is counted.
        views.clear();
    }
    AnimationManager::purge();
    uiClock->purge();
    // Each clock must be back at its own starting size: a leftover entry would go on being ticked
    // for a view that no longer exists.
    EXPECT_EQ(sceneClock->size(), sceneItems);
    EXPECT_EQ(mainClock->size(), mainItems);
    EXPECT_EQ(platform::Texture::liveCount(), textures);
    int alive = 0;
    for (const auto& n : nodes) alive += !n.expired();
    EXPECT_EQ(alive, 0);
}
