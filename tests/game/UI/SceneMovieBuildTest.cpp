// The build of a view: item rules by type and mode, hidden objects, blackouts, the
// black bottom layer, background items, the interactive rebuild and reopened subscenes.
#include <gtest/gtest.h>

#include "Core/InteractiveItem.h"
#include "Core/HOScene.h"
#include "Interactive/InteractiveGlassSafe.h"
#include "SceneViewFixture.h"
#include "platform/display/Quad.h"
#include "platform/particles/ParticleSystem.h"
#include "support/LogCapture.h"

using platform::anim::Movie;

namespace {
// Each test makes its views through the fixture's build(scene, symbol, opener) or wires a
// SceneMovie by hand, then reads both sides of the result. The scene's items hold the stored state
// and the movie's children hold what is drawn, and the build has to keep the two in step.
class SceneMovieBuildTest : public SceneViewFixture {};

struct ItemState {
    bool visible, active;
};
// Asks for the current mode's item first, then falls back to a walk over all the items, where the
// last match wins, so an item of the other mode is reported too. An id without an item gives
// {false, false}, which reads the same as a hidden, inactive item.
ItemState stateOf(const Scene& s, const std::string& id) {
    auto it = s.getItemByIdAndDifficulty(id, Variables::difficultNorm);
    if (!it)
        for (const auto& i : s.items)
            if (i && i->id() == id) it = i;
    return it ? ItemState{it->visible, it->active()} : ItemState{false, false};
}
}  // namespace

TEST_F(SceneMovieBuildTest, EachTypeRuleShapesItsObjectAndItem) {
    auto v = build("sc_view", "mc_graphics");
    const Scene& s = *v->scene();
    // Active areas: invisible touch zones after their activity; the reader made both kinds of door "active_area".
    EXPECT_EQ(s.getItemById("door_library")->type, "active_area");
    // The zone is made invisible through alpha alone. The visible flag stays true, and only
    // touchable tells the active door from the inactive one.
    EXPECT_EQ(child(*v, "door_library")->alpha(), 0);
    EXPECT_TRUE(child(*v, "door_library")->touchable());
    EXPECT_TRUE(child(*v, "door_library")->visible());
    EXPECT_FALSE(child(*v, "door_tower")->touchable());
    // An animation waits stopped and hidden, at its own frame rate.
    auto anim = movieOf(*v, "chest_open");
    EXPECT_FALSE(anim->visible());
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(anim->currentFrame(), 0);
    EXPECT_EQ(anim->frameRate(), 10);
    // The stored item must agree with the stopped art, so both its flags are down until something
    // plays the animation.
    EXPECT_FALSE(stateOf(s, "chest_open").visible);
    EXPECT_FALSE(stateOf(s, "chest_open").active);
    // A background animation loops, out of reach of touches.
    auto candle = movieOf(*v, "candle");
    EXPECT_TRUE(candle->isPlaying());
    EXPECT_EQ(candle->frameRate(), 10);
    EXPECT_FALSE(candle->touchable());
    EXPECT_FALSE(stateOf(s, "candle").active);
    ASSERT_EQ(v->backgoundAnimations.count(), 1);
    EXPECT_EQ(v->backgoundAnimations.getItem(0)->delayMin(), 5);
    EXPECT_EQ(v->backgoundAnimations.getItem(0)->delayMax(), 2);
    // A character's art is hidden; the item keeps where it stands.
    auto cat = s.getItemById("cat");
    EXPECT_FALSE(child(*v, "cat")->visible());
    EXPECT_FALSE(cat->visible);
    EXPECT_FALSE(cat->active());
    EXPECT_EQ(cat->x, 300);
    EXPECT_EQ(cat->y, 300);
    // A plain item shows in its scripted state, its shadow untouchable beside it.
    EXPECT_TRUE(child(*v, "mc_key")->visible());
    EXPECT_TRUE(child(*v, "mc_key")->touchable());
    EXPECT_TRUE(child(*v, "mc_key_shadow")->visible());
    EXPECT_FALSE(child(*v, "mc_key_shadow")->touchable());
    // Unnamed movies and plain images are left alone.
    int unnamed = 0;
    // The count after this loop matters as much as the check inside it: without an unnamed child,
    // the touchable check would pass without having looked at anything.
    for (const auto& c : v->movie()->children())
        if (c->name().empty()) {
            ++unnamed;
            EXPECT_TRUE(c->touchable());
        }
    EXPECT_EQ(unnamed, 1);
}

// Each id is built in both modes. An item of one mode must be shown, active and touchable in its
// own mode and lose all three in the other, so lamp_hard gives true, true, true in normal and
// false, false, false in casual.
TEST_F(SceneMovieBuildTest, OneModeItemsInEachMode) {
    struct Case {
        bool normal;
        const char* id;
        bool visible, active, touchable;
    };
    const Case cases[] = {
        {false, "lamp_hard", false, false, false}, {true, "lamp_hard", true, true, true},
        {true, "lamp_easy", false, false, false},  {false, "lamp_easy", true, true, true},
        // An active area (made invisible by the reader) only goes inactive: its alpha is 0 anyway.
        {false, "area_hard", false, false, false}, {true, "area_hard", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.normal ? " normal" : " casual"));
        // The mode has to be set before the build, which reads it. The new map gives fresh items,
        // because a build writes visible and active into the items of its scene and the next row
        // would otherwise start from the last row's result.
        Variables::difficultNorm = c.normal;
        map = std::make_shared<GameMap>();
        auto v = build("sc_view", "mc_graphics");
        SceneItemPtr it;
        // This walk compares ids only, so it also finds the item that belongs to the mode not
        // being played.
        for (const auto& i : v->scene()->items)
            if (i->id() == c.id) it = i;
        ASSERT_TRUE(it);
        EXPECT_EQ(it->visible, c.visible);
        EXPECT_EQ(it->active(), c.active);
        EXPECT_EQ(child(*v, c.id)->touchable(), c.touchable);
        // For an area the two sides may differ: the item says invisible while its object can stay
        // visible at alpha 0, as door_library does above. Only the lamps are held to having both
        // flags equal.
        if (std::string(c.id) != "area_hard") {
            EXPECT_EQ(child(*v, c.id)->visible(), c.visible);
        }
    }
}

// An object of the current mode is shown and can be found. One of the other mode is hidden if the
// current mode has an object of its kind, and otherwise shown but inactive. In casual, ho_bell is
// of kind cup and ho_cup is present, so the bell is hidden; no feather is present, so ho_feather
// stays in the picture as mere decoration.
TEST_F(SceneMovieBuildTest, HiddenObjectRuleOverModeVisibilityAndKindPresence) {
    struct Case {
        bool normal;
        const char* id;
        bool shown, active, touchable;
    };
    // Casual set: cup, ring; normal set: feather, bell (kind cup); dual: both.
    const Case cases[] = {
        {false, "ho_cup", true, true, true},       {false, "ho_ring", true, true, true},
        {false, "ho_feather", true, false, false},  // no feather in casual: seen, not findable
        {false, "ho_bell", false, false, false},    // a cup of the other mode: hidden
        {false, "ho_dual", true, true, true},
        {true, "ho_cup", false, false, false},      {true, "ho_ring", true, false, false},
        {true, "ho_feather", true, true, true},     {true, "ho_bell", true, true, true},
        {true, "ho_dual", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.normal ? " normal" : " casual"));
        Variables::difficultNorm = c.normal;
        map = std::make_shared<GameMap>();
        auto v = build("sc_ho", "ho_graphics");
        auto it = v->scene()->getItemById(c.id);
        ASSERT_TRUE(it);
        EXPECT_EQ(it->visible, c.shown);
        EXPECT_EQ(child(*v, c.id)->visible(), c.shown);
        EXPECT_EQ(it->active(), c.active);
        EXPECT_EQ(child(*v, c.id)->touchable(), c.touchable);
        // Not all objects have a shadow, so a missing one is passed over. Where there is one, it
        // must vanish with its object, or it would be left lying in the picture alone, and it must
        // not take touches in either mode.
        if (auto shadow = child(*v, std::string(c.id) + "_shadow")) {
            EXPECT_EQ(shadow->visible(), c.shown);
            EXPECT_FALSE(shadow->touchable());
        }
    }
    // A hidden one stays hidden even when its kind is absent from the mode.
    Variables::difficultNorm = false;
    map = std::make_shared<GameMap>();
    // The flag is cleared before the build. The table shows that ho_feather would be visible in
    // casual, so a hidden result here can only come from the stored flag.
    sceneOf("sc_ho")->getItemById("ho_feather")->visible = false;
    auto v = build("sc_ho", "ho_graphics");
    EXPECT_FALSE(child(*v, "ho_feather")->visible());
}

// The same item is judged twice, and only the opener, the third argument of build, differs. Opened
// from sc_ho the coin is hidden because that scene has its kind in casual; opened from sc_view it
// is shown but cannot be found.
TEST_F(SceneMovieBuildTest, HiddenObjectSubsceneJudgesKindsByItsOpenersScene) {
    // Casual mode: the hidden-object scene has cups in casual, the quest scene has none.
    auto ho = build("sc_ho", "ho_graphics");
    auto fromHO = build("ss_box", "ss_drawer", ho);
    EXPECT_TRUE(fromHO->isHOSubscene());
    EXPECT_FALSE(fromHO->scene()->getItemById("ho_coin")->visible);
    // A new map is needed between the two halves: the first build left ho_coin hidden, and a
    // hidden object stays hidden whatever its kind, so the second half would fail on the old item.
    map = std::make_shared<GameMap>();
    auto quest = build("sc_view", "mc_graphics");
    auto fromQuest = build("ss_box", "ss_drawer", quest);
    EXPECT_TRUE(fromQuest->scene()->getItemById("ho_coin")->visible);
    EXPECT_FALSE(fromQuest->scene()->getItemById("ho_coin")->active());
}

TEST_F(SceneMovieBuildTest, BlackBottomLayerOnceAndNeverInASubscene) {
    auto v = build("sc_view", "mc_graphics");
    auto scene = v->scene();
    // The item belongs to the scene and outlives the view, while the layer belongs to the art.
    // That is why the item may be added only once but the layer has to be made for each new movie.
    EXPECT_EQ(countItems(*scene, "bg_black"), 1);
    EXPECT_EQ(scene->getItem(scene->itemsCount() - 1)->type, "BACKGROUND") << "background items come after it";
    auto black = scene->getItemById("bg_black");
    EXPECT_TRUE(black->isDynamic);
    EXPECT_EQ(black->instance, "");
    EXPECT_EQ(black->alpha, 0);
    // Child 0 is the lowest in the drawing order, so all other art lies above the layer.
    auto layer = v->movie()->getChildAt(0);
    EXPECT_EQ(layer->name(), "bg_black");
    EXPECT_TRUE(layer->touchable());
    EXPECT_FLOAT_EQ(layer->width(), 1366);
    EXPECT_FLOAT_EQ(layer->height(), 768);
    // Only the quad inside is transparent. The layer around it stays touchable over the full 1366
    // by 768, so it can still receive touches that nothing above it takes.
    EXPECT_EQ(layer->asContainer()->getChildAt(0)->alpha(), 0);
    // The next view of the same scene finds the item and adds none.
    auto again = build("sc_view", "mc_graphics");
    EXPECT_EQ(countItems(*scene, "bg_black"), 1);
    EXPECT_EQ(again->movie()->getChildAt(0)->name(), "bg_black") << "the layer is made again for the new art";
    // A subscene has the opener's picture beneath it, so it must get neither the item nor the
    // layer.
    auto sub = build("ss_drawer", "ss_drawer", v);
    EXPECT_EQ(countItems(*sub->scene(), "bg_black"), 0);
    EXPECT_FALSE(sub->getChildByName("bg_black"));
}

// The stored alpha is set on the quad and again on the container around it, and the two multiply
// when drawn: 0.5 on both gives 0.5 * 0.5 = 0.25. A script value therefore shows weaker than it
// reads.
TEST_F(SceneMovieBuildTest, BlackoutShowsAtAlphaTimesAlphaAndLandsBelowTheNamedChildsLowerNeighbour) {
    auto v = build("sc_view", "mc_graphics");
    auto shade = child(*v, "shade");
    ASSERT_TRUE(shade);
    // The quad is reached as the container's first child. The cast gives null for another kind of
    // object, and the assertion stops the test before that null is used.
    const auto* quad = dynamic_cast<platform::Quad*>(shade->asContainer()->getChildAt(0).get());
    ASSERT_TRUE(quad);
    EXPECT_FLOAT_EQ(quad->alpha() * shade->alpha(), 0.25f);
    // The size is half the 1366 by 768 stage each way, so the blackout keeps its own scale and is
    // not stretched to the full screen.
    EXPECT_FLOAT_EQ(shade->width(), 683);
    EXPECT_FLOAT_EQ(shade->height(), 384);
    EXPECT_EQ(child(*v, "dark")->asContainer()->getChildAt(0)->alpha(), 0) << "no stored alpha: transparent";
    // The chest's lower neighbour (the key's shadow) and the chest stay above it.
    EXPECT_EQ(indexOf(*v, "shade"), indexOf(*v, "mc_key_shadow") - 1);
    EXPECT_EQ(indexOf(*v, "mc_key_shadow"), indexOf(*v, "chest") - 1);
    EXPECT_EQ(indexOf(*v, "dark"), v->movie()->numChildren() - 1) << "no putUnder: on top";
    EXPECT_EQ(v->makeBlackout(v->scene()->getItemById("shade")), shade) << "an existing blackout is returned";
}

// Two objects share one name, one inside "holder" and one directly under the root. The walk enters
// holder before it takes the root's own child, so a name used twice can bind an item to one object
// while scripted operations move the other.
TEST_F(SceneMovieBuildTest, BindingTakesTheFirstMatchOfTheWalkAndOperationsOnlyTheRootsChildren) {
    auto v = build("sc_view", "mc_graphics");
    ObjectList<SceneMovie::DisplayPtr> found;
    SceneMovie::getChildDisplayObject(v->movie().get(), "deep_item", found);
    ASSERT_EQ(found.count(), 2);
    EXPECT_EQ(found.getItem(0)->parent()->name(), "holder");
    EXPECT_EQ(found.getItem(1)->parent(), v->movie().get());
    // The root's own "deep_item" is the one the scripted operations reach.
    v->showHide("deep_item", false);
    EXPECT_FALSE(found.getItem(1)->visible());
    EXPECT_TRUE(found.getItem(0)->visible());
}

// A named movie that no item claims gets an item of its own, with its instance taken from the
// movie's name. Shadows and plain images are excluded, though a shadow still loses its touch.
TEST_F(SceneMovieBuildTest, BackgroundPassTurnsUnnamedByItemsMoviesIntoBackgroundItems) {
    auto v = build("sc_view", "mc_graphics");
    auto bg = v->scene()->getItemById("bg_room");
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->type, "BACKGROUND");
    EXPECT_EQ(bg->instance, "bg_room");
    EXPECT_TRUE(bg->userInteracted);
    EXPECT_FALSE(bg->casualHintShow);
    EXPECT_FALSE(child(*v, "bg_room")->touchable());
    EXPECT_FALSE(v->scene()->getItemById("wall_shadow")) << "shadows never become background items";
    EXPECT_FALSE(child(*v, "wall_shadow")->touchable());
    EXPECT_FALSE(v->scene()->getItemById("still_image")->type == "BACKGROUND") << "images are no movies";
    // Hidden-object shadows and a stray shadow.
    auto ho = build("sc_ho", "ho_graphics");
    EXPECT_FALSE(ho->scene()->getItemById("stray_shadow"));
    EXPECT_FALSE(child(*ho, "stray_shadow")->touchable());
    // The list holds the display objects themselves, not their names, so the lookup needs the very
    // child of this view. It also means the list shares ownership of the art for as long as it is
    // filled.
    EXPECT_EQ(ho->backgroundExceptions.getItemIndex(child(*ho, "ho_cup_shadow")) >= 0, true);
    EXPECT_EQ(ho->scene()->getItemById("bg_books")->type, "BACKGROUND");
}

// A new view does not reuse an interactive item. It puts a fresh one in the same slot of the
// scene, carries over the id and the event list, and ends the object of the old one.
TEST_F(SceneMovieBuildTest, InteractiveRebuildMakesAFreshItemAndObject) {
    auto scene = sceneOf("sc_view");
    auto old = std::dynamic_pointer_cast<InteractiveItem>(scene->getItemById("safe"));
    ASSERT_TRUE(old);
    // The instance differs from the id on purpose: the build must find the art by the scripted
    // name, and afterwards the fresh item must carry the id as its instance.
    old->instance = "safe_art_name";
    old->saveData->data = "saved";
    auto oldObject = old->object();
    auto oldEvents = old->events;
    // The slot is noted before the build because the old item is gone from the scene afterwards.
    // The fresh item is then looked up by this index, which also proves that the order of the
    // items is kept.
    const int index = scene->getItemindex(old);
    qftest::LogCapture log;
    // The art carries the script's own instance name.
    auto v = std::make_shared<SceneMovie>();
    // The view is put together by hand because the art has to be renamed between setMovie and
    // initialize, a point that build() gives no access to. Movie and scene must both be set before
    // initialize runs.
    views.push_back(v);
    v->setMovie(LibraryParser::parseGraphicsMovie(library, nullptr, sceneClock, "mc_graphics"));
    v->movie()->getChildByName("safe")->setName("safe_art_name");
    v->setScene(scene);
    v->initialize();
    auto item = std::dynamic_pointer_cast<InteractiveItem>(scene->getItem(index));
    ASSERT_TRUE(item);
    EXPECT_NE(item, old);
    EXPECT_EQ(scene->getItemindex(old), -1);
    EXPECT_EQ(item->id(), "safe");
    EXPECT_EQ(item->instance, "safe") << "the instance name is the id";
    EXPECT_EQ(item->type, "interactive");
    EXPECT_EQ(item->events, oldEvents) << "the event list is shared";
    EXPECT_EQ(item->className, "InteractiveGlassSafe");
    EXPECT_TRUE(item->initialized);
    EXPECT_EQ(item->saveData->data, "") << "loaded, then emptied";
    EXPECT_EQ(item->x, 500);
    EXPECT_EQ(item->y, 200);
    ASSERT_TRUE(std::dynamic_pointer_cast<InteractiveGlassSafe>(item->object()));
    EXPECT_NE(item->object(), oldObject);
    EXPECT_TRUE(oldObject->isDestroyed) << "the earlier object is ended";
    EXPECT_EQ(std::dynamic_pointer_cast<InteractiveGlassSafe>(item->object())->code(), "417");
    // An unknown class leaves the item without an object.
    EXPECT_EQ(log.count("---------------------------------------------- EXCEPTION 0"), 1);
    auto ghost = std::dynamic_pointer_cast<InteractiveItem>(scene->getItemById("still_image"));
    // A class that cannot be made is logged once and does not stop the build. The item is still an
    // InteractiveItem, so code that walks the scene must expect object() to be null.
    ASSERT_TRUE(ghost);
    EXPECT_FALSE(ghost->object());
    EXPECT_FALSE(ghost->initialized);
    // The next view ends this object in turn, and so does an unload.
    auto first = item->object();
    auto next = build("sc_view", "mc_graphics");
    EXPECT_TRUE(first->isDestroyed);
    // The item is fetched again by its slot, since this build has replaced it once more and the
    // earlier item still refers to the first object.
    auto second = std::dynamic_pointer_cast<InteractiveItem>(scene->getItem(index))->object();
    next->unload();
    EXPECT_TRUE(second->isDestroyed);
}

// Calling initialize again on the same view differs from building a new view: interactive objects
// are kept, not replaced, while positions are applied again and loops restarted. Anything added to
// the build must bear being run twice.
TEST_F(SceneMovieBuildTest, ACachedSubscenesSecondBuildAddsNoItemsObjectsOrAnimations) {
    auto opener = build("sc_view", "mc_graphics");
    auto sub = build("ss_drawer", "ss_drawer", opener);
    auto scene = sub->scene();
    const int items = scene->itemsCount();
    auto safe = std::dynamic_pointer_cast<InteractiveItem>(scene->getItemById("ss_safe"));
    ASSERT_TRUE(safe && safe->object());
    auto object = safe->object();
    EXPECT_TRUE(sub->ssInteractiveInitialized);
    ASSERT_EQ(sub->backgoundAnimations.count(), 1);
    auto spark = movieOf(*sub, "spark");
    // Closed (off its clock) and stopped, then opened again.
    spark->stop();
    // Frame 3 is chosen so that a return to frame 0 can be told from a loop that simply goes on
    // where it stood.
    spark->goToAndStop(3);
    // Only the stored item is changed here. The object can reach 70 only if the second build
    // copies the item's position to the art again.
    scene->getItemById("amulet_half2")->x = 70;
    sub->initialize();
    EXPECT_EQ(scene->itemsCount(), items);
    EXPECT_EQ(std::dynamic_pointer_cast<InteractiveItem>(scene->getItemById("ss_safe"))->object(), object);
    EXPECT_FALSE(object->isDestroyed);
    EXPECT_EQ(sub->backgoundAnimations.count(), 1);
    EXPECT_TRUE(spark->isPlaying());
    EXPECT_EQ(spark->currentFrame(), 0) << "the loop starts again";
    EXPECT_EQ(child(*sub, "amulet_half2")->x(), 70) << "stored state is applied again";
    EXPECT_TRUE(sub->floodTimer);
}

TEST_F(SceneMovieBuildTest, AParticleItemStartsWithFourFifthsOfItsParticles) {
    platform::ParticleSettings settings;
    settings.maxParticles = 50;
    settings.lifespan = 2;
    auto ps = std::make_shared<platform::ParticleSystem>(settings, nullptr);
    ps->setName("par_dust");
    // The art is a bare sprite with one named child, enough for the item to be bound through its
    // instance name without a library symbol.
    auto art = std::make_shared<platform::Sprite>();
    art->addChild(ps);
    auto scene = std::make_shared<Scene>();
    scene->setId("sc_particles");
    scene->type = "quest";
    auto item = std::make_shared<SceneItem>("par_dust");
    item->instance = "par_dust";
    item->type = "particle";
    scene->addItem(item);
    auto v = std::make_shared<SceneMovie>();
    views.push_back(v);
    v->setMovie(art);
    v->setScene(scene);
    v->initialize();
    // The count is read before any time has passed, so the particles are there from the start and
    // not emitted bit by bit: 50 * 4 / 5 = 40.
    EXPECT_EQ(ps->numParticles(), 40);
}

TEST_F(SceneMovieBuildTest, AFrameRateTooLargeForANumberKeepsTheLibrarysRate) {
    // The script reader turns "1e999" into an infinity; the movies cannot run at that.
    auto s = sceneOf("sc_view");
    // The rates are set on the items before the build, because the movies take them over while it
    // runs. One item waits stopped and the other loops, so both kinds of animation are covered.
    for (const char* id : {"chest_open", "candle"}) s->getItemById(id)->framerate = INFINITY;
    // Declared outside the macro, since the statement inside ASSERT_NO_THROW has a block of its
    // own and the view is needed after it.
    std::shared_ptr<SceneMovie> v;
    ASSERT_NO_THROW(v = build("sc_view", "mc_graphics"));
    for (const char* id : {"chest_open", "candle"}) {
        SCOPED_TRACE(id);
        auto m = movieOf(*v, id);
        ASSERT_TRUE(m);
        // A second movie of the same symbol, untouched by any item, supplies the expected rate, so
        // the test holds whatever rate the library gives.
        EXPECT_EQ(m->frameRate(), library->createMovie(m->symbolName())->frameRate());
    }
    EXPECT_TRUE(movieOf(*v, "candle")->isPlaying());
}
