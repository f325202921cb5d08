#include "utils/LibraryParser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "ButtonQB.h"
#include "Constants.h"
#include "Core/Locale.h"
#include "LocalizedQB.h"
#include "TextFieldQB.h"
#include "platform/anim/Library.h"
#include "platform/anim/Movie.h"
#include "platform/app/Application.h"
#include "platform/assets/AssetStore.h"
#include "platform/display/Image.h"
#include "platform/display/PixelMaskContainer.h"
#include "platform/display/Stage.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/text/BitmapFont.h"
#include "platform/util/MainThread.h"
#include "qx/debug/Debug.h"
#include "qx/debug/Error.h"
#include "support/GoldenImage.h"
#include "support/LibraryFixtures.h"
#include "support/LogCapture.h"
#include "support/GoldenWindow.h"

namespace fs = std::filesystem;
using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::anim::Library;
using platform::anim::Movie;

namespace {

std::string number(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// One line per node: kind, name, placement and what the parse set on it. Text fields
// and buttons are leaves here (their glyphs are theirs).
void describe(const DisplayObject& o, int depth, std::vector<std::string>& out) {
    std::string kind = "sprite";
    if (dynamic_cast<const TextFieldQB*>(&o)) kind = "text";
    else if (dynamic_cast<const ButtonQB*>(&o)) kind = "button";
    else if (dynamic_cast<const LocalizedQB*>(&o)) kind = "picture";
    else if (dynamic_cast<const platform::ParticleSystem*>(&o)) kind = "particles";
    else if (dynamic_cast<const platform::PixelMaskContainer*>(&o)) kind = "pixelmask";
    else if (dynamic_cast<const Movie*>(&o)) kind = "movie";
    else if (dynamic_cast<const platform::Image*>(&o)) kind = "image";
    std::string line(std::size_t(depth) * 2, ' ');
    line += kind + " " + (o.name().empty() ? "-" : o.name()) + " @" + number(o.x()) + "," + number(o.y());
    if (!o.visible()) line += " hidden";
    if (!o.touchable()) line += " untouchable";
    const DisplayObjectContainer* c = o.asContainer();
    if (c && c->clipRect()) {
        const auto& r = *c->clipRect();
        line += " clip[" + number(r.x) + "," + number(r.y) + "," + number(r.width) + "," + number(r.height) + "]";
    }
    if (auto* pm = dynamic_cast<const platform::PixelMaskContainer*>(&o))
        line += " mask=" + (pm->mask() ? pm->mask()->name() : std::string("none"));
    out.push_back(line);
    if (!c || kind == "text" || kind == "button") return;
    for (const auto& child : c->children()) describe(*child, depth + 1, out);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

class LibraryParserTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedRoot_ = Constants::EXTERNAL_STORAGE_URL;
        savedLanguage_ = Constants::LANGUAGE;
        // One folder per test process: ctest runs the cases side by side.
        dir_ = fs::path(qftest::binaryDir()) / ("parser_assets_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "app");
        fs::create_directories(dir_ / "external/locale/en/pics");
        for (const char* f : {"ui.xml", "par_spark.xml", "par_fallback.xml"})
            fs::copy_file(fs::path(qftest::sourceDir()) / "game/fixtures/parser" / f, dir_ / "app" / f);
        picture(dir_ / "app/par_mainmenu.png", 4, 4, 90);
        picture(dir_ / "external/locale/en/pics/sign.png", 24, 12, 230);
        Constants::EXTERNAL_STORAGE_URL = (dir_ / "external").string() + "/";
        Constants::LANGUAGE = "en";

        assets_ = std::make_shared<platform::AssetStore>();
        assets_->enqueue((dir_ / "app").string());
        assets_->loadQueue([](double) {});
        ASSERT_TRUE(assets_->pumpUntilIdle());
        LibraryParser::setApplicationAssets(assets_);

        platform::FontRegistry::clear();
        platform::FontRegistry::registerMiniFont();
        Locale::resetForTests();
        Locale::setDocumentSource([] {
            return std::optional<std::string>(
                "<data><localeitem id=\"T_SCENE\">Scene</localeitem><localeitem id=\"T_PANEL\">Panel</localeitem>"
                "<localeitem id=\"T_OK\">OK</localeitem></data>");
        });
        Locale::instance().load();
        platform::ParticleSystem::setDefaultRandomSeed(7);

        library_ = qftest::loadLibraryFixture("parser");
        ASSERT_TRUE(library_);
        clock_ = std::make_shared<platform::AnimationClock>();
    }
    void TearDown() override {
        LibraryParser::stuffLibrary.reset();
        LibraryParser::FOR_DEBUG = false;
        LibraryParser::setApplicationAssets(nullptr);
        platform::ParticleSystem::setDefaultRandomSeed(std::nullopt);
        Locale::resetForTests();
        Constants::EXTERNAL_STORAGE_URL = savedRoot_;
        Constants::LANGUAGE = savedLanguage_;
        fs::remove_all(dir_);
    }
    static void picture(const fs::path& path, int w, int h, std::uint8_t value) {
        platform::PixelImage img{w, h, std::vector<std::uint8_t>(std::size_t(w * h * 4), value)};
        for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
        ASSERT_TRUE(platform::Application::writePng(path.string(), img));
    }
    std::shared_ptr<DisplayObjectContainer> parse(const std::string& symbol = "", bool allUntouchable = false) {
        return LibraryParser::parseGraphicsMovie(library_, nullptr, clock_, symbol, allUntouchable);
    }
    template <typename T>
    static std::shared_ptr<T> child(const DisplayObjectContainer& parent, const std::string& name) {
        return std::dynamic_pointer_cast<T>(parent.getChildByName(name));
    }

    fs::path dir_;
    std::string savedRoot_, savedLanguage_;
    std::shared_ptr<platform::AssetStore> assets_;
    std::shared_ptr<Library> library_;
    std::shared_ptr<platform::AnimationClock> clock_;
};

}  // namespace

TEST_F(LibraryParserTest, TheSceneSymbolNodeByNode) {
    LibraryParser::stuffLibrary = library_;
    qftest::LogCapture log;
    auto root = parse();
    std::vector<std::string> lines;
    describe(*root, 0, lines);
    // Drawing order as in the library; the top-most layer's conversion ran first.
    const std::vector<std::string> expected = {
        "sprite mc_graphics @0,0",
        "  sprite i_back @0,0",
        "    image - @0,0",
        // The mask above its target clips it (the disc in the box's space) and is hidden.
        "  sprite i_clipped @10,10 clip[10,5,20,20]",
        "    image - @0,0",
        "  sprite mask_i_clipped @20,15 hidden",
        "    image - @0,0",
        // Below its target as well.
        "  sprite mask_i_below @70,15 hidden",
        "    image - @0,0",
        "  sprite i_below @60,10 clip[10,5,20,20]",
        "    image - @0,0",
        // A pixel mask above its target wraps it, at its place, under its name; the mask
        // leaves the tree (hidden as it was) and is placed in the wrapper's space.
        "  pixelmask i_pix @110,10 mask=mask_pixel_i_pix",
        "    image - @0,0",
        // Below its target it is only hidden.
        "  sprite mask_pixel_i_under @170,15 hidden",
        "    image - @0,0",
        "  sprite i_under @160,10",
        "    image - @0,0",
        // Text fields: pivot and position at the placeholder's top-left corner in its
        // parent (plate 100 by 20, pivot (50, 10), scaled 2 by 1.5 at (110, 60)).
        "  sprite i_txt_title @10,45",
        "    text i_tf @0,0 untouchable",
        "  sprite caption_txt_ @250,60",
        "    text i_tf @0,0 untouchable",
        // Buttons at the movie's place; the broken ones stay movies.
        "  button i_btn_ok @70,120",
        "  button i_btn_plain @100,110",
        "  movie i_btn_hollow @170,110",
        "  movie i_btn_blank @200,110",
        "    sprite nothing @0,0",
        "  sprite i_localized_img_sign @230,110",
        "    picture - @0,0",
        // Emitters at the placeholder's own x and y, directly below the emptied placeholder.
        "  particles par_spark @280,20",
        "  sprite par_spark_converted @280,20",
        "  particles par_fallback @320,20",
        "  sprite par_fallback_converted @320,20",
        "  sprite par_nodoc @340,20",
        // A static nested movie: converted in place, a particle layer refused, a pixel
        // mask below its target attached (the whole movie is there), nothing skipped.
        "  movie mc_static @10,160",
        "    sprite par_inside @2,2",
        "      image - @0,0",
        "    pixelmask i_inner @0,40 mask=mask_pixel_i_inner",
        "      image - @0,0",
        "    sprite i_after_txt_ @50,40",
        "      text i_tf @0,0 untouchable",
        "    sprite i_inner_txt_ @0,80",
        "      text i_tf @3,4 untouchable",
        "    button i_btn_inner @0,110",
        // An animated movie: texts are converted, particle and mask layers stay as they are.
        "  movie mc_moving @150,160",
        "    sprite par_moving @0,0",
        "      image - @0,0",
        "    sprite mask_i_walker @0,0",
        "      image - @0,0",
        "    sprite i_walker @0,0",
        "      image - @0,0",
        "    sprite i_moving_txt_ @0,40",
        "      text i_tf @0,0 untouchable",
        // A flipbook is left untouched.
        "  movie mc_flip @260,160",
        "    sprite frames @0,0",
        "      image - @0,0",
        "    sprite box_b @0,0 hidden",
        "      image - @0,0",
        // A movie wrapped into a pixel mask: its displays move into the wrapper.
        "  pixelmask mc_blinker @360,100 mask=mask_pixel_mc_blinker",
        "    sprite dot @0,0",
        "      image - @0,0",
        // An image keyframe, then an empty one: only the first is converted.
        "  sprite i_blink @300,100",
        "    image - @0,0",
        "  sprite - @0,0 hidden",
    };
    EXPECT_EQ(joined(lines), joined(expected));
    EXPECT_EQ(log.count("CAN'T PARSE MOVIE AS BUTTON"), 1);
    EXPECT_EQ(log.count("CAN'T ADD PARTICLE TO THE MOVIE OR CONTAINER IS NULL"), 1);
    EXPECT_EQ(log.count("PARTICLE LOAD ERROR par_nodoc"), 1);
    EXPECT_EQ(log.count("button i_btn_blank has no picture"), 1);
    root->dispose();
}

TEST_F(LibraryParserTest, ConvertedLayersCarryTheirSettings) {
    LibraryParser::stuffLibrary = library_;
    qftest::LogCapture log;
    auto root = parse();

    auto title = LibraryParser::getTextField(root.get(), "i_txt_title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->localeId, "T_SCENE");  // the first element of that id in its section
    EXPECT_EQ(title->text(), "Scene");
    EXPECT_EQ(title->fontSize(), 20);
    EXPECT_EQ(title->hAlign(), platform::HAlign::Center);
    EXPECT_EQ(title->color(), 0xffee00u);
    // Sized by the placeholder's bounds in its parent, scale included.
    EXPECT_FLOAT_EQ(title->fieldWidth(), 200);
    EXPECT_FLOAT_EQ(title->fieldHeight(), 30);
    auto holder = root->getChildByName("i_txt_title");
    EXPECT_FLOAT_EQ(holder->scaleX(), 1);
    EXPECT_FLOAT_EQ(holder->pivotX(), 0);
    EXPECT_FLOAT_EQ(holder->pivotY(), 0);
    EXPECT_EQ(LibraryParser::getTextField(root.get(), "nothing_here"), nullptr);
    EXPECT_EQ(LibraryParser::getTextField(root.get(), "i_back"), nullptr);  // a container without a field

    // No element: the default text, sized to it.
    auto caption = LibraryParser::getTextField(root.get(), "caption_txt_");
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), "NO TXT");
    EXPECT_EQ(caption->autoSize(), platform::AutoSize::BothDirections);
    // An unusable size in the ui document is logged with the file and the value; 36 stays.
    auto moving = std::dynamic_pointer_cast<DisplayObjectContainer>(root->getChildByName("mc_moving"));
    auto movingText = LibraryParser::getTextField(moving.get(), "i_moving_txt_");
    ASSERT_TRUE(movingText);
    EXPECT_EQ(movingText->fontSize(), 36);
    EXPECT_EQ(log.count("config/ui.xml: font size \"1e999\" of \"i_moving_txt_\" is not usable; 36 is kept"), 1);

    auto ok = child<ButtonQB>(*root, "i_btn_ok");
    ASSERT_TRUE(ok);
    // Two states: the second child is the normal picture, the first the pressed one.
    EXPECT_EQ(ok->upState(), library_->getImageTexture("key_up"));
    EXPECT_EQ(ok->downState(), library_->getImageTexture("key_down"));
    EXPECT_EQ(ok->localeId, "T_OK");
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_FLOAT_EQ(ok->scaleX(), 1.5f);
    EXPECT_FLOAT_EQ(ok->pivotX(), 30);
    EXPECT_TRUE(ok->touchable());
    auto plain = child<ButtonQB>(*root, "i_btn_plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->upState(), library_->getImageTexture("key_up"));
    EXPECT_EQ(plain->downState(), nullptr);
    EXPECT_EQ(plain->textField(), nullptr);

    // The localised picture asks for the name after the marker and loads it.
    auto sign = std::dynamic_pointer_cast<DisplayObjectContainer>(root->getChildByName("i_localized_img_sign"));
    auto pic = std::dynamic_pointer_cast<LocalizedQB>(sign->getChildAt(0));
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->textureName, "sign");
    platform::MainThread::pumpUntil([&] { return pic->numChildren() > 0; }, std::chrono::milliseconds(10000));
    EXPECT_EQ(pic->numChildren(), 1);
    EXPECT_FLOAT_EQ(sign->scaleX(), 2);  // keeps the placeholder's placement

    // The pixel mask keeps the mask object, zeroed, out of the tree.
    auto pix = child<platform::PixelMaskContainer>(*root, "i_pix");
    ASSERT_TRUE(pix && pix->mask());
    EXPECT_EQ(pix->mask()->parent(), nullptr);
    EXPECT_EQ(pix->mask()->x(), 0);
    EXPECT_FALSE(pix->mask()->visible());

    // Emitters run without end on the clock given.
    auto spark = child<platform::ParticleSystem>(*root, "par_spark");
    ASSERT_TRUE(spark);
    EXPECT_TRUE(spark->isEmitting());
    EXPECT_TRUE(clock_->contains(spark.get()));
    EXPECT_EQ(spark->maxNumParticles(), 40);
    clock_->advanceTime(0.5);
    EXPECT_GT(spark->numParticles(), 0);
    root->dispose();
}

TEST_F(LibraryParserTest, ParticleTextureFromTheStuffLibraryElseTheFallback) {
    auto other = qftest::loadLibraryFixture("basic");
    ASSERT_TRUE(other);
    auto fallback = assets_->getTexture("par_mainmenu");
    struct Case {
        const char* what;
        std::shared_ptr<Library> stuff;
        std::shared_ptr<platform::Texture> texture;
    } cases[] = {
        {"no stuff library", nullptr, fallback},
        {"stuff library with the image", library_, library_->getImageTexture("par_spark")},
        {"stuff library without it", other, fallback},
    };
    for (const Case& c : cases) {
        LibraryParser::stuffLibrary = c.stuff;
        auto root = parse();
        auto spark = child<platform::ParticleSystem>(*root, "par_spark");
        ASSERT_TRUE(spark) << c.what;
        EXPECT_EQ(spark->texture(), c.texture) << c.what;
        root->dispose();
    }
    // Without any texture nothing is added, and the placeholder keeps its name, emptied.
    LibraryParser::stuffLibrary.reset();
    ASSERT_TRUE(assets_->removeTexture("par_mainmenu"));
    qftest::LogCapture log;
    auto root = parse();
    auto placeholder = std::dynamic_pointer_cast<DisplayObjectContainer>(root->getChildByName("par_spark"));
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->numChildren(), 0);
    EXPECT_EQ(root->getChildByName("par_spark_converted"), nullptr);
    EXPECT_EQ(log.count("particle par_spark has no texture"), 1);
    root->dispose();
}

// A button covers the rectangle its movie showed, wherever the picture stood inside the
// movie: centred on the layer's place, shifted by its keyframe, or at the corner.
TEST_F(LibraryParserTest, ButtonsStayWhereTheirPicturesWere) {
    std::string error;
    auto placed = Library::loadNow(qftest::libraryFixture("buttons_placed"), 1, error);
    ASSERT_TRUE(placed) << error;
    auto root = LibraryParser::parseGraphicsMovie(placed, nullptr, clock_);
    struct Case {
        const char* name;
        platform::Rect expected;
        float x, y;  // the layer's place, kept as the button's
    };
    const Case cases[] = {
        {"i_btn_two_layers", {180, 90, 40, 20}, 200, 100},
        {"i_btn_two_keyframes", {260, 80, 80, 40}, 300, 100},
        {"i_btn_shifted", {92.5f, 204.5f, 45, 24}, 100, 200},
        {"i_btn_corner", {50, 50, 30, 16}, 50, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto button = child<ButtonQB>(*root, c.name);
        ASSERT_TRUE(button);
        const auto b = button->getBounds(root.get());
        EXPECT_NEAR(b.x, c.expected.x, 0.01);
        EXPECT_NEAR(b.y, c.expected.y, 0.01);
        EXPECT_NEAR(b.width, c.expected.width, 0.01);
        EXPECT_NEAR(b.height, c.expected.height, 0.01);
        EXPECT_FLOAT_EQ(button->x(), c.x);
        EXPECT_FLOAT_EQ(button->y(), c.y);
        // A tap on the middle of the picture presses the button.
        const platform::Point middle{b.x + b.width / 2, b.y + b.height / 2};
        EXPECT_EQ(root->hitTest(middle), button.get());
    }
    root->dispose();
}

TEST_F(LibraryParserTest, SectionsTouchabilityAndTheReusedContainer) {
    auto given = std::make_shared<platform::Sprite>();
    given->setPosition(100, 50);
    given->setScale(2);
    auto root = LibraryParser::parseGraphicsMovie(library_, given, clock_, "", true);
    EXPECT_EQ(root, given);
    EXPECT_EQ(root->name(), "mc_graphics");
    EXPECT_EQ(root->x(), 0);
    EXPECT_EQ(root->scaleX(), 1);
    EXPECT_EQ(LibraryParser::sectionName(), "mc_graphics");
    EXPECT_FALSE(root->getChildByName("i_back")->touchable());
    EXPECT_TRUE(root->getChildByName("i_btn_ok")->touchable());  // buttons always are

    // The next parse reads its own section, and the touch flag it sets stays for parseMovie.
    auto panel = parse("mc_panel");
    EXPECT_EQ(LibraryParser::sectionName(), "mc_panel");
    EXPECT_EQ(LibraryParser::getTextField(panel.get(), "i_txt_title")->localeId, "T_PANEL");
    EXPECT_TRUE(panel->getChildByName("i_txt_title")->touchable());

    // A movie of its own: on the clock, its name the section.
    auto separate = library_->createMovie("mc_static");
    auto buttonMovie = std::dynamic_pointer_cast<Movie>(separate->getChildByName("i_btn_inner"));
    ASSERT_TRUE(buttonMovie);
    LibraryParser::parseMovie(separate, clock_, true);
    EXPECT_EQ(LibraryParser::sectionName(), "mc_static");
    EXPECT_TRUE(clock_->contains(separate.get()));
    EXPECT_TRUE(separate->getChildByName("i_after_txt_")->touchable());
    // The movie a button replaced: out of the tree, nameless, stopped and hidden, not disposed.
    EXPECT_EQ(buttonMovie->parent(), nullptr);
    EXPECT_EQ(buttonMovie->name(), "");
    EXPECT_FALSE(buttonMovie->isPlaying());
    EXPECT_FALSE(buttonMovie->visible());
    EXPECT_FALSE(buttonMovie->isDisposed());
    EXPECT_TRUE(std::dynamic_pointer_cast<ButtonQB>(separate->getChildByName("i_btn_inner")));

    // Unknown and image symbols fail in the library before anything is moved.
    EXPECT_THROW(parse("no_such_symbol"), std::invalid_argument);
    EXPECT_THROW(parse("box_a"), std::invalid_argument);
    EXPECT_THROW(LibraryParser(), qx::Error);
    root->dispose();
    panel->dispose();
    separate->dispose();
}

TEST_F(LibraryParserTest, NestedMoviesPlayOnTheClockWhileTheRootStands) {
    // Parsed into a container on stage: a movie that leaves the tree for a pixel mask
    // stays on its clock all the same.
    auto stage = std::make_shared<platform::Stage>(400, 300);
    auto root = std::make_shared<platform::Sprite>();
    stage->addChild(root);
    LibraryParser::parseGraphicsMovie(library_, root, clock_);
    auto moving = child<Movie>(*root, "mc_moving");
    auto stat = child<Movie>(*root, "mc_static");
    auto flip = child<Movie>(*root, "mc_flip");
    ASSERT_TRUE(moving && stat && flip);
    for (auto* m : {moving.get(), stat.get(), flip.get()}) EXPECT_TRUE(clock_->contains(m)) << m->name();
    // Movies that became buttons are off the clock; the two broken ones stay movies on it.
    EXPECT_EQ(clock_->size(), 6u + 2u);  // six movies, two emitters
    auto walker = moving->getChildByName("i_walker");
    auto masked = child<platform::PixelMaskContainer>(*root, "mc_blinker");
    ASSERT_TRUE(masked);
    auto dot = masked->getChildByName("dot");
    ASSERT_TRUE(dot);
    clock_->advanceTime(2.0 / 30);
    EXPECT_EQ(moving->currentFrame(), 2);
    EXPECT_FLOAT_EQ(walker->x(), 20);
    EXPECT_FLOAT_EQ(dot->x(), 10);
    // The parsed tree stays usable after the library's root movie went.
    EXPECT_FALSE(root->getChildByName("i_back")->isDisposed());
    root->dispose();
}

TEST_F(LibraryParserTest, DebugTraceLines) {
    qx::debug::Debug::resetForTests();
    // Off until switched on (a start-up earlier in the run switches it on).
    LibraryParser::FOR_DEBUG = false;
    qftest::LogCapture log;
    auto quiet = parse("mc_panel");
    EXPECT_EQ(log.count("PARSER:"), 0);
    EXPECT_EQ(log.count("TextFieldQB created"), 0);
    LibraryParser::FOR_DEBUG = true;
    auto loud = parse("mc_panel");
    EXPECT_EQ(log.count("PARSER: moved i_txt_title to mc_panel"), 1);
    EXPECT_EQ(log.count("PARSER: ui.xml element i_txt_title in section mc_panel"), 1);
    EXPECT_EQ(log.count("TextFieldQB created i_txt_title"), 1);
    EXPECT_EQ(log.count("PARSER: text field i_txt_title"), 1);
    // With debugging off the parser reports nothing and still goes on.
    qx::debug::Debug::DEBUG = false;
    auto silent = parse();
    qx::debug::Debug::DEBUG = true;
    EXPECT_TRUE(silent->getChildByName("i_btn_hollow"));
    for (auto& r : {quiet, loud, silent}) r->dispose();
    LibraryParser::FOR_DEBUG = false;
}

// One parsed screen drawn by the renderer.
TEST_F(LibraryParserTest, GoldenOfAParsedScreen) {
    qftest::GoldenWindow window;
    if (!window.open()) GTEST_SKIP() << "no GL context here";
    platform::Renderer& renderer = *window.renderer;
    ASSERT_TRUE(renderer.valid());
    LibraryParser::stuffLibrary = library_;
    auto root = parse();
    auto sign = std::dynamic_pointer_cast<DisplayObjectContainer>(root->getChildByName("i_localized_img_sign"));
    auto pic = std::dynamic_pointer_cast<LocalizedQB>(sign->getChildAt(0));
    platform::MainThread::pumpUntil([&] { return pic->numChildren() > 0; }, std::chrono::milliseconds(10000));
    // Twelve steps of a thirtieth: the emitters have particles, the walker has moved.
    for (int i = 0; i < 12; ++i) clock_->advanceTime(1.0 / 30);
    auto image = renderer.renderToImage(*root, platform::Matrix{}, 400, 300, 1, 0x202830);
    EXPECT_TRUE(qftest::matchesGoldenFile(qftest::sourceDir() + "/game/utils/golden/parsed_screen.png", "parsed_screen",
                                          image));
    root->dispose();
}
