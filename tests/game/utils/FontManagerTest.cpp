/*
 * Runs FontManager on made-up descriptors and plain white textures instead of real font files. One
 * test checks which language and font folder a list of system codes leads to; the others load the
 * fonts and look at what arrives in FontRegistry and in the log. The language settings, the
 * registry and FontManager's sources are static, so SavedLanguage and FakeAssets restore or clear
 * them in their destructors. A test creates them before it changes the language or loads fonts.
 */
#include "utils/FontManager.h"

#include <gtest/gtest.h>

#include <map>
#include <pugixml.hpp>

#include "Constants.h"
#include "platform/text/BitmapFont.h"
#include "support/LogCapture.h"

using platform::FontRegistry;

namespace {

// Copies both settings when created and writes them back when destroyed, which also happens when a
// failed ASSERT leaves the test early.
struct SavedLanguage {
    std::string language = Constants::LANGUAGE, fontDir = Constants::FONT_DIR;
    ~SavedLanguage() {
        Constants::LANGUAGE = language;
        Constants::FONT_DIR = fontDir;
    }
};

// A small descriptor with one page and one glyph, character 65 or "A". The asset name goes into
// the face, which lets a test read from a registered font which asset it was built from.
std::string descriptorFor(const std::string& asset) {
    return "<font><info face=\"" + asset + "\" size=\"30\"/><common lineHeight=\"36\" base=\"28\" scaleW=\"64\" "
           "scaleH=\"64\" pages=\"1\"/><pages><page id=\"0\" file=\"x.png\"/></pages><chars>"
           "<char id=\"65\" x=\"0\" y=\"0\" width=\"10\" height=\"20\" xoffset=\"0\" yoffset=\"4\" xadvance=\"12\" "
           "page=\"0\"/></chars></font>";
}

// Returned as a shared pointer because that is what a descriptor source hands out; a null one
// means there is no descriptor.
std::shared_ptr<pugi::xml_document> doc(const std::string& text) {
    auto d = std::make_shared<pugi::xml_document>();
    d->load_string(text.c_str());
    return d;
}

// Fake library and asset store: pages and descriptors by asset name, remembering what was asked.
struct FakeAssets {
    std::map<std::string, std::shared_ptr<platform::Texture>> pages;
    std::vector<std::string> loadedPaths;
    // Both hooks are installed on construction. The loader keeps a pointer to this object, so the
    // object must stay where it is until its destructor takes the hooks away.
    FakeAssets() {
        for (const char* a : {"Candara", "Candara16", "Candara20", "Candara22", "Candara24", "Candara26", "Candara30",
                              "Candara36", "Diary", "FixNumbers20", "FixNumbers48"})
            pages[a] = platform::Texture::fromPixels(64, 64, std::vector<std::uint8_t>(64 * 64 * 4, 255));
        FontManager::setDescriptorSource([](const std::string& a) { return doc(descriptorFor(a)); });
        FontManager::setLibraryLoader([this](const std::string& path, std::function<void(FontManager::PageSource)> done) {
            // The path is noted and done is called at once, within the loader call, so these tests
            // can check their results right after loadFontTextures without pumping a queue.
            loadedPaths.push_back(path);
            // The count comes first because pages[a] on an unknown name would add an empty entry
            // to the map.
            done([this](const std::string& a) { return pages.count(a) ? pages[a] : nullptr; });
        });
    }
    ~FakeAssets() {
        FontManager::setDescriptorSource(nullptr);
        FontManager::setLibraryLoader(nullptr);
        FontManager::setPageSource(nullptr);
        FontRegistry::clear();
    }
};

}  // namespace

TEST(FontManager, PicksTheFirstSystemLanguageThatNamesASupportedCode) {
    struct Case {
        std::vector<std::string> system;
        std::string language, fontDir;
    };
    // The system codes are tried in order, and a supported code may stand anywhere inside one. In
    // the first row "fr-FR" contains none, so "de-DE" decides and "en-US" is not reached. Order in
    // the list outranks the order of the tests within one text: "ko-KR" before "en-US" gives
    // Korean, whereas the single text "de-en" gives English.
    const Case cases[] = {
        {{"fr-FR", "de-DE", "en-US"}, "de", ""},
        {{"ko-KR", "en-US"}, "ko", "ko/"},
        {{"en-US", "ko-KR"}, "en", ""},
        {{"ru"}, "ru", ""},
        {{"fr-FR", "ja-JP"}, "en", ""},  // none: the defaults stay
        {{}, "en", ""},
        {{"rue-UA"}, "ru", ""},          // inside a longer code
        {{"xdex"}, "de", ""},
        {{"de-en"}, "en", ""},           // within one text "en" is tested first
        {{"RU-ru"}, "ru", ""},
        {{"DE-DE", "KO"}, "en", ""},     // case matters
    };
    for (const Case& c : cases) {
        SavedLanguage saved;
        // The rows without a match expect exactly these values, so they are set anew before each
        // row.
        Constants::LANGUAGE = "en";
        Constants::FONT_DIR = "";
        FontManager::defineLocale(c.system);
        std::string list;
        for (const auto& s : c.system) list += s + " ";
        EXPECT_EQ(Constants::LANGUAGE, c.language) << list;
        EXPECT_EQ(Constants::FONT_DIR, c.fontDir) << list;
    }
}

TEST(FontManager, RegistersEveryKeyAndTheMiniFontFromTheLanguageLibrary) {
    SavedLanguage saved;
    FakeAssets assets;
    qftest::LogCapture log;
    int called = 0;
    FontManager::loadFontTextures([&] { ++called; });
    EXPECT_EQ(called, 1);
    EXPECT_EQ(assets.loadedPaths, std::vector<std::string>{"locale/fonts.zip"});
    EXPECT_TRUE(FontRegistry::has("minifont"));
    for (const auto& key : Constants::FONT_NAMES) {
        auto font = FontRegistry::get(key);
        ASSERT_TRUE(font) << key;
        EXPECT_EQ(font->name(), key);
        // The three checks cover different things: the name is the key asked for, the face tells
        // the asset the descriptor came from, and the page is the very texture object the fake
        // library holds.
        EXPECT_EQ(font->descriptor().face, key);  // built from the asset of the same name
        EXPECT_EQ(font->pageTexture(0), assets.pages[key]);
    }
    EXPECT_EQ(log.count("LOADING FONT TEXTURES"), 1);
    EXPECT_EQ(log.count("REGISTERING FONTS"), 1);
    EXPECT_EQ(log.count("REGISTERED FONT Candara36 Candara36 SUBSTITUTE: Candara36"), 1);
}

TEST(FontManager, KoreanServesKeysWithTheSubstituteAssets) {
    SavedLanguage saved;
    FakeAssets assets;
    // Has to come before the load, since the language decides both the library path and the
    // substitutes.
    FontManager::defineLocale({"ko-KR"});
    qftest::LogCapture log;
    // No callback is needed: null is accepted here.
    FontManager::loadFontTextures(nullptr);
    EXPECT_EQ(assets.loadedPaths, std::vector<std::string>{"locale/ko/fonts.zip"});
    // Three keys share one asset: Candara, Candara30 and Candara36 are all built from Candara30.
    // Candara26 falls back to Candara24, while Candara16 and FixNumbers48 keep their own. The
    // font's name remains the key in each case; face and page show the substitute.
    const std::map<std::string, std::string> expected = {
        {"Candara", "Candara30"},   {"Candara16", "Candara16"}, {"Candara26", "Candara24"},
        {"Candara30", "Candara30"}, {"Candara36", "Candara30"}, {"FixNumbers48", "FixNumbers48"},
    };
    for (const auto& [key, asset] : expected) {
        auto font = FontRegistry::get(key);
        ASSERT_TRUE(font) << key;
        EXPECT_EQ(font->name(), key);
        EXPECT_EQ(font->descriptor().face, asset);
        EXPECT_EQ(font->pageTexture(0), assets.pages[asset]);
    }
    EXPECT_EQ(log.count("REGISTERED FONT Candara36 Candara36 SUBSTITUTE: Candara30"), 1);
    // Each key has a font of its own, even where two keys share an asset.
    EXPECT_NE(FontRegistry::get("Candara36"), FontRegistry::get("Candara30"));
}

TEST(FontManager, RegisteringAgainReplacesEachFont) {
    SavedLanguage saved;
    FakeAssets assets;
    FontManager::loadFontTextures(nullptr);
    std::map<std::string, std::shared_ptr<platform::BitmapFont>> first;
    // Holding the old fonts keeps them alive, so a new font can't be given the same address and
    // the comparison below is meaningful.
    for (const auto& key : Constants::FONT_NAMES) first[key] = FontRegistry::get(key);
    // Registers again without another loadFontTextures call.
    FontManager::registerFonts();
    for (const auto& key : Constants::FONT_NAMES) {
        ASSERT_TRUE(FontRegistry::get(key));
        EXPECT_NE(FontRegistry::get(key), first[key]) << key;
        EXPECT_EQ(first[key]->name(), key);  // the old font was let go, not disposed
    }
}

TEST(FontManager, BrokenOrMissingAssetsAreLoggedAndSkipped) {
    SavedLanguage saved;
    FakeAssets assets;
    // Three kinds of failure at once: Diary loses its page texture, Candara16 has no descriptor,
    // and Candara20 has one without the needed content. The last two are not registered; Diary is.
    assets.pages.erase("Diary");
    // Replaces the source installed by FakeAssets, whose destructor clears this one as well.
    FontManager::setDescriptorSource([](const std::string& a) -> std::shared_ptr<pugi::xml_document> {
        if (a == "Candara16") return nullptr;
        if (a == "Candara20") return doc("<font><info/></font>");
        return doc(descriptorFor(a));
    });
    qftest::LogCapture log;
    int called = 0;
    FontManager::loadFontTextures([&] { ++called; });
    // Failed assets don't hold up the rest: the callback still comes, and just once.
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(FontRegistry::has("Candara16"));
    EXPECT_FALSE(FontRegistry::has("Candara20"));
    EXPECT_TRUE(FontRegistry::has("Diary"));  // drawn invisible, but text fields still find it
    EXPECT_EQ(log.count("no descriptor Candara16"), 1);
    EXPECT_EQ(log.count("descriptor Candara20 cannot be read"), 1);
    EXPECT_EQ(log.count("no page texture Diary"), 1);
}
