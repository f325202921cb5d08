/*
 * Drives buttons through a real stage and touch processor, so a press takes the path from pointer
 * to hit test to event. Scene puts one button on a stage and counts its TRIGGERED events, and the
 * tests feed it pointer positions in stage coordinates. They check when a touch counts as a press,
 * how the pressed and disabled states look, and when a label exists.
 */
#include "platform/controls/Button.h"

#include <gtest/gtest.h>

#include "platform/display/Stage.h"
#include "platform/input/TouchProcessor.h"

using namespace platform;

namespace {

std::shared_ptr<Texture> picture(int w, int h) {
    // Every byte is 255, so the picture is opaque white and needs four bytes a pixel.
    return Texture::fromPixels(w, h, std::vector<std::uint8_t>(std::size_t(w * h * 4), 255));
}

// The button stands at (100, 100), so a 100 x 40 picture covers x 100 to 200 and y 100 to 140; the
// touch points in the tests are chosen against that area. The stage is declared before the touch
// processor because the processor is built from it.
struct Scene {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    TouchProcessor touches{*stage};
    std::shared_ptr<Button> button;
    int triggered = 0;
    explicit Scene(std::shared_ptr<Button> b) : button(std::move(b)) {
        button->setPosition(100, 100);
        stage->addChild(button);
        // The listener keeps a pointer to this Scene, so a Scene must stay where it was built and
        // not be copied.
        button->addEventListener(Event::TRIGGERED, [this](Event&) { ++triggered; });
    }
};

}  // namespace

TEST(Button, TriggersWhenATouchBeginsAndEndsOnIt) {
    struct Case {
        float downX, downY, upX, upY;
        int triggered;
        // When false, no pointerMove is sent, so the position given with the release itself has to
        // decide whether the touch ended on the button.
        bool moved = true;
    };
    const Case cases[] = {
        {150, 120, 150, 120, 1},
        {150, 120, 190, 130, 1},  // slid, still on it
        {150, 120, 400, 400, 0},  // slid off
        {50, 50, 150, 120, 0},    // began elsewhere
        {150, 120, 400, 400, 0, false},  // released off it with no move reported
        {150, 120, 160, 125, 1, false},
    };
    for (const Case& c : cases) {
        Scene s(std::make_shared<Button>(picture(100, 40), "OK"));
        s.touches.pointerDown(0, c.downX, c.downY);
        if (c.moved) s.touches.pointerMove(0, c.upX, c.upY);
        s.touches.pointerUp(0, c.upX, c.upY);
        EXPECT_EQ(s.triggered, c.triggered) << c.downX << "," << c.downY << " -> " << c.upX << "," << c.upY;
        // The down state is cleared in every case, including a release off the button and a touch
        // that began elsewhere.
        EXPECT_FALSE(s.button->isDown());
    }
}

TEST(Button, PressedShowsTheDownPictureOrShrinksAboutItsCentre) {
    // The two pictures have equal pixels but are separate textures, so the checks below compare
    // identity, not looks.
    auto up = picture(100, 40), down = picture(100, 40);
    Scene withDown(std::make_shared<Button>(up, "", down));
    withDown.touches.pointerDown(0, 150, 120);
    EXPECT_EQ(withDown.button->image()->texture(), down);
    withDown.touches.pointerUp(0, 150, 120);
    EXPECT_EQ(withDown.button->image()->texture(), up);

    Scene plain(std::make_shared<Button>(up, "Go"));
    plain.button->setScaleWhenDown(0.8f);
    plain.touches.pointerDown(0, 150, 120);
    auto contents = plain.button->getChildAt(0);
    EXPECT_FLOAT_EQ(contents->scaleX(), 0.8f);
    // Shrunk to 0.8, the contents measure 80 x 32. Keeping the centre in place leaves half of the
    // lost size on each side: (100 - 80) / 2 = 10 and (40 - 32) / 2 = 4.
    EXPECT_FLOAT_EQ(contents->x(), 10);
    EXPECT_FLOAT_EQ(contents->y(), 4);
    plain.touches.pointerUp(0, 150, 120);
    EXPECT_FLOAT_EQ(contents->scaleX(), 1);
    EXPECT_EQ(plain.triggered, 1);
}

TEST(Button, DisabledFadesAndIgnoresTouches) {
    Scene s(std::make_shared<Button>(picture(100, 40), "OK"));
    s.button->setAlphaWhenDisabled(0.3f);
    s.button->setEnabled(false);
    // The fade is applied to the contents inside the button, which is why child 0 is checked.
    EXPECT_FLOAT_EQ(s.button->getChildAt(0)->alpha(), 0.3f);
    s.touches.pointerDown(0, 150, 120);
    s.touches.pointerUp(0, 150, 120);
    EXPECT_EQ(s.triggered, 0);
    s.button->setEnabled(true);
    EXPECT_FLOAT_EQ(s.button->getChildAt(0)->alpha(), 1);
    EXPECT_FLOAT_EQ(Button(picture(4, 4)).alphaWhenDisabled(), Button::DEFAULT_ALPHA_WHEN_DISABLED);
}

TEST(Button, HasALabelFieldOnlyWithText) {
    Button none(picture(100, 40));
    EXPECT_EQ(none.textField(), nullptr);
    EXPECT_EQ(none.text(), "");
    // Setting a text later creates the field on demand, as wide as the button's picture.
    none.setText("Later");
    ASSERT_NE(none.textField(), nullptr);
    EXPECT_EQ(none.textField()->fieldWidth(), 100);
    EXPECT_EQ(none.text(), "Later");
    Button labelled(picture(100, 40), "OK");
    ASSERT_NE(labelled.textField(), nullptr);
    EXPECT_EQ(labelled.textField()->hAlign(), HAlign::Center);
}
