/*
 * Builds small libraries from JSON records in memory and checks how their movies lay out displays,
 * play, send notices and clean up. The helpers turn keyframe, layer and movie records into a
 * Library with plain images, and most tests then drive a movie by goTo or advanceTime and compare
 * its frame, its displays or the notices it sent. At the default 30 frames a second a tick of n /
 * 30 moves n frames, which is how the expected frames are worked out. A Recorder hears just what
 * is sent after it is attached, so its place among the calls matters.
 */
#include "platform/anim/Movie.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "platform/anim/AnimationClock.h"
#include "platform/anim/Library.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "support/LogCapture.h"

#include <nlohmann/json.hpp>

using namespace platform;
using namespace platform::anim;
using nlohmann::json;

namespace {

// A library from movie records; every name in `images` is a 10 by 10 image with origin (2, 3).
std::shared_ptr<Library> makeLibrary(const json& movies, std::vector<std::string> images = {"A", "B", "C"},
                                     double frameRate = 30) {
    // The records pass through the real parser as text, so a misspelt key or a wrong type in a
    // test's record meets the same reader as a loaded archive's data.
    json desc = {{"frameRate", frameRate}, {"md5", ""}, {"movies", movies}, {"textureGroups", json::array()}};
    LibraryContent content;
    std::string error;
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
    // function returns a library.
    EXPECT_TRUE(parseLibraryData(desc.dump(), content.data, error)) << error;
    // The atlas is 40 pixels wide and each image takes 10, so it has room for four names; a fifth
    // would start at x = 40, outside it. The pixel vector holds 4 bytes for each of the 40 * 10
    // pixels.
    auto atlas = Texture::fromPixels(40, 10, std::vector<std::uint8_t>(40 * 10 * 4, 255));
    float x = 0;
    for (const auto& name : images) {
        content.images[name] = ImageSymbolData{Texture::fromRegion(atlas, Rect{x, 0, 10, 10}), Point{2, 3}};
        x += 10;
    }
    content.atlases.push_back(atlas);
    // The name given here stands in for the archive's path; the tests on oversized symbols show
    // that it appears in error messages.
    return Library::fromContent(std::move(content), "test");
}

json kf(int index, int duration, json extra = json::object()) {
    json k = {{"index", index}, {"duration", duration}};
    // update() overwrites keys that are already there, so extra can replace index or duration as
    // well as add keys. It must be a JSON object, which is why the default is json::object() and
    // not a null value.
    k.update(extra);
    return k;
}

json layer(const std::string& name, json keyframes, bool flipbook = false) {
    json l = {{"name", name}, {"keyframes", keyframes}};
    // The key is written for flipbook layers alone, so other layers also exercise the reader with
    // the key absent.
    if (flipbook) l["flipbook"] = true;
    return l;
}

// Spelled out: GCC 12 warns falsely about "text" + std::to_string(i).
std::string frameName(int i) {
    std::string s = "f";
    s += std::to_string(i);
    return s;
}

json movie(const std::string& id, json layers) { return {{"id", id}, {"layers", layers}}; }

// Records notices in order: label texts, and "LAST" for the last-frame notice.
struct Recorder {
    std::vector<std::string> seen;
    // The listeners capture this, so the recorder must stay at its address and outlive the last
    // notice the movie sends. Copying a recorder after attaching would leave the notices going to
    // the first one.
    void attach(Movie& m) {
        m.addEventListener(Movie::LABEL_PASSED, [this](Event& e) {
            std::string l = std::any_cast<std::string>(e.data());
            // The built-in labels are not readable text, so they are recorded as words. "END" is
            // the label on the last frame, while "LAST" is the separate notice sent when a showing
            // ends there; a movie can pass "END" without sending "LAST".
            seen.push_back(l == Movie::FIRST_FRAME_LABEL ? "FIRST" : l == Movie::LAST_FRAME_LABEL ? "END" : l);
        });
        m.addEventListener(Movie::LAST_FRAME, [this](Event&) { seen.push_back("LAST"); });
    }
};

// Both ends are included: frameLabels(1, 8) gives the eight labels f1 to f8.
std::vector<std::string> frameLabels(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(frameName(i));
    return out;
}

// A 10-frame movie whose frame i carries the label "f<i>".
std::shared_ptr<Movie> labelledTen(std::shared_ptr<Library>& lib) {
    json kfs = json::array();
    for (int i = 0; i < 10; ++i) kfs.push_back(kf(i, 1, {{"ref", "A"}, {"label", frameName(i)}}));
    // The library goes back through the reference parameter, so the caller holds it for as long as
    // its own variable lives.
    lib = makeLibrary(json::array({movie("m", json::array({layer("l", kfs)}))}));
    return lib->createMovie("m");
}

}  // namespace

TEST(Movie, FrameCountFlagsAndLabelTables) {
    auto lib = makeLibrary(json::array({
        movie("twelve", json::array({layer("a", json::array({kf(0, 10, {{"ref", "A"}}), kf(10, 2, {{"ref", "A"}, {"label", "x"}})})),
                                      layer("b", json::array({kf(0, 4, {{"ref", "B"}, {"label", "y"}}), kf(4, 1, {{"ref", "B"}, {"label", "z"}})})),
                                      layer("c", json::array({kf(0, 1, {{"label", "w"}})}))})),
        movie("one", json::array({layer("a", json::array({kf(0, 1, {{"ref", "A"}, {"label", "solo"}})}))})),
        movie("flip", json::array({layer("f", json::array({kf(0, 1, {{"ref", "A"}}), kf(1, 1, {{"ref", "B"}})}), true),
                                    layer("long", json::array({kf(0, 9, {{"ref", "C"}})}))})),
        movie("flipOne", json::array({layer("f", json::array({kf(0, 1, {{"ref", "A"}})}), true)})),
    }));
    // The layer that ends last sets the length: in "twelve" layer a ends at 10 + 2 = 12, b at 5
    // and c at 1. In "flip" the flipbook layer alone counts, giving 2 although the other layer
    // runs to 9. A single frame is not animated unless the movie is a flipbook.
    struct Case {
        const char* id;
        int frames;
        bool flipbook, animated;
    } cases[] = {{"twelve", 12, false, true}, {"one", 1, false, false}, {"flip", 2, true, true}, {"flipOne", 1, true, true}};
    for (const Case& c : cases) {
        auto m = lib->createMovie(c.id);
        EXPECT_EQ(m->numFrames(), c.frames) << c.id;
        EXPECT_EQ(m->isFlipbook(), c.flipbook) << c.id;
        EXPECT_EQ(m->isAnimated(), c.animated) << c.id;
        EXPECT_EQ(m->currentFrame(), 0);
        EXPECT_TRUE(m->isPlaying());
        EXPECT_FALSE(m->stopFrame());
        EXPECT_DOUBLE_EQ(m->duration(), c.frames / 30.0);
    }
    auto twelve = lib->createMovie("twelve");
    // The built-in label leads, then the library's labels follow in layer order: y from layer b,
    // then w from layer c.
    EXPECT_EQ(twelve->labelsAt(0), (std::vector<std::string>{Movie::FIRST_FRAME_LABEL, "y", "w"}));
    EXPECT_EQ(twelve->labelsAt(4), (std::vector<std::string>{"z"}));
    EXPECT_EQ(twelve->labelsAt(10), (std::vector<std::string>{"x"}));
    EXPECT_EQ(twelve->labelsAt(11), (std::vector<std::string>{Movie::LAST_FRAME_LABEL}));
    auto one = lib->createMovie("one");
    // A one-frame movie starts and ends on frame 0, so that frame carries both built-in labels
    // ahead of its own.
    EXPECT_EQ(one->labelsAt(0), (std::vector<std::string>{Movie::FIRST_FRAME_LABEL, Movie::LAST_FRAME_LABEL, "solo"}));
    EXPECT_NE(Movie::FIRST_FRAME_LABEL, Movie::LAST_FRAME_LABEL);
    // Frames are only as dear as their labels: a billion-frame movie is built, labelled and wrapped at once.
    auto huge = makeLibrary(json::array({movie(
        "huge", json::array({layer("l", json::array({kf(0, 999999990, {{"ref", "A"}}), kf(999999990, 10, {{"ref", "A"}, {"label", "end"}})}))}))}));
    auto h = huge->createMovie("huge");
    EXPECT_EQ(h->numFrames(), 1000000000);
    EXPECT_EQ(h->frameOfLabel("end"), 999999990);
    EXPECT_TRUE(h->labelsAt(5).empty());
    Recorder hr;
    hr.attach(*h);
    h->goTo(999999995);
    // Ten whole frames from 999999995 run through the last frame, 999999999, and on to 5, so one
    // END and one FIRST are passed; "end" at 999999990 already lies behind. The extra half frame
    // keeps the result away from a frame boundary, where rounding could tip it.
    h->advanceTime(10.5 / 30);
    EXPECT_EQ(h->currentFrame(), 5);
    EXPECT_EQ(hr.seen, (std::vector<std::string>{"END", "FIRST"}));
    // A library label cannot be the built-in text: it is not valid UTF-8 and the reader rejects such JSON.
    EXPECT_TRUE(json::parse("\"" + Movie::LAST_FRAME_LABEL + "\"", nullptr, false).is_discarded());
}

TEST(Movie, BuildsSharedAndEmptyDisplaysWithNamesAndVisibility) {
    auto lib = makeLibrary(json::array({movie(
        "m", json::array({layer("pics", json::array({kf(0, 2, {{"ref", "A"}, {"loc", {5, 6}}}), kf(2, 2, {{"ref", "A"}}),
                                                     kf(4, 2, {{"ref", "B"}}), kf(6, 2), kf(8, 2, {{"ref", "B"}})})),
                          layer("blank", json::array({kf(0, 10)}))}))}));
    auto m = lib->createMovie("m");
    EXPECT_EQ(m->name(), "m");
    // A, A share; B; empty; B again (not adjacent to the first B): 4 displays + the blank layer's container.
    ASSERT_EQ(m->numChildren(), 5);
    // A new movie already shows frame 0: the current display of each layer is visible and carries
    // the layer's name, while displays waiting for their turn are hidden and keep their symbol's
    // name.
    auto first = m->getChildAt(0);
    EXPECT_EQ(first->name(), "pics");
    EXPECT_TRUE(first->visible());
    EXPECT_FLOAT_EQ(first->x(), 5);
    EXPECT_EQ(m->getChildAt(1)->name(), "B");
    EXPECT_FALSE(m->getChildAt(1)->visible());
    EXPECT_EQ(m->getChildAt(2)->name(), "");
    EXPECT_EQ(m->getChildAt(3)->name(), "B");
    // Sharing reaches only neighbouring keyframes with the same symbol. The empty keyframe at 6
    // parts the two B keyframes, so each gets its own object.
    EXPECT_NE(m->getChildAt(1), m->getChildAt(3));
    EXPECT_EQ(m->getChildAt(4)->name(), "blank");
    EXPECT_TRUE(m->getChildAt(4)->visible());

    // Image container: named by its symbol, one image, origin as pivot (the keyframe's pivot rules inside movies).
    auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(lib->createDisplay("B"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name(), "B");
    EXPECT_FLOAT_EQ(c->pivotX(), 2);
    EXPECT_FLOAT_EQ(c->pivotY(), 3);
    ASSERT_EQ(c->numChildren(), 1);
    auto img = std::dynamic_pointer_cast<Image>(c->getChildAt(0));
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->texture(), lib->getImageTexture("B"));
    EXPECT_FLOAT_EQ(img->x(), 0);

    // Frame 3 keeps the shared display; frame 4 hands the name to B's display.
    m->goTo(3);
    // Frame 3 lies in the second keyframe, which starts at 2 and also refers to A, so the display
    // object stays the same.
    EXPECT_EQ(m->layerDisplay(0), first);
    m->goTo(4);
    // The display that gives up the layer's name is left with an empty one; it does not go back to
    // its symbol's name "A".
    EXPECT_EQ(first->name(), "");
    EXPECT_FALSE(first->visible());
    EXPECT_EQ(m->getChildAt(1)->name(), "pics");
    EXPECT_TRUE(m->getChildAt(1)->visible());
    m->goTo(6);
    EXPECT_EQ(m->getChildAt(1)->name(), "");
    EXPECT_EQ(m->getChildAt(2)->name(), "pics");
    m->goTo(1);  // backwards: the search starts again from the first keyframe
    EXPECT_EQ(first->name(), "pics");
    EXPECT_TRUE(first->visible());
    EXPECT_FALSE(m->getChildAt(2)->visible());
    EXPECT_EQ(m->getChildAt(3)->name(), "B");  // never current, keeps its own name

    // A layer without symbols gets one empty container, unless it is the flipbook layer:
    // only the first layer's mark counts.
    auto marks = makeLibrary(json::array({
        movie("flipFirst", json::array({layer("f", json::array({kf(0, 1), kf(1, 1), kf(2, 1)}), true)})),
        movie("markLater", json::array({layer("a", json::array({kf(0, 3, {{"ref", "A"}})})),
                                         layer("m", json::array({kf(0, 1), kf(1, 1), kf(2, 1)}), true)})),
    }));
    // In "flipFirst" the three empty keyframes give three displays. In "markLater" the second
    // layer's mark is ignored, so its empty keyframes share one container, which with A's display
    // makes 2.
    struct Case {
        const char* id;
        int children;
        bool flipbook;
    } cases[] = {{"flipFirst", 3, true}, {"markLater", 2, false}};
    for (const Case& c : cases) {
        auto made = marks->createMovie(c.id);
        EXPECT_EQ(made->numChildren(), c.children) << c.id;
        EXPECT_EQ(made->isFlipbook(), c.flipbook) << c.id;
    }
}

TEST(Movie, LayerPastItsEndIsHidden) {
    auto lib = makeLibrary(json::array({movie(
        "m", json::array({layer("long", json::array({kf(0, 10, {{"ref", "A"}}), kf(10, 2, {{"ref", "A"}})})),
                          layer("short", json::array({kf(0, 4, {{"ref", "B"}}), kf(4, 1, {{"ref", "B"}})}))}))}));
    auto m = lib->createMovie("m");
    ASSERT_EQ(m->numFrames(), 12);
    // Both keyframes of the short layer refer to B and share one display, so this one handle
    // serves for the layer's whole life.
    auto shortDisplay = m->layerDisplay(1);
    // The short layer ends at 4 + 1 = 5, so frame 4 is its last visible one. Going back to 2 at
    // the end checks that a layer hidden past its end is shown again.
    for (int f : {1, 4, 5, 11, 2}) {
        m->goTo(f);
        EXPECT_EQ(shortDisplay->visible(), f < 5) << f;
        EXPECT_TRUE(m->layerDisplay(0)->visible()) << f;
    }
}

TEST(Movie, TweensWithEasing) {
    // Frame 2 of a 4-frame keyframe is half way, so t is 0.5 without easing. A positive ease holds
    // the tween back, to 0.25 at 1, and a negative one pushes it ahead, to 0.75 at -1. At 0.5 and
    // -0.5 the result lies midway between the full ease and the linear value: 0.375 and 0.625.
    struct Case {
        double ease;
        float t;
    } cases[] = {{0, 0.5f}, {1, 0.25f}, {-1, 0.75f}, {0.5, 0.375f}, {-0.5, 0.625f}};
    for (const Case& c : cases) {
        auto lib = makeLibrary(json::array({movie(
            "m", json::array({layer("l", json::array({kf(0, 4, {{"ref", "A"}, {"ease", c.ease}, {"pivot", {1, 1}}, {"alpha", 0}, {"skew", {0, 0}}}),
                                                      kf(4, 1, {{"ref", "A"}, {"loc", {100, 40}}, {"scale", {3, 5}}, {"skew", {1, 2}}, {"pivot", {7, 7}}, {"visible", false}})}))}))}));
        auto m = lib->createMovie("m");
        m->goTo(2);
        auto d = m->layerDisplay(0);
        EXPECT_NEAR(d->x(), 100 * c.t, 1e-4) << c.ease;
        EXPECT_NEAR(d->y(), 40 * c.t, 1e-4);
        // The first keyframe gives no scale and starts from 1, so the horizontal scale runs from 1
        // to 3: with ease 1 it is 1 + 2 * 0.25 = 1.5 here. Location likewise starts from 0, and
        // the second keyframe's missing alpha counts as 1.
        EXPECT_NEAR(d->scaleX(), 1 + 2 * c.t, 1e-4);
        EXPECT_NEAR(d->scaleY(), 1 + 4 * c.t, 1e-4);
        EXPECT_NEAR(d->skewY(), 2 * c.t, 1e-4);
        EXPECT_NEAR(d->alpha(), c.t, 1e-4);
        EXPECT_FLOAT_EQ(d->pivotX(), 1);  // pivot and visibility are not interpolated
        EXPECT_TRUE(d->visible());
        // On the next keyframe its own values apply at once, with the pivot and the visibility
        // jumping rather than sliding.
        m->goTo(4);
        EXPECT_FLOAT_EQ(d->x(), 100);
        EXPECT_FLOAT_EQ(d->pivotX(), 7);
        EXPECT_FALSE(d->visible());
    }
    // Not tweened: the keyframe's own values hold until the next keyframe.
    auto lib = makeLibrary(json::array({movie(
        "m", json::array({layer("l", json::array({kf(0, 4, {{"ref", "A"}, {"tweened", false}}), kf(4, 1, {{"ref", "A"}, {"loc", {100, 0}}})}))}))}));
    auto m = lib->createMovie("m");
    m->goTo(3);
    EXPECT_FLOAT_EQ(m->layerDisplay(0)->x(), 0);
}

TEST(Movie, LongTickWrapsAndSendsEveryLabelPassed) {
    std::shared_ptr<Library> lib;
    auto m = labelledTen(lib);
    Recorder r;
    r.attach(*m);
    // Half a second is 15 frames: from 0 through 1 to 9, then round through 0 to 5. Each frame on
    // the way sends its labels in order, though the movie lands only once. No "LAST" is expected,
    // since the tick does not end on the last frame.
    m->advanceTime(0.5);
    EXPECT_EQ(m->currentFrame(), 5);
    // The last frame starts with the built-in label, then the library's.
    std::vector<std::string> want = frameLabels(1, 8);
    want.push_back("END");
    want.push_back("f9");
    want.push_back("FIRST");
    for (auto& l : frameLabels(0, 5)) want.push_back(l);
    EXPECT_EQ(r.seen, want);
}

TEST(Movie, TicksCountWholeFramesWithoutSlips) {
    std::shared_ptr<Library> lib;
    auto m = labelledTen(lib);
    // Setting the rate takes the movie back to frame 0, as PlayControls checks, so it has to come
    // before the jump to frame 8.
    m->setFrameRate(30);
    m->goTo(8);
    m->advanceTime(1.0 / 30);
    EXPECT_EQ(m->currentFrame(), 9);
    // Thirty ticks of a thirtieth bring a 10-frame movie round three times, frame by frame.
    std::vector<int> frames;
    for (int i = 0; i < 30; ++i) {
        m->advanceTime(1.0 / 30);
        frames.push_back(m->currentFrame());
    }
    // The movie stands on 9 before the loop, so the first tick wraps to 0 and tick i shows frame i
    // % 10. A thirtieth has no exact binary value; if the rounding errors added up, a frame would
    // appear twice or be skipped.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(frames[std::size_t(i)], i % 10) << i;

    auto lib2 = makeLibrary(json::array({movie("m", json::array({layer("l", json::array({kf(0, 20, {{"ref", "A"}})}))}))}));
    auto m2 = lib2->createMovie("m");
    m2->goTo(8);
    // The same count in a single tick: 8 + 5 = 13, with no wrap in this 20-frame movie.
    m2->advanceTime(5.0 / 30);
    EXPECT_EQ(m2->currentFrame(), 13);
}

TEST(Movie, StopFrameCountsAcrossTheWrap) {
    std::shared_ptr<Library> lib;
    auto m = labelledTen(lib);
    m->goTo(8);
    m->setStopFrame(3);
    std::vector<int> frames;
    // The limit of 8 ticks ends the loop even if the movie never stops; five ticks suffice, 9 and
    // then 0 to 3.
    for (int i = 0; i < 8 && m->isPlaying(); ++i) {
        m->advanceTime(1.0 / 30);
        frames.push_back(m->currentFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{9, 0, 1, 2, 3}));
    EXPECT_FALSE(m->isPlaying());
    m->play();  // on its stop frame: stays standing
    EXPECT_FALSE(m->isPlaying());
    m->goTo(5);
    // The stop frame is still 3, but the movie now stands on 5, so play() takes effect.
    m->play();
    EXPECT_TRUE(m->isPlaying());
    // A long tick overshooting the stop frame lands on it.
    m->setStopFrame("f7");
    // Six frames from 5 would run past the end and round to frame 1; the stop frame at 7 cuts the
    // tick short.
    m->advanceTime(0.2);
    EXPECT_EQ(m->currentFrame(), 7);
    EXPECT_FALSE(m->isPlaying());
    // Played on towards another stop frame, it goes on from frame 7, not from where the long tick ended.
    m->setStopFrame(9);
    m->play();
    m->advanceTime(1.0 / 30);
    EXPECT_EQ(m->currentFrame(), 8);
    // The two errors differ: a label that no frame carries is an invalid argument, while 10 is one
    // past the last frame, 9, and so out of range.
    EXPECT_THROW(m->setStopFrame("nope"), std::invalid_argument);
    EXPECT_THROW(m->setStopFrame(10), std::out_of_range);
}

TEST(Movie, LastFrameNoticeOnEveryShowingThatEndsThere) {
    std::shared_ptr<Library> lib;
    auto m = labelledTen(lib);
    // The jump comes before the recorder is attached, so the notices of arriving on frame 9 are
    // not in the list.
    m->goTo(9);
    Recorder r;
    r.attach(*m);
    // A thousandth of a second is 0.03 of a frame, so no frame is entered and no label is sent.
    // The tick still ends on the last frame, and that alone is enough for the notice.
    m->advanceTime(0.001);  // stays on the last frame
    m->advanceTime(0.001);
    EXPECT_EQ(r.seen, (std::vector<std::string>{"LAST", "LAST"}));
    r.seen.clear();
    // A jump to the frame already shown counts as a new showing: the labels are sent again,
    // followed by the last-frame notice.
    m->goTo(9);
    EXPECT_EQ(r.seen, (std::vector<std::string>{"END", "f9", "LAST"}));

    // The caller's library handle is a temporary that ends with this statement, so the movie has
    // to work without the caller keeping one.
    auto one = makeLibrary(json::array({movie("one", json::array({layer("l", json::array({kf(0, 1, {{"ref", "A"}})}))}))}))->createMovie("one");
    Recorder r1;
    r1.attach(*one);
    one->advanceTime(0.1);
    one->advanceTime(1.0);
    // Ticks send nothing in a one-frame movie, however long they are, although its only frame is
    // also its last. An explicit jump still sends both labels and the notice.
    EXPECT_TRUE(r1.seen.empty());
    one->goTo(0);
    EXPECT_EQ(r1.seen, (std::vector<std::string>{"FIRST", "END", "LAST"}));
}

TEST(Movie, HandlerJumpIsDeferredAndCutsOffLaterLabels) {
    std::shared_ptr<Library> lib;
    auto m = labelledTen(lib);
    std::vector<std::string> seen;
    std::vector<int> framesSeen;
    m->addEventListener(Movie::LABEL_PASSED, [&](Event& e) {
        auto l = std::any_cast<std::string>(e.data());
        seen.push_back(l);
        framesSeen.push_back(m->currentFrame());
        // The tick has already landed on 5 when the labels go out, so handlers see frame 5 even
        // for f1. The jump waits until f3 has reached its listeners, then f4 and f5 are dropped
        // and the movie goes straight to 7, sending f7 but not f6.
        if (l == "f3") {
            m->goTo(7);
            EXPECT_EQ(m->currentFrame(), 5);  // not yet
        }
    });
    int second = 0;
    // Registered after the jumping listener, so it hears f3 once the jump has been asked for. Its
    // count is f1, f2, f3 and f7.
    m->addEventListener(Movie::LABEL_PASSED, [&](Event&) { ++second; });
    m->advanceTime(5.0 / 30);  // frames 1..5
    EXPECT_EQ(seen, (std::vector<std::string>{"f1", "f2", "f3", "f7"}));
    EXPECT_EQ(framesSeen, (std::vector<int>{5, 5, 5, 7}));
    EXPECT_EQ(second, 4);  // the label being sent still reaches every listener
    EXPECT_EQ(m->currentFrame(), 7);
    // The jump also sets the play time to the start of frame 7; nothing of the tick that was cut
    // off is left over.
    EXPECT_NEAR(m->playTime(), 7.0 / 30, 1e-9);
}

TEST(Movie, ListenersMayDisconnectAndConnectDuringDelivery) {
    std::shared_ptr<Library> lib;
    auto m = labelledTen(lib);
    std::vector<std::string> calls;
    // The listener needs its own id to remove itself, but the id exists only once addEventListener
    // returns. It is therefore captured by reference and filled in by the assignment below.
    ListenerId self = 0;
    self = m->addEventListener(Movie::LAST_FRAME, [&](Event&) {
        calls.push_back("a");
        m->removeEventListener(Movie::LAST_FRAME, self);
        m->addEventListener(Movie::LAST_FRAME, [&](Event&) { calls.push_back("late"); });
    });
    m->addEventListener(Movie::LAST_FRAME, [&](Event&) { calls.push_back("b"); });
    m->goTo(9);
    // Removing "a" in the middle of a delivery does not make the delivery skip "b", and a listener
    // added meanwhile waits for the next one.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    m->goTo(9);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "b", "late"}));
}

TEST(Movie, PlayControls) {
    std::shared_ptr<Library> lib;
    auto m = labelledTen(lib);
    // Stepping by hand moves one frame and stops playback; at either end it wraps, 9 to 0 and 0 to
    // 9.
    m->nextFrame();
    EXPECT_EQ(m->currentFrame(), 1);
    EXPECT_FALSE(m->isPlaying());
    m->goTo(9);
    m->nextFrame();
    EXPECT_EQ(m->currentFrame(), 0);
    m->prevFrame();
    EXPECT_EQ(m->currentFrame(), 9);
    m->goToAndPlay("f2");
    EXPECT_EQ(m->currentFrame(), 2);
    EXPECT_TRUE(m->isPlaying());
    m->goToAndStop(7);
    EXPECT_FALSE(m->isPlaying());
    // A new rate rewinds to frame 0 but leaves the stopped state as it was. Ten frames at 10 a
    // second last 1.0 seconds.
    m->setFrameRate(10);
    EXPECT_EQ(m->currentFrame(), 0);
    EXPECT_FALSE(m->isPlaying());
    EXPECT_DOUBLE_EQ(m->duration(), 1.0);
    m->play();
    // At 10 frames a second this is 2.5 frames, and the unfinished half does not count: frame 2.
    m->advanceTime(0.25);
    EXPECT_EQ(m->currentFrame(), 2);
    // A plain goTo moves without touching the play state, so the movie is still playing
    // afterwards. The built-in labels work as targets just like the library's own.
    m->goTo(Movie::LAST_FRAME_LABEL);
    EXPECT_EQ(m->currentFrame(), 9);
    EXPECT_TRUE(m->isPlaying());
    EXPECT_THROW(m->goTo(10), std::out_of_range);
    EXPECT_THROW(m->goTo(-1), std::out_of_range);
    EXPECT_THROW(m->goTo("missing"), std::invalid_argument);
    for (double bad : {-0.1, std::nan(""), HUGE_VAL}) EXPECT_THROW(m->advanceTime(bad), std::invalid_argument) << bad;
    for (double bad : {0.0, -5.0, std::nan(""), HUGE_VAL}) EXPECT_THROW(m->setFrameRate(bad), std::invalid_argument) << bad;
    // Refused calls change nothing: an accepted setFrameRate would have rewound the movie to 0.
    EXPECT_EQ(m->currentFrame(), 9);
    // A tick of ages (a device that slept) lands inside the movie, on the stop frame when there is one.
    m->advanceTime(1e12);
    EXPECT_GE(m->currentFrame(), 0);
    EXPECT_LT(m->currentFrame(), 10);
    m->setStopFrame(3);
    m->play();
    m->advanceTime(1e12);
    EXPECT_EQ(m->currentFrame(), 3);
    m->goTo(9);
    m->play();
    // Stopping straight after play() must win: a full second, ten frames' worth, then moves
    // nothing.
    m->stop();
    m->advanceTime(1);
    EXPECT_EQ(m->currentFrame(), 9);
}

// Jump-and-play onto the stop frame stands, by frame or by label, and its nested
// movies get no further tick; onto any other frame it plays on to the stop frame.
TEST(Movie, JumpAndPlayOntoTheStopFrameStands) {
    auto lib = makeLibrary(json::array({
        movie("inner", json::array({layer("l", json::array({kf(0, 10, {{"ref", "A"}})}))})),
        movie("outer", json::array({layer("host", json::array({kf(0, 10, {{"ref", "inner"}, {"label", "f0"}})})),
                                    layer("marks", json::array({kf(0, 3, {{"ref", "B"}}), kf(3, 7, {{"ref", "C"}, {"label", "three"}})}))})),
    }));
    // Each jump is followed by one tick. Frame 3 is the stop frame, so both ways of naming it
    // leave the movie standing at 3, while from frame 1 the tick goes on to 2.
    struct Case {
        const char* how;
        std::function<void(Movie&)> jump;
        bool playing;
        int frameAfterTick;
    } cases[] = {
        {"frame 3", [](Movie& m) { m.goToAndPlay(3); }, false, 3},
        {"label three", [](Movie& m) { m.goToAndPlay("three"); }, false, 3},
        {"frame 1", [](Movie& m) { m.goToAndPlay(1); }, true, 2},
    };
    for (const Case& c : cases) {
        auto outer = lib->createMovie("outer");
        auto inner = std::dynamic_pointer_cast<Movie>(outer->layerDisplay(0));
        ASSERT_NE(inner, nullptr);
        outer->setStopFrame(3);
        c.jump(*outer);
        EXPECT_EQ(outer->isPlaying(), c.playing) << c.how;
        // Read after the jump and before the tick, so the comparison below shows whether the tick
        // was passed on to the nested movie.
        int innerBefore = inner->currentFrame();
        outer->advanceTime(1.0 / 30);
        EXPECT_EQ(outer->currentFrame(), c.frameAfterTick) << c.how;
        if (!c.playing) {
            EXPECT_EQ(inner->currentFrame(), innerBefore) << c.how;
        }
        // Play on the stop frame stands as well; a later jump elsewhere plays again.
        outer->play();
        // After the tick the first two cases stand on 3 and stay there; the last is on 2, where
        // play() takes hold.
        EXPECT_EQ(outer->isPlaying(), outer->currentFrame() != 3) << c.how;
    }
}

TEST(Movie, NestedMoviesIgnoreTheirFirstTickAndFreezeWithAStandingParent) {
    auto lib = makeLibrary(json::array({
        movie("inner", json::array({layer("l", json::array({kf(0, 10, {{"ref", "A"}})}))})),
        movie("outer", json::array({layer("host", json::array({kf(0, 2, {{"ref", "B"}}), kf(2, 20, {{"ref", "inner"}})}))})),
    }));
    auto outer = lib->createMovie("outer");
    auto inner = std::dynamic_pointer_cast<Movie>(outer->getChildAt(1));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->name(), "inner");
    EXPECT_FALSE(inner->visible());
    // Moves the hidden movie off frame 0, so that the reset on becoming current can be told from
    // never having moved.
    inner->goTo(4);
    outer->advanceTime(1.0 / 30);  // not current yet: does not advance
    EXPECT_EQ(inner->currentFrame(), 4);
    outer->advanceTime(1.0 / 30);  // becomes current: frame 0, this tick ignored
    EXPECT_EQ(outer->currentFrame(), 2);
    // On becoming current the nested movie trades its symbol's name for the layer's and starts
    // again from frame 0, losing the 4 set above.
    EXPECT_EQ(inner->name(), "host");
    EXPECT_EQ(inner->currentFrame(), 0);
    outer->advanceTime(1.0 / 30);
    EXPECT_EQ(inner->currentFrame(), 1);
    outer->stop();
    outer->advanceTime(1.0 / 30);
    // A stopped parent passes no ticks on, so the nested movie freezes although it was never
    // stopped itself.
    EXPECT_EQ(inner->currentFrame(), 1);
    // Taken out of its parent the outer movie keeps driving its layer displays.
    outer->play();
    inner->removeFromParent();
    // The inner movie is no longer a child, yet leaving its keyframe still hides it and clears its
    // name. The layer therefore keeps its own hold on its displays, apart from the child list.
    outer->goTo(0);
    EXPECT_FALSE(inner->visible());
    EXPECT_EQ(inner->name(), "");
}

TEST(Movie, BoundsJoinCurrentDisplaysThatShowASymbol) {
    auto lib = makeLibrary(json::array({movie(
        "m", json::array({layer("a", json::array({kf(0, 2, {{"ref", "A"}, {"loc", {100, 50}}, {"visible", false}}), kf(2, 2)})),
                          layer("b", json::array({kf(0, 4, {{"ref", "B"}, {"loc", {0, 0}}, {"pivot", {0, 0}}})})),
                          layer("none", json::array({kf(0, 4)}))}))}));
    auto m = lib->createMovie("m");
    // The bounds are asked for in the movie's own space, so its far-off position must not show up
    // in them.
    m->setPosition(1000, 1000);
    Rect b = m->getBounds(m.get());
    EXPECT_FLOAT_EQ(b.x, 0);
    EXPECT_FLOAT_EQ(b.y, 0);
    // A covers x from 100 to 110 and y from 50 to 60, B covers 0 to 10 both ways, and the union
    // reaches (110, 60). The layer without a symbol adds nothing.
    EXPECT_FLOAT_EQ(b.right(), 110);  // the hidden display counts
    EXPECT_FLOAT_EQ(b.bottom(), 60);
    m->goTo(2);  // layer a shows an empty keyframe now
    b = m->getBounds(m.get());
    EXPECT_FLOAT_EQ(b.right(), 10);

    auto empty = makeLibrary(json::array({movie("e", json::array({layer("x", json::array({kf(0, 3)}))}))}))->createMovie("e");
    empty->setPosition(7, 8);
    auto parent = std::make_shared<Sprite>();
    parent->addChild(empty);
    // With no symbol to measure, the bounds shrink to a point at the movie's position, given in
    // the parent's space.
    b = empty->getBounds(parent.get());
    EXPECT_FLOAT_EQ(b.x, 7);
    EXPECT_FLOAT_EQ(b.y, 8);
    EXPECT_FLOAT_EQ(b.width, 0);
}

// A movie used as a holder: the game empties it and puts its own display in; the bounds
// are then those of what it holds, not of the placeholder it had.
TEST(Movie, BoundsFollowWhatTheMovieHoldsNow) {
    auto lib = makeLibrary(json::array({movie(
        "holder", json::array({layer("pad", json::array({kf(0, 1, {{"ref", "A"}, {"loc", {0, 0}}, {"pivot", {0, 0}}})})),
                               layer("none", json::array({kf(0, 1)}))}))}));
    auto m = lib->createMovie("holder");
    while (m->numChildren() > 0) m->removeChildAt(0);
    // The layer may still refer to its placeholder after the removal, so the bounds have to go by
    // the present children.
    Rect b = m->getBounds(m.get());
    EXPECT_FLOAT_EQ(b.width, 0) << "the removed placeholder no longer counts";
    auto content = std::make_shared<Sprite>();
    content->addChild(std::make_shared<Quad>(800, 480));
    content->setPosition(283, 144);
    // This child belongs to no layer, and it must count all the same.
    m->addChild(content);
    b = m->getBounds(m.get());
    EXPECT_FLOAT_EQ(b.x, 283);
    EXPECT_FLOAT_EQ(b.y, 144);
    EXPECT_FLOAT_EQ(b.width, 800);
    EXPECT_FLOAT_EQ(b.height, 480);
}

TEST(Movie, NamedValues) {
    std::shared_ptr<Library> lib;
    auto m = labelledTen(lib);
    m->setValue("home", Point{3, 4});
    ASSERT_TRUE(m->hasValue("home"));
    // The value is stored as std::any, and any_cast throws unless the type named is exactly the
    // one stored. A name that was never set yields null, so it has to be checked before it is
    // dereferenced.
    EXPECT_FLOAT_EQ(std::any_cast<Point>(*m->value("home")).y, 4);
    EXPECT_EQ(m->value("other"), nullptr);
}

TEST(Library, OperationsAndErrors) {
    auto lib = makeLibrary(json::array({movie("m", json::array({layer("l", json::array({kf(0, 2, {{"ref", "A"}})}))})),
                                        movie("loop", json::array({layer("l", json::array({kf(0, 2, {{"ref", "loop"}})}))})),
                                        movie("ghost", json::array({layer("l", json::array({kf(0, 2, {{"ref", "nobody"}})}))}))}),
                           {"A", "B"});
    // Movies are left out of this list, whereas hasSymbol answers for both kinds.
    EXPECT_EQ(lib->imageSymbols(), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(lib->hasSymbol("m"));
    EXPECT_TRUE(lib->hasSymbol("A"));
    EXPECT_FALSE(lib->hasSymbol("Z"));
    auto a = lib->createMovie("m");
    auto b = lib->createMovie("m");
    EXPECT_NE(a, b);
    // Two movies from one symbol share no playing state: moving one leaves the other on frame 0.
    a->goTo(1);
    EXPECT_EQ(b->currentFrame(), 0);
    EXPECT_NE(std::dynamic_pointer_cast<Movie>(lib->createDisplay("m")), nullptr);
    EXPECT_NE(lib->createImage("A"), nullptr);
    // createMovie and createImage insist on their own kind of symbol and refuse the other kind as
    // they do an unknown name; createDisplay takes either.
    EXPECT_THROW(lib->createMovie("A"), std::invalid_argument);
    EXPECT_THROW(lib->createMovie("Z"), std::invalid_argument);
    EXPECT_THROW(lib->createImage("m"), std::invalid_argument);
    EXPECT_THROW(lib->getImageTexture("m"), std::invalid_argument);
    EXPECT_THROW(lib->createDisplay("Z"), std::invalid_argument);
    // Bad data builds and goes on: a movie that shows itself, a ref to nothing.
    EXPECT_EQ(lib->createMovie("loop")->numChildren(), 1);
    EXPECT_EQ(lib->createMovie("ghost")->numChildren(), 1);

    lib->dispose();
    EXPECT_TRUE(lib->isDisposed());
    try {
        lib->createMovie("m");
        FAIL();
    } catch (const std::logic_error& e) {
        // std::invalid_argument is itself a std::logic_error, so the type alone could not tell a
        // disposed library from an unknown symbol. The message settles it.
        EXPECT_NE(std::string(e.what()).find("disposed"), std::string::npos);
    }
    EXPECT_THROW(lib->imageSymbols(), std::logic_error);
    EXPECT_EQ(a->currentFrame(), 1);  // a movie made before stays usable
}

TEST(Library, ASymbolThatBuildsTooMuchIsRefusedWithALogLine) {
    // Content made in code passes no load: the build itself stops, whatever the shape.
    auto library = [](int levels, int layersEach) {
        LibraryContent content;
        content.data.frameRate = 30;
        for (int i = 0; i <= levels; ++i) {
            MovieData m;
            m.id = "m" + std::to_string(i);
            for (int l = 0; l < layersEach; ++l) {
                KeyframeData k;
                k.duration = 1;
                if (i < levels) k.ref = "m" + std::to_string(i + 1);
                m.layers.push_back(LayerData{"l" + std::to_string(l), {k}});
            }
            content.data.movies.push_back(std::move(m));
        }
        return Library::fromContent(std::move(content), "hostile.zip");
    };
    struct Case {
        std::shared_ptr<Library> lib;
        const char* message;
    } cases[] = {
        {library(22, 2), "animation library \"hostile.zip\": symbol \"m0\" builds more than 100000 display objects"},
        {library(150, 1), "animation library \"hostile.zip\": symbol \"m0\" nests movies more than 100 deep"},
    };
    for (const Case& c : cases) {
        qftest::LogCapture log;
        auto t0 = std::chrono::steady_clock::now();
        try {
            c.lib->createMovie("m0");
            // ADD_FAILURE does not leave the test, so the checks on time and log still run if
            // nothing was thrown.
            ADD_FAILURE() << c.message;
        } catch (const std::length_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // Well inside a second in a release build; unbounded, the first took a minute and 6.7 GB.
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(30));
        // One line for the whole attempt, naming the symbol that was asked for and not the nested
        // one where the build gave up.
        EXPECT_EQ(log.count(c.message), 1) << c.message;
        // The library stays usable: a symbol within the bounds still builds.
        EXPECT_EQ(c.lib->createMovie(c.lib == cases[0].lib ? "m10" : "m60")->numChildren(), c.lib == cases[0].lib ? 2 : 1);
    }
}

TEST(Movie, LeavingTheStageTakesItOffItsClock) {
    auto lib = makeLibrary(json::array({movie("m", json::array({layer("l", json::array({kf(0, 10, {{"ref", "A"}})}))}))}));
    auto stage = std::make_shared<Stage>();
    auto holder = std::make_shared<Sprite>();
    stage->addChild(holder);
    auto m = lib->createMovie("m");
    holder->addChild(m);
    m->addToClock(stage->clock());
    EXPECT_TRUE(stage->clock()->contains(m.get()));
    stage->advanceTime(1.0 / 30);
    EXPECT_EQ(m->currentFrame(), 1);
    holder->removeFromParent();  // an ancestor leaves: the movie is off stage too
    EXPECT_FALSE(stage->clock()->contains(m.get()));
    // The stage's clock still runs, but the movie is no longer on it and keeps frame 1.
    stage->advanceTime(1.0 / 30);
    EXPECT_EQ(m->currentFrame(), 1);
    // Shown again, it is added again by whoever shows it.
    stage->addChild(holder);
    // Coming back on stage does not put the movie back on the clock by itself; without this call
    // it would stay on frame 1.
    m->addToClock(stage->clock());
    stage->advanceTime(1.0 / 30);
    EXPECT_EQ(m->currentFrame(), 2);
    // The movie is still on stage here, so it is the disposal that takes it off the clock.
    m->dispose();
    EXPECT_FALSE(stage->clock()->contains(m.get()));
}

TEST(Movie, AThrowingHandlerLeavesTheMovieUsable) {
    std::shared_ptr<Library> lib;
    auto m = labelledTen(lib);
    bool thrown = false;
    m->addEventListener(Movie::LABEL_PASSED, [&](Event&) {
        // Throws once only, so the later jump to 4 can send its label without failing.
        if (!thrown) {
            thrown = true;
            m->goTo(6);  // would be deferred, then dropped with the failed showing
            throw std::runtime_error("handler failed");
        }
    });
    EXPECT_THROW(m->goTo(2), std::runtime_error);
    // This jump must take effect at once and end on 4. Had the failed showing left the movie
    // marked as busy, the jump would be put off; had the pending jump survived, the movie would
    // end on 6.
    m->goTo(4);
    EXPECT_EQ(m->currentFrame(), 4);
}

TEST(Movie, AHandlerMayDisposeTheParentWhileItDrivesItsNestedMovies) {
    // "a0" comes when the host layer switches to the inner movie (the parent draws);
    // "a1" when the parent passes the tick on to it.
    for (const char* when : {"a0", "a1"}) {
        auto lib = makeLibrary(json::array({
            movie("inner", json::array({layer("l", json::array({kf(0, 1, {{"ref", "A"}, {"label", "a0"}}),
                                                                 kf(1, 9, {{"ref", "A"}, {"label", "a1"}})}))})),
            movie("outer", json::array({layer("host", json::array({kf(0, 2, {{"ref", "B"}}), kf(2, 20, {{"ref", "inner"}})})),
                                        layer("second", json::array({kf(0, 1, {{"ref", "inner"}}), kf(1, 21, {{"ref", "C"}})})),
                                        layer("third", json::array({kf(0, 22, {{"ref", "A"}})}))})),
        }));
        auto outer = lib->createMovie("outer");
        // Weak, because the handler below hangs on a movie that the outer one holds. A strong
        // handle there would make the outer movie keep itself alive, and the last check could not
        // hold.
        std::weak_ptr<Movie> weakOuter = outer;
        auto stage = std::make_shared<Stage>();
        stage->addChild(outer);
        outer->addToClock(stage->clock());
        auto inner = std::dynamic_pointer_cast<Movie>(outer->getChildAt(1));
        ASSERT_NE(inner, nullptr);
        // Outer reaches frame 2 on the second tick, where the host layer shows inner and "a0" is
        // sent; the third tick moves inner to its frame 1 and sends "a1". In the first case the
        // layers after the host still have their turn to come when the parent is disposed.
        inner->addEventListener(Movie::LABEL_PASSED, [&, when](Event& e) {
            if (std::any_cast<std::string>(e.data()) != when) return;
            if (auto o = weakOuter.lock()) {
                o->removeFromParent();
                o->dispose();
            }
        });
        outer.reset();  // the stage and its clock are the only owners now
        // Four ticks reach either label and leave at least one more to run after the disposal.
        for (int i = 0; i < 4; ++i) stage->advanceTime(1.0 / 30);
        EXPECT_EQ(stage->numChildren(), 0) << when;
        // Nothing may still hold the disposed movie once the ticks are over, neither the stage nor
        // its clock.
        EXPECT_EQ(weakOuter.lock(), nullptr) << when;
    }
}

// Disposing a movie disposes the displays it still holds; one that moved into another
// container belongs there and stays usable.
TEST(Movie, DisposeLeavesDisplaysThatMovedOut) {
    auto lib = makeLibrary(json::array({movie("m", json::array({layer("a", json::array({kf(0, 1, {{"ref", "A"}})})),
                                                               layer("b", json::array({kf(0, 1, {{"ref", "B"}})}))}))}));
    auto m = lib->createMovie("m");
    auto moved = m->layerDisplay(0), kept = m->layerDisplay(1);
    auto elsewhere = std::make_shared<Sprite>();
    // Adding the display to another container takes it out of the movie, though the movie's layer
    // was built with it. Disposal must therefore go by the present parent and not by the layer's
    // list.
    elsewhere->addChild(moved);
    m->dispose();
    EXPECT_FALSE(moved->isDisposed());
    EXPECT_EQ(moved->parent(), elsewhere.get());
    EXPECT_TRUE(kept->isDisposed());
}
