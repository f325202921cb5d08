// What a view hands on and passes up: touches, the drop of a dragged item, show and
// hide through the opener, movies back onto the clock, background restarts.
#include <gtest/gtest.h>

#include "SceneViewFixture.h"
#include "UI/ISceneInput.h"

using platform::anim::Movie;

namespace {
struct RecordingInput : ISceneInput {
    int touches = 0;
    std::vector<std::string> clicks;
    SceneItemPtr held;
    void handleSceneTouch(SceneMovie&, platform::TouchEvent&) override { ++touches; }
    void sceneItemClick(SceneMovie&, const SceneItemPtr& item, const std::shared_ptr<platform::DisplayObject>&,
                        platform::Point, platform::TouchPhase phase) override {
        clicks.push_back(item->id() + (phase == platform::TouchPhase::ENDED ? " ended" : " other"));
    }
    SceneItemPtr itemInHand() const override { return held; }
};

class SceneMovieRoutingTest : public SceneViewFixture {
protected:
    static void touchOn(const std::shared_ptr<platform::DisplayObject>& target) {
        platform::Touch t;
        t.phase = platform::TouchPhase::ENDED;
        t.target = target;
        platform::TouchEvent e({t});
        target->dispatchEvent(e);
    }
};
}  // namespace

TEST_F(SceneMovieRoutingTest, AScenesArtSendsItsTouchesOnASubscenesDoesNot) {
    auto input = std::make_shared<RecordingInput>();
    auto v = build("sc_view", "mc_graphics");
    auto sub = build("ss_drawer", "ss_drawer", v);
    v->setInput(input);
    sub->setInput(input);
    touchOn(child(*v, "chest"));
    EXPECT_EQ(input->touches, 1);
    touchOn(child(*sub, "amulet_half2"));
    EXPECT_EQ(input->touches, 1) << "the controller passes a subscene its touches";
    sub->handleSceneTouch(*std::make_unique<platform::TouchEvent>(std::vector<platform::Touch>{}));
    EXPECT_EQ(input->touches, 2);
}

TEST_F(SceneMovieRoutingTest, ADropClicksTheTopMostActiveItemUnderIt) {
    auto input = std::make_shared<RecordingInput>();
    auto v = build("sc_view", "mc_graphics");
    v->setInput(input);
    // The full-stage blackout on top takes drops while its item is active.
    v->doIntercation({205, 105});
    ASSERT_EQ(input->clicks.size(), 1u);
    EXPECT_EQ(input->clicks[0], "dark ended");
    v->scene()->getItemById("dark")->setActive(false);
    input->clicks.clear();
    v->doIntercation({205, 105});  // the chest (200, 100), with the animation hidden above it
    ASSERT_EQ(input->clicks.size(), 1u);
    EXPECT_EQ(input->clicks[0], "chest ended");
    // Over nothing, a dragged scene object goes back.
    auto stool = child(*v, "stool");
    stool->setVisible(false);
    stool->setTouchable(false);
    input->held = v->scene()->getItemById("stool");
    v->doIntercation({1300, 700});
    EXPECT_EQ(input->clicks.size(), 1u);
    EXPECT_TRUE(stool->visible());
    EXPECT_TRUE(stool->touchable());
}

TEST_F(SceneMovieRoutingTest, ShowHideAndActivationPassUpToTheOpener) {
    auto v = build("sc_view", "mc_graphics");
    auto sub = build("ss_drawer", "ss_drawer", v);
    sub->showHide("key_floor", false);
    EXPECT_FALSE(child(*v, "mc_key")->visible());
    EXPECT_FALSE(child(*v, "mc_key_shadow")->visible());
    child(*v, "mc_key")->setAlpha(0.3f);
    sub->showHide("key_floor", true);
    EXPECT_TRUE(child(*v, "mc_key")->visible());
    EXPECT_EQ(child(*v, "mc_key")->alpha(), 1);
    // As the controller sees the view on screen.
    std::shared_ptr<ISceneMovie> onScreen = sub;
    onScreen->activateDeactivate("chest", false);
    EXPECT_FALSE(child(*v, "chest")->touchable());
    EXPECT_EQ(onScreen->scene(), sub->scene());
    // A hidden object of the other mode is only made inactive, here and nowhere else.
    auto ho = build("sc_ho", "ho_graphics");
    auto bell = ho->scene()->getItemById("ho_bell");
    bell->setActive(true);
    ho->activateDeactivate("ho_bell", true);
    EXPECT_FALSE(bell->active());
}

TEST_F(SceneMovieRoutingTest, ReturnToJugglerPutsNestedMoviesBackAndBackgroundLoopsRestartByName) {
    auto v = build("sc_tower", "tower_graphics");
    auto tower = movieOf(*v, "tower_puzzle");
    auto nested = std::dynamic_pointer_cast<Movie>(tower->getChildByName("triangle_top"));
    ASSERT_TRUE(nested);
    auto other = std::make_shared<platform::AnimationClock>();
    // A movie inside a plain container is reached too.
    auto box = std::make_shared<platform::Sprite>();
    auto inBox = library->createMovie("mc_anim5");
    box->addChild(inBox);
    v->movie()->addChild(box);
    v->returnToJuggler(other);
    EXPECT_TRUE(other->contains(tower.get()));
    EXPECT_TRUE(other->contains(inBox.get()));
    EXPECT_FALSE(other->drives(nested.get())) << "its movie runs it";
    auto sub = build("ss_drawer", "ss_drawer", build("sc_view", "mc_graphics"));
    auto spark = movieOf(*sub, "spark");
    step(0.05);
    spark->goToAndStop(3);
    sub->playBgAnimation("spark");
    EXPECT_EQ(spark->currentFrame(), 0);
    EXPECT_TRUE(spark->isPlaying());
    sub->playBgAnimation("no_such_loop");
}
