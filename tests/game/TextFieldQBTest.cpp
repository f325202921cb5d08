/*
 * Builds text fields and button labels from small XML elements and checks what they take from
 * them: font, size, alignment, colour, text and filter, with the defaults used when a setting is
 * absent or unusable. Fonts, locale texts and the filter maker are static state that the
 * constructors draw on, so the fixture fills them before each test and resets them afterwards.
 * Most tests run a table of attribute strings, constructing a fresh object for each row and
 * reading its getters. Filters are recorded by a fake, except in the test that restores the
 * built-in maker to check how the setting texts are parsed.
 */
#include "TextFieldQB.h"

#include <gtest/gtest.h>

#include "ButtonQB.h"
#include "Constants.h"
#include "Core/Locale.h"
#include "platform/display/Image.h"
#include "platform/render/Filters.h"
#include "platform/text/BitmapFont.h"
#include "support/LogCapture.h"

using platform::AutoSize;
using platform::FontRegistry;
using platform::HAlign;
using platform::VAlign;

namespace {

// Makes a bitmap font in memory, with no font files. The face goes into the descriptor, while the
// name used for lookup is given separately when the font is registered.
std::shared_ptr<platform::BitmapFont> font(const std::string& face, int size) {
    std::string xml = "<font><info face=\"" + face + "\" size=\"" + std::to_string(size) +
                      "\"/><common lineHeight=\"" + std::to_string(size) +
                      "\" base=\"10\" scaleW=\"64\" scaleH=\"64\"/><chars>";
    // Covers the printable ASCII codes 32 to 126. All share one glyph area and advance by 10, so
    // "OK" is 20 wide at the font's own size.
    for (int c = 32; c < 127; ++c)
        xml += "<char id=\"" + std::to_string(c) + "\" x=\"0\" y=\"0\" width=\"8\" height=\"10\" xoffset=\"0\" "
               "yoffset=\"0\" xadvance=\"10\" page=\"0\"/>";
    xml += "</chars></font>";
    auto d = platform::BitmapFontDescriptor::parse(xml);
    // Four bytes per pixel, all 255: an opaque white page of 64 by 64.
    auto page = platform::Texture::fromPixels(64, 64, std::vector<std::uint8_t>(64 * 64 * 4, 255));
    return std::make_shared<platform::BitmapFont>(std::move(*d), std::vector<std::shared_ptr<platform::Texture>>{page});
}

// Keeps the kind and the unparsed settings text, so a test can see which attribute was chosen and
// that its value was handed over whole. The dispose count shows who releases a filter, and whether
// it happens just once.
class FakeFilter : public platform::Filter {
public:
    FakeFilter(std::string k, std::string s) : kind(std::move(k)), settings(std::move(s)) {}
    void dispose() override { ++disposed; }
    std::string kind, settings;
    int disposed = 0;
};

class ConfiguredTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry is static, so it is emptied first; a font left from elsewhere could
        // otherwise change which fallback is found.
        FontRegistry::clear();
        FontRegistry::registerMiniFont();
        // The registered names differ from the faces inside the descriptors ("CandaraFace"), so a
        // match shows that lookup goes by the registered name. Only Candara has a sized variant,
        // Candara36; Diary has none.
        FontRegistry::registerFont(font("CandaraFace", 30), "Candara");
        FontRegistry::registerFont(font("Candara36Face", 36), "Candara36");
        FontRegistry::registerFont(font("DiaryFace", 30), "Diary");
        Locale::resetForTests();
        // The source has to be set before load() reads from it. TWO contains a bar to test the
        // line break: "a|b" becomes "a \nb" in the field.
        Locale::setDocumentSource([] {
            return std::optional<std::string>(
                "<data><localeitem id=\"I_OK\">OK</localeitem><localeitem id=\"TWO\">a|b</localeitem></data>");
        });
        Locale::instance().load();
        // Replaces the built-in filters for every test; the last filter test puts them back by
        // passing nullptr.
        TextFieldQB::setFilterMaker([](const std::string& kind, const std::string& settings) {
            return std::make_shared<FakeFilter>(kind, settings);
        });
    }
    // Undoes the static settings, which would otherwise outlive the test and reach others in the
    // same process.
    void TearDown() override {
        TextFieldQB::setFilterMaker(nullptr);
        Locale::resetForTests();
        FontRegistry::clear();
    }
    // The returned node is a handle into doc_, which the next call resets. Build the field or
    // button from it before calling element() again.
    pugi::xml_node element(const std::string& xml) {
        doc_.reset();
        doc_.load_string(xml.c_str());
        return doc_.first_child();
    }
    // Gives null both for an empty pointer and for a filter of another class, so callers assert
    // the result before reading it.
    static FakeFilter* fake(const std::shared_ptr<platform::Filter>& f) { return dynamic_cast<FakeFilter*>(f.get()); }
    pugi::xml_document doc_;
};

}  // namespace

// The sized name is tried first, then the plain face, then the mini font. "Candara" at 28 finds no
// sized font and gets "Candara"; "Nope" at 36 finds neither and gets "minifont".
TEST_F(ConfiguredTextTest, BestRegisteredFontFallsBackFromSizedFaceToFaceToMiniFont) {
    struct Case {
        const char* face;
        double size;
        const char* expected;
    };
    // The last row shows that names are matched with their case: "candara" does not find
    // "Candara". A size of -1 goes to the plain face.
    const Case cases[] = {
        {"Candara", 36, "Candara36"},  // the sized font's own name: its key
        {"Candara", 28, "Candara"},
        {"Candara", -1, "Candara"},
        {"Diary", -1, "Diary"},
        {"Diary", 30, "Diary"},
        {"Nope", 36, "minifont"},
        {"candara", 36, "minifont"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextFieldQB::getBestRegisteredFont(c.face, c.size), c.expected) << c.face << " " << c.size;
}

TEST_F(ConfiguredTextTest, TextFieldReadsEveryAttributeWithItsDefaultsAndRules) {
    // There is no container, so everything read below comes from the element or from a default.
    TextFieldQB tf(nullptr, element("<textField id=\"i_txt\" text=\"TWO\" width=\"300\" height=\"50\" hAlign=\"right\" "
                                    "vAlign=\"bottom\" size=\"36\" font=\"Candara\" color=\"0xFF0000\" alpha=\"0.5\" "
                                    "autoScale=\"true\" x=\"12\" y=\"-4\"/>"));
    EXPECT_EQ(tf.localeId, "TWO");
    EXPECT_EQ(tf.text(), "a \nb");
    EXPECT_EQ(tf.fieldWidth(), 300);
    EXPECT_EQ(tf.fieldHeight(), 50);
    EXPECT_EQ(tf.hAlign(), HAlign::Right);
    EXPECT_EQ(tf.vAlign(), VAlign::Bottom);
    // Face "Candara" with size 36 resolves to the sized font, so the field's font name is not the
    // text of the attribute.
    EXPECT_EQ(tf.fontName(), "Candara36");
    EXPECT_EQ(tf.fontSize(), 36);
    EXPECT_EQ(tf.color(), 0xFF0000u);
    EXPECT_FLOAT_EQ(tf.alpha(), 0.5f);
    EXPECT_TRUE(tf.autoScale());
    EXPECT_EQ(tf.autoSize(), AutoSize::None);
    EXPECT_EQ(tf.x(), 12);
    EXPECT_EQ(tf.y(), -4);
    EXPECT_EQ(tf.filter(), nullptr);
    EXPECT_FALSE(tf.bold());

    struct Case {
        const char* attributes;
        HAlign h;
        VAlign v;
        float size;
        std::uint32_t color;
        bool autoScale;
        AutoSize autoSize;
    };
    // An unknown value is not treated like a missing one: vAlign "middle" gives Top, while an
    // absent or empty vAlign gives Center. Colours may be hexadecimal with 0x or decimal (16711680
    // is 0xff0000), but "#FFFFFF" reads as 0. "TRUE" does not switch autoScale on, because the
    // match is case-sensitive.
    const Case cases[] = {
        {"", HAlign::Left, VAlign::Center, 36, 0xffffff, false, AutoSize::None},
        {"hAlign=\"middle\" vAlign=\"middle\"", HAlign::Left, VAlign::Top, 36, 0xffffff, false, AutoSize::None},
        {"hAlign=\"center\" vAlign=\"\"", HAlign::Center, VAlign::Center, 36, 0xffffff, false, AutoSize::None},
        {"size=\"\" color=\"\"", HAlign::Left, VAlign::Center, 36, 0xffffff, false, AutoSize::None},
        {"size=\"-1\" color=\"0x0\"", HAlign::Left, VAlign::Center, -1, 0, false, AutoSize::None},
        {"color=\"#FFFFFF\" autoScale=\"TRUE\"", HAlign::Left, VAlign::Center, 36, 0, false, AutoSize::None},
        {"color=\"16711680\" autoSize=\"vertical\"", HAlign::Left, VAlign::Center, 36, 0xff0000, false, AutoSize::Vertical},
        {"size=\"20\" autoSize=\"bothDirections\"", HAlign::Left, VAlign::Center, 20, 0xffffff, false,
         AutoSize::BothDirections},
    };
    for (const Case& c : cases) {
        // The row's text is pasted into the tag as it stands, so it must be a valid attribute
        // list. The same text labels a failure.
        TextFieldQB t(nullptr, element(std::string("<textField id=\"x\" ") + c.attributes + "/>"));
        EXPECT_EQ(t.hAlign(), c.h) << c.attributes;
        EXPECT_EQ(t.vAlign(), c.v) << c.attributes;
        EXPECT_EQ(t.fontSize(), c.size) << c.attributes;
        EXPECT_EQ(t.color(), c.color) << c.attributes;
        EXPECT_EQ(t.autoScale(), c.autoScale) << c.attributes;
        EXPECT_EQ(t.autoSize(), c.autoSize) << c.attributes;
    }
}

// Width and height are settled separately, each from the element if given, then from the
// container, then from the default of 100 by 30.
TEST_F(ConfiguredTextTest, SizeComesFromTheElementTheContainerOrTheFixedDefault) {
    auto parent = std::make_shared<platform::Sprite>();
    auto holder = std::make_shared<platform::Sprite>();
    holder->addChild(std::make_shared<platform::Image>(
        platform::Texture::fromPixels(100, 20, std::vector<std::uint8_t>(100 * 20 * 4, 255))));
    // The 100 by 20 image doubled is 200 by 40, which tells a scaled measurement from an unscaled
    // one.
    holder->setScale(2);
    parent->addChild(holder);

    TextFieldQB fromContainer(holder.get(), element("<textField id=\"a\" text=\"I_OK\"/>"));
    EXPECT_EQ(fromContainer.fieldWidth(), 200);  // the placeholder's scale is included
    EXPECT_EQ(fromContainer.fieldHeight(), 40);
    // Only the width is given, so 50 comes from the element and 40 still comes from the container.
    TextFieldQB fromElement(holder.get(), element("<textField id=\"a\" width=\"50\"/>"));
    EXPECT_EQ(fromElement.fieldWidth(), 50);
    EXPECT_EQ(fromElement.fieldHeight(), 40);
    TextFieldQB bare(nullptr, element("<textField id=\"a\"/>"));
    EXPECT_EQ(bare.fieldWidth(), 100);
    EXPECT_EQ(bare.fieldHeight(), 30);

    // No element: "NO TXT", grown to its text in both directions.
    TextFieldQB none(holder.get());
    EXPECT_EQ(none.text(), "NO TXT");
    EXPECT_EQ(none.localeId, "NO TXT");
    EXPECT_EQ(none.autoSize(), AutoSize::BothDirections);
    EXPECT_EQ(none.fieldWidth(), none.textBounds().width);
    EXPECT_EQ(none.fieldHeight(), none.textBounds().height);
    EXPECT_EQ(none.fontName(), "Candara36");
}

// At most one filter is set, even when several attributes are present. An empty attribute counts
// as absent, so the second row passes over blur and takes glow, ignoring shadow.
TEST_F(ConfiguredTextTest, OnlyOneFilterBlurThenGlowThenShadow) {
    struct Case {
        const char* attributes;
        const char* kind;
        const char* settings;
    };
    const Case cases[] = {
        {"blur=\"0.3,0.3,2\" glow=\"0xAAFFFF,1,1,0.2\"", "blur", "0.3,0.3,2"},
        {"blur=\"\" glow=\"0xAAFFFF,1,1.5,0.2\" shadow=\"4,0.7,0x0,0.5,1,0.5\"", "glow", "0xAAFFFF,1,1.5,0.2"},
        {"shadow=\"4,0.7,0x0,0.5,1,0.5\"", "shadow", "4,0.7,0x0,0.5,1,0.5"},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        TextFieldQB t(nullptr, element(std::string("<textField id=\"x\" ") + c.attributes + "/>"));
        // A row without a kind expects no filter at all; it stops here because the checks below
        // need one.
        if (!c.kind) {
            EXPECT_EQ(t.filter(), nullptr);
            continue;
        }
        auto* f = fake(t.filter());
        ASSERT_TRUE(f) << c.attributes;
        EXPECT_EQ(f->kind, c.kind);
        EXPECT_EQ(f->settings, c.settings);
    }
    auto t = std::make_shared<TextFieldQB>(nullptr, element("<textField id=\"x\" blur=\"1,1,1\"/>"));
    // A second reference keeps the filter alive after the field has dropped it, so its dispose
    // count can still be read.
    auto kept = t->filter();
    t->dispose();
    EXPECT_EQ(t->filter(), nullptr);
    EXPECT_EQ(fake(kept)->disposed, 1);
}

// The section is looked up first, then the id inside it, on a textField and a Button alike.
TEST_F(ConfiguredTextTest, FindsSettingsBySectionAndIdAtAnyDepth) {
    pugi::xml_document ui;
    // The nested textField comes before the shallower Button with the same id, so getting "FIRST"
    // shows that document order decides and not depth. The leading comment checks that the root is
    // found past it.
    ui.load_string(
        "<!-- format --><ui>"
        "<mc_graphics><group><textField id=\"txt_a\" text=\"FIRST\"/></group><Button id=\"txt_a\" text=\"SECOND\"/></mc_graphics>"
        "<mc_window><textField id=\"txt_a\" text=\"WINDOW\"/></mc_window>"
        "<mc_window><textField id=\"txt_b\" text=\"SECOND_SECTION\"/></mc_window>"
        "</ui>");
    EXPECT_STREQ(TextFieldQB::findElement(ui, "mc_graphics", "txt_a").attribute("text").value(), "FIRST");
    EXPECT_STREQ(TextFieldQB::findElement(ui, "mc_window", "txt_a").attribute("text").value(), "WINDOW");
    EXPECT_FALSE(TextFieldQB::findElement(ui, "mc_window", "txt_b"));  // only the first section counts
    // A failed lookup gives an empty node, which converts to false, for a missing section as well
    // as for a missing id.
    EXPECT_FALSE(TextFieldQB::findElement(ui, "mc_other", "txt_a"));
    EXPECT_FALSE(TextFieldQB::findElement(ui, "mc_graphics", "txt_c"));
}

TEST_F(ConfiguredTextTest, ButtonLabelTakesItsOwnDefaultsAndOnlyWithText) {
    auto up = platform::Texture::fromPixels(120, 40, std::vector<std::uint8_t>(120 * 40 * 4, 255));
    // "middle" and "sideways" are not known alignments, and for a button both fall back to Center.
    // A text field turns the same kind of value into Left and Top.
    ButtonQB b(up, element("<Button id=\"btn_ok\" text=\"I_OK\" hAlign=\"middle\" vAlign=\"sideways\" size=\"36\" "
                           "color=\"0x00FF00\" alpha=\"0.7\" scaleWhenDown=\"0.8\" alphaWhenDisabled=\"0.2\" "
                           "shadow=\"4,0.7,0x0,0.5,1,0.5\"/>"));
    EXPECT_EQ(b.localeId, "I_OK");
    ASSERT_NE(b.textField(), nullptr);
    EXPECT_EQ(b.text(), "OK");
    EXPECT_EQ(b.textField()->hAlign(), HAlign::Center);
    EXPECT_EQ(b.textField()->vAlign(), VAlign::Center);
    EXPECT_EQ(b.textField()->fontName(), "Candara36");
    EXPECT_EQ(b.textField()->color(), 0x00FF00u);
    EXPECT_FLOAT_EQ(b.textField()->alpha(), 0.7f);
    EXPECT_FLOAT_EQ(b.scaleWhenDown(), 0.8f);
    EXPECT_FLOAT_EQ(b.alphaWhenDisabled(), 0.2f);
    // The filter settings of a button apply to its label, and are read through filterText().
    ASSERT_TRUE(fake(b.filterText()));
    EXPECT_EQ(fake(b.filterText())->kind, "shadow");
    // Held so that its count can be read after the replacement: setting a new filter disposes the
    // previous one.
    auto old = b.filterText();
    b.setFilterText(std::make_shared<FakeFilter>("blur", "1,1,1"));
    EXPECT_EQ(fake(old)->disposed, 1);
    EXPECT_EQ(fake(b.filterText())->kind, "blur");

    // An empty text means no label object, so the blur setting has nothing to go on and no filter
    // is made.
    ButtonQB unlabelled(up, element("<Button id=\"btn_x\" text=\"\" blur=\"1,1,1\"/>"));
    EXPECT_EQ(unlabelled.textField(), nullptr);
    EXPECT_EQ(unlabelled.filterText(), nullptr);
    // Without a label a filter set later is dropped as well, and the getter stays null.
    unlabelled.setFilterText(std::make_shared<FakeFilter>("blur", "1,1,1"));
    EXPECT_EQ(unlabelled.filterText(), nullptr);

    // No element at all: scaleWhenDown falls back to 0.9 and the disabled alpha to the platform's
    // default.
    ButtonQB bare(up);
    EXPECT_EQ(bare.textField(), nullptr);
    EXPECT_FLOAT_EQ(bare.scaleWhenDown(), 0.9f);
    EXPECT_FLOAT_EQ(bare.alphaWhenDisabled(), platform::Button::DEFAULT_ALPHA_WHEN_DISABLED);
}

TEST_F(ConfiguredTextTest, BuiltInFiltersReadTheSettingTexts) {
    // Passing nullptr brings back the built-in maker, so these fields get real platform filters
    // that parse the texts.
    TextFieldQB::setFilterMaker(nullptr);
    TextFieldQB glow(nullptr, element("<textField id=\"x\" glow=\"0xAAFFFF,1,1.5,0.2\"/>"));
    // The cast gives null for any other filter class, so the assert checks the kind before the
    // values are read.
    auto* g = dynamic_cast<platform::GlowFilter*>(glow.filter().get());
    ASSERT_TRUE(g);
    EXPECT_EQ(g->color(), 0xAAFFFFu);
    EXPECT_FLOAT_EQ(g->alpha(), 1);
    EXPECT_FLOAT_EQ(g->blur(), 1);  // the integer part
    EXPECT_FLOAT_EQ(g->resolution(), 0.2f);

    // Blur keeps its fraction, 0.3, where the glow above cut 1.5 down to 1. The glow given here as
    // well is ignored, since blur comes first.
    TextFieldQB blur(nullptr, element("<textField id=\"x\" blur=\"0.3,0.3,2\" glow=\"0xAAFFFF,1,1,0.2\"/>"));
    auto* b = dynamic_cast<platform::BlurFilter*>(blur.filter().get());
    ASSERT_TRUE(b);
    EXPECT_FLOAT_EQ(b->blurX(), 0.3f);
    EXPECT_FLOAT_EQ(b->resolution(), 2);

    // The values are read by position: distance 4, angle 0.7, colour 0x0, alpha 0.5. The last two
    // are not checked here.
    TextFieldQB shadow(nullptr, element("<textField id=\"x\" shadow=\"4,0.7,0x0,0.5,1,0.5\"/>"));
    auto* d = dynamic_cast<platform::DropShadowFilter*>(shadow.filter().get());
    ASSERT_TRUE(d);
    EXPECT_FLOAT_EQ(d->distance(), 4);
    EXPECT_FLOAT_EQ(d->angle(), 0.7f);
    EXPECT_EQ(d->color(), 0u);
    EXPECT_FLOAT_EQ(d->alpha(), 0.5f);
}

// Sizes the text layer cannot use are refused where the settings are read: logged with
// the document and the value, and the default kept; -1 (the font's own size) stands.
TEST_F(ConfiguredTextTest, UnusableFontSizesAreLoggedAndKeepTheDefault) {
    // An empty size is simply absent and is not logged. The largest accepted size is 1000, and -1
    // is the one negative value allowed. "1e999" is beyond the range of a double, and "nan" and
    // "big" give no usable number.
    struct Case {
        const char* size;
        double expected;
        bool logged;
    } cases[] = {{"", 36, false},     {"24", 24, false},    {"-1", -1, false},  {"1000", 1000, false},
                 {"0", 36, true},     {"-5", 36, true},     {"1001", 36, true}, {"1e999", 36, true},
                 {"-1e999", 36, true}, {"nan", 36, true},   {"big", 36, true}};
    for (const Case& c : cases) {
        pugi::xml_document doc;
        auto e = doc.append_child("textField");
        e.append_attribute("id") = "i_txt_x";
        e.append_attribute("size") = c.size;
        // Created anew for each row and before the field, so the counts below cover this row's two
        // objects and nothing earlier.
        qftest::LogCapture log;
        // The third argument names the document for the log line. The button below gets no such
        // name, and its line says config/ui.xml.
        TextFieldQB field(nullptr, e, "config/DiaryStructure.xml");
        EXPECT_EQ(field.fontSize(), c.expected) << c.size;
        // A button makes a label only if it has text, so the text is added to the element once the
        // field has been built. The node is a handle, so this changes the document itself.
        ButtonQB button(platform::Texture::fromPixels(4, 4, std::vector<std::uint8_t>(64, 255)),
                        [&] { e.append_attribute("text") = "I_OK"; return e; }());
        ASSERT_NE(button.textField(), nullptr);
        EXPECT_EQ(button.textField()->fontSize(), c.expected) << c.size;
        std::string line = std::string("font size \"") + c.size + "\" of \"i_txt_x\" is not usable; 36 is kept";
        // The two prefixes separate the field's line from the button's: a refused size is logged
        // exactly once by each.
        EXPECT_EQ(log.count("config/DiaryStructure.xml: " + line), c.logged ? 1 : 0) << c.size;
        EXPECT_EQ(log.count("config/ui.xml: " + line), c.logged ? 1 : 0) << c.size;
    }
}
