// The subscene frame: which taps close it, and the content swap of a cached frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Action.h"
#include "Core/EventEx.h"
#include "Core/EventManager.h"
#include "IScroller.h"
#include "UI/SceneMovie.h"
#include "UI/UISubscene.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/input/TouchEvent.h"
#include "support/Touches.h"

using namespace platform;

namespace {

// Stands in for the scroller that the subscene zooms through. It counts calls to zoom and ignores
// their arguments, so a test can pair zooms with close actions; the other overrides do nothing or
// return fixed values.
struct ZoomCounter : IScroller {
    int zooms = 0;
    void intialize(const std::shared_ptr<DisplayObjectContainer>&, const std::shared_ptr<AnimationClock>&) override {}
    void reset() override {}
    void zoom(double, double, std::optional<Point>) override { ++zooms; }
    void zoomSubscene(const std::shared_ptr<DisplayObjectContainer>&) override {}
    void setUserInputEnabled(bool) override {}
    bool userInputEnabled() const override { return false; }
    bool isPanning() const override { return false; }
    double scale() const override { return 1; }
};

std::shared_ptr<DisplayObjectContainer> named(const char* name) {
    auto c = std::make_shared<DisplayObjectContainer>();
    c->setName(name);
    return c;
}

// Builds a stage holding a subscene frame and, as its sibling, a HUD quad. The frame has a
// backdrop, a holder and a close button, looked up by name, so the names set in SetUp matter. The
// subscene under test is initialized over that frame, and its outcome is read from two counters:
// close_subscene actions on the event bus and zooms on the scroller.
class UISubsceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        stage = std::make_shared<Stage>();
        hud = std::make_shared<Quad>(100, 100);
        frame = named("mc_subscene_bg_universal");
        backdrop = std::make_shared<Quad>(1366, 768);
        backdrop->setName("i_black_bg");
        // Starts untouchable so that the touchable check in WhichTapsClose can pass only if the
        // subscene's setup switches it on.
        backdrop->setTouchable(false);
        frame->addChild(backdrop);
        auto holder = named("i_container");
        holder->setPosition(300, 200);
        frame->addChild(holder);
        // The close button overlaps the content's top-right corner.
        button = std::make_shared<Quad>(40, 40);
        button->setName("btn_close_ss");
        // The button spans x 680 to 720 and y 180 to 220. With the 400 by 300 picture at the
        // holder's 300, 200, the two share x 680 to 700 and y 200 to 220, where the first row
        // presses at 690, 210.
        button->setPosition(680, 180);
        frame->addChild(button);
        stage->addChild(frame);
        stage->addChild(hud);
        content = named("mc_ss_drawer");
        picture = std::make_shared<Quad>(400, 300);
        content->addChild(picture);
        view = std::make_shared<SceneMovie>();
        view->setMovie(content);
        ui.scroller = scroller;
        ui.initialize(frame, content);
        ui.sceneMovie = view;
        // The event manager is a shared instance and the lambda captures this, so TearDown must
        // remove the listener by its id before the fixture is destroyed.
        listener = EventManager::instance().addEventListener(EventManager::ON_ACTION, [this](Event& e) {
            if (auto* ex = e.as<EventEx>())
                if (auto a = ex->action(); a && a->type == "close_subscene") ++closes;
        });
    }
    void TearDown() override { EventManager::instance().removeEventListener(EventManager::ON_ACTION, listener); }

    // Sends BEGAN and ENDED as two separate events straight to handleTouch, with no hit test by
    // the stage. The caller therefore picks the target, and both phases carry the same one even
    // when the release lands elsewhere.
    void press(Point at, Point release, std::shared_ptr<DisplayObject> target) {
        for (auto [phase, p] : {std::pair{TouchPhase::BEGAN, at}, std::pair{TouchPhase::ENDED, release}}) {
            TouchEvent e({qftest::touchAt(phase, p, target)});
            ui.handleTouch(e);
        }
    }

    std::shared_ptr<Stage> stage;
    std::shared_ptr<Quad> hud, backdrop, button, picture;
    std::shared_ptr<DisplayObjectContainer> frame, content;
    std::shared_ptr<SceneMovie> view;
    std::shared_ptr<ZoomCounter> scroller = std::make_shared<ZoomCounter>();
    UISubscene ui;
    int closes = 0;
    ListenerId listener = 0;
};

TEST_F(UISubsceneTest, WhichTapsClose) {
    EXPECT_TRUE(backdrop->touchable()) << "the backdrop catches the touches around the content";
    struct Row {
        const char* name;
        Point at, release;
        char target;  // p: the picture, b: the backdrop, h: the HUD
        bool bound;
        int closes;
    };
    // Some rows differ only in target or binding. The point 50, 50 lies over the backdrop too, so
    // the HUD target alone marks that press as outside the frame. The drag out of the content ends
    // at x 710, past the picture's right edge at 700.
    const std::vector<Row> rows = {
        {"the button over the content", {690, 210}, {690, 210}, 'p', true, 1},
        {"the content", {400, 300}, {405, 300}, 'p', true, 0},
        {"the backdrop", {100, 100}, {100, 100}, 'b', true, 1},
        {"a drag of 20 on the backdrop", {100, 100}, {120, 100}, 'b', true, 0},
        {"a drag of 20 out of the content", {690, 450}, {710, 450}, 'p', true, 0},
        {"a press outside the frame", {50, 50}, {50, 50}, 'h', true, 0},
        {"before the view is set", {100, 100}, {100, 100}, 'b', false, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // One subscene serves all rows, so both counters restart here and each row is judged on
        // its own press.
        closes = 0;
        scroller->zooms = 0;
        ui.sceneMovie = r.bound ? view : nullptr;
        const std::shared_ptr<DisplayObject> target = r.target == 'p'   ? std::shared_ptr<DisplayObject>(picture)
                                                      : r.target == 'b' ? std::shared_ptr<DisplayObject>(backdrop)
                                                                        : std::shared_ptr<DisplayObject>(hud);
        press(r.at, r.release, target);
        EXPECT_EQ(closes, r.closes);
        EXPECT_EQ(scroller->zooms, r.closes) << "a close zooms back first";
    }
}

TEST_F(UISubsceneTest, ACachedFrameTakesTheNewContent) {
    auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(frame->getChildByName("i_container"));
    auto other = named("mc_ss_box");
    UISubscene second;
    // SetUp already put content into this frame through ui, so a second subscene over the same
    // frame must replace that child, not add beside it.
    second.initialize(frame, other);
    ASSERT_EQ(holder->numChildren(), 1);
    EXPECT_EQ(holder->getChildAt(0), other);
    EXPECT_EQ(content->parent(), nullptr) << "the earlier content left the frame";
}

}  // namespace
