// Text fields drawn in the baked demo fonts, one picture per language (Latin,
// Cyrillic, German umlauts, Korean), compared with goldens; each page draws in one batch.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <fstream>
#include <sstream>

#include "../render/GpuTestSupport.h"
#include "platform/anim/Library.h"
#include "platform/controls/Button.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/input/TouchProcessor.h"
#include "platform/render/Filters.h"
#include "platform/render/Renderer.h"
#include "platform/text/TextField.h"
#include "support/TestPaths.h"

using namespace platform;

namespace {

// The closing slash matters: paths are joined to this by plain string addition.
const std::string APP = std::string(QF_BUILD_DIR) + "/app/";

std::string readFile(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A font as the game builds it: the page is the image symbol of the font's name.
std::shared_ptr<BitmapFont> bakedFont(const std::string& library, const std::string& descriptor,
                                      const std::string& asset) {
    std::string error;
    // Each archive is loaded once and kept until the process ends, so the language cases share the
    // Latin and Cyrillic library. A failed load leaves a null entry and is tried again at the next
    // call.
    static std::map<std::string, std::shared_ptr<anim::Library>> libraries;
    auto& lib = libraries[library];
    if (!lib) lib = anim::Library::loadNow(APP + library, 1, error);
    EXPECT_TRUE(lib) << error;
    // The function returns a value, so it cannot use ASSERT. It records the failure, returns null
    // and leaves it to the caller to stop.
    if (!lib) return nullptr;
    auto d = BitmapFontDescriptor::parse(readFile(APP + descriptor), &error);
    EXPECT_TRUE(d) << error;
    if (!d) return nullptr;
    // The descriptor is moved out, so it must not be read after this. The list holds one page; if
    // the library has no image of that name, the caller's check of page 0 catches it.
    return std::make_shared<BitmapFont>(std::move(*d), std::vector<std::shared_ptr<Texture>>{lib->getImageTexture(asset)});
}

std::string sampleText(const std::string& language) {
    pugi::xml_document doc;
    doc.load_file((APP + "locale/" + language + "/Locale.xml").c_str());
    std::string s = doc.document_element().find_child_by_attribute("localeitem", "id", "TEXT_SAMPLE_PANGRAM").text().get();
    std::string out;
    // A bar in the document is a line break and becomes a blank and a line feed: "a|b" turns into
    // "a \nb". Going byte by byte is fine in Korean too, since no byte of a longer UTF-8 sequence
    // can equal the bar.
    for (char c : s) out += c == '|' ? std::string(" \n") : std::string(1, c);
    return out;
}

class TextFieldGoldenTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        QF_REQUIRE_GPU();
        renderer = std::make_unique<Renderer>();
        ASSERT_TRUE(renderer->valid());
    }
    // This runs even after a failed ASSERT, so no font is left for the next test. The renderer,
    // being a member, is destroyed later, so the registry lets go of its fonts while the renderer
    // still exists.
    void TearDown() override { FontRegistry::clear(); }
    std::unique_ptr<Renderer> renderer;
};

}  // namespace

TEST_P(TextFieldGoldenTest, PangramInTheLanguageFont) {
    const std::string language = GetParam();
    const bool korean = language == "ko";
    auto font = korean ? bakedFont("locale/ko/fonts.zip", "locale/ko/fonts/Candara30.xml", "Candara30")
                       : bakedFont("locale/fonts.zip", "locale/fonts/Candara30.xml", "Candara30");
    ASSERT_TRUE(font);
    ASSERT_TRUE(font->pageTexture(0));
    // The field looks its font up by name, so registration comes first. An unknown name would not
    // fail; the text would be drawn in the built-in font and only the picture would differ.
    FontRegistry::registerFont(font, "Candara30");

    auto root = std::make_shared<Sprite>();
    // The field leaves a margin of 10 at the sides and 5 above and below in the 480 by 120
    // picture.
    auto field = std::make_shared<TextField>(460, 110, sampleText(language), "Candara30", 28, 0xffe8b0);
    field->setPosition(10, 5);
    root->addChild(field);
    auto image = renderer->renderToImage(*root, Matrix{}, 480, 120, 1, 0x203040);
    EXPECT_EQ(renderer->drawCalls(), 1) << "one page, one batch";
    // The font is baked at 30 and drawn at 28, so its line height shrinks by 28 / 30. With a line
    // height of 30 two lines come to 56, and text that failed to break would stay below that.
    EXPECT_GE(field->textBounds().height, 2 * font->lineHeight() * 28 / 30);  // the break, and wraps
    EXPECT_LE(field->textBounds().width, 460);
    EXPECT_TRUE(qftest::matchesGolden("text_" + language, image));
}

// The language becomes the end of the test name in place of an index, so a failing case can be
// told from its name and run alone.
INSTANTIATE_TEST_SUITE_P(Languages, TextFieldGoldenTest, ::testing::Values("en", "ru", "de", "ko"),
                         [](const auto& info) { return std::string(info.param); });

TEST(TextFieldGolden, AlignmentAutoScaleAndTheMiniFont) {
    QF_REQUIRE_GPU();
    Renderer renderer;
    FontRegistry::clear();
    // The last field asks for this font by name, and the clear above has emptied the registry.
    FontRegistry::registerMiniFont();
    auto font = bakedFont("locale/fonts.zip", "fonts/Candara.xml", "Candara");
    ASSERT_TRUE(font);
    FontRegistry::registerFont(font, "Candara");
    auto root = std::make_shared<Sprite>();
    // Puts a plain rectangle of the field's size behind each text, so the picture shows where the
    // text stands inside its field.
    auto box = [&](float x, float y, float w, float h) {
        auto q = std::make_shared<Quad>(w, h, 0x405060);
        q->setPosition(x, y);
        root->addChild(q);
    };
    struct Field {
        float x, y, w, h;
        const char* text;
        HAlign ha;
        VAlign va;
        bool autoScale;
        const char* font;
        std::uint32_t color;
    };
    const Field fields[] = {
        {10, 10, 220, 60, "Left, top", HAlign::Left, VAlign::Top, false, "Candara", 0xffffff},
        {250, 10, 220, 60, "Centre", HAlign::Center, VAlign::Center, false, "Candara", 0x80ff80},
        {10, 80, 220, 60, "Right, bottom", HAlign::Right, VAlign::Bottom, false, "Candara", 0xff8080},
        {250, 80, 220, 60, "Far too long to fit, shrunk to fit", HAlign::Center, VAlign::Center, true, "Candara", 0xffff80},
        {10, 150, 460, 40, "minifont: 0123456789 ABC xyz !?", HAlign::Left, VAlign::Center, false, "minifont", 0xffffff},
    };
    for (const Field& f : fields) {
        // Children draw in the order they are added, so the box has to go in before its text or it
        // would cover it.
        box(f.x, f.y, f.w, f.h);
        // The shrinking field starts at 30, the others at 24. Alignment and scaling are set
        // afterwards, which works because each setter lays the text out anew.
        auto tf = std::make_shared<TextField>(f.w, f.h, f.text, f.font, f.autoScale ? 30 : 24, f.color);
        tf->setHAlign(f.ha);
        tf->setVAlign(f.va);
        tf->setAutoScale(f.autoScale);
        tf->setPosition(f.x, f.y);
        root->addChild(tf);
    }
    auto image = renderer.renderToImage(*root, Matrix{}, 480, 200, 1, 0x202020);
    EXPECT_TRUE(qftest::matchesGolden("text_layouts", image));
    FontRegistry::clear();
}

TEST(TextFieldGolden, FilteredTextAndAButtonLabel) {
    QF_REQUIRE_GPU();
    Renderer renderer;
    FontRegistry::clear();
    auto font = bakedFont("locale/fonts.zip", "locale/fonts/Candara24.xml", "Candara24");
    ASSERT_TRUE(font);
    FontRegistry::registerFont(font, "Candara24");
    auto root = std::make_shared<Sprite>();
    // A size of -1 means the font's own size, so the glyphs are drawn unscaled.
    auto shadowed = std::make_shared<TextField>(220, 50, "Drop shadow", "Candara24", -1, 0xffffff);
    shadowed->setFilter(std::make_shared<DropShadowFilter>(3, 0.785f, 0x000000, 1, 1, 1));
    shadowed->setPosition(10, 10);
    auto glowing = std::make_shared<TextField>(220, 50, "Glow", "Candara24", -1, 0x203040);
    glowing->setFilter(std::make_shared<GlowFilter>(0xffff80, 2, 1, 1));
    glowing->setPosition(250, 10);
    root->addChild(shadowed);
    root->addChild(glowing);

    std::vector<std::uint8_t> px(160 * 44 * 4);
    // Fills the button picture with one opaque colour, four bytes at a time in the order red,
    // green, blue, alpha.
    for (std::size_t i = 0; i < px.size(); i += 4) px[i] = 60, px[i + 1] = 110, px[i + 2] = 170, px[i + 3] = 255;
    auto up = Texture::fromPixels(160, 44, px);
    auto button = std::make_shared<Button>(up, "Continue");
    button->textField()->setFontName("Candara24");
    button->setPosition(30, 80);
    auto pressed = std::make_shared<Button>(up, "Pressed");
    pressed->textField()->setFontName("Candara24");
    pressed->setPosition(270, 80);
    root->addChild(button);
    root->addChild(pressed);
    // Pressed without a down picture: shrunk about its centre.
    auto stage = std::make_shared<Stage>(480, 140);
    // The stage is there to route the touch. The picture is still taken from the root, which holds
    // the same objects.
    stage->addChild(root);
    TouchProcessor touches(*stage);
    // The point falls in the second button, which spans 270 to 430 across and 80 to 124 down. The
    // first ends at 190 and stays up, so one picture shows both states.
    touches.pointerDown(0, 350, 100);
    // Checked before drawing, so a touch that missed is reported as such and not as a picture that
    // differs.
    ASSERT_TRUE(pressed->isDown());

    auto image = renderer.renderToImage(*root, Matrix{}, 480, 140, 1, 0x506070);
    EXPECT_TRUE(qftest::matchesGolden("text_filters_buttons", image));
    FontRegistry::clear();
}
