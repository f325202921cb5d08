// The baked demo fonts: every character the locale documents show has a glyph in
// the fonts of its language, and baking is deterministic.
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/text/BitmapFont.h"
#include "platform/text/Utf8.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;
using platform::BitmapFontDescriptor;

namespace {

// The tests read what an earlier build left in the build directory, so the demo content has to be
// baked before they run. CONTENT is the source side and is needed only to bake again.
const fs::path APP = fs::path(QF_BUILD_DIR) / "app";
const fs::path CONTENT = fs::path(QF_TEST_SOURCE_DIR) / ".." / "content" / "app";

// Binary mode keeps the bytes as they are, which the byte comparison of archives needs. A file
// that cannot be opened gives an empty string; the descriptor parser rejects that, so a missing
// descriptor shows up as a parse error with its path.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Collects each distinct character once. The bar, the line feed and the tab are left out because
// they lay text out and are not drawn, so a font needs no glyph for them. The load is checked with
// EXPECT since ASSERT works only in functions returning void; after a failed load the set is empty
// and the caller's size check stops the test.
std::set<char32_t> textCharacters(const fs::path& localeDoc) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file(localeDoc.c_str())) << localeDoc;
    std::set<char32_t> out;
    for (pugi::xml_node e : doc.document_element().children("localeitem"))
        for (char32_t c : platform::utf8::decode(e.text().get()))
            if (c != U'|' && c != U'\n' && c != U'\t') out.insert(c);
    return out;
}

// Returns an empty string when the archive does not open or has no such entry, so callers see one
// kind of failure: text that does not parse.
std::string zipEntry(const fs::path& archive, const char* name) {
    int err = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY, &err);
    if (!z) return "";
    std::string out;
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) == 0) {
        zip_file_t* f = zip_fopen(z, name, 0);
        // The size in the entry's stat is the uncompressed one, so a single read into a buffer of
        // that length takes the whole entry.
        out.resize(st.size);
        zip_fread(f, out.data(), st.size);
        zip_fclose(f);
    }
    zip_close(z);
    return out;
}

struct FontSet {
    const char* language;
    fs::path library;
    std::vector<fs::path> descriptors;
};

// English, Russian and German share one set of fonts, so each of those fonts is checked against
// all three texts. Korean has its own six, and its text is held against those alone.
std::vector<FontSet> fontSets() {
    std::vector<FontSet> sets;
    for (const char* lang : {"en", "ru", "de"}) {
        FontSet s{lang, APP / "locale/fonts.zip", {}};
        // These three descriptors lie in the common fonts folder, not the locale one, although
        // their pages are in the same locale archive as the others.
        for (const char* f : {"Candara", "Candara26", "Candara36"}) s.descriptors.push_back(APP / "fonts" / (std::string(f) + ".xml"));
        for (const char* f : {"Candara16", "Candara20", "Candara22", "Candara24", "Candara30", "Diary"})
            s.descriptors.push_back(APP / "locale/fonts" / (std::string(f) + ".xml"));
        sets.push_back(s);
    }
    FontSet ko{"ko", APP / "locale/ko/fonts.zip", {}};
    for (const char* f : {"Candara16", "Candara20", "Candara22", "Candara24", "Candara30", "Diary"})
        ko.descriptors.push_back(APP / "locale/ko/fonts" / (std::string(f) + ".xml"));
    sets.push_back(ko);
    return sets;
}

}  // namespace

TEST(BakedFonts, EveryShownCharacterHasAGlyphInItsLanguage) {
    for (const FontSet& set : fontSets()) {
        auto chars = textCharacters(APP / "locale" / set.language / "Locale.xml");
        // With an empty or nearly empty character set the glyph loop below would pass without
        // testing anything.
        ASSERT_GT(chars.size(), 30u) << set.language;
        for (const auto& path : set.descriptors) {
            std::string error;
            auto d = BitmapFontDescriptor::parse(readFile(path), &error);
            ASSERT_TRUE(d) << path << ": " << error;
            // The face has to match the file name without its extension: Candara16.xml must say
            // "Candara16".
            EXPECT_EQ(d->face, path.stem().string());
            // Missing characters are gathered into one string, so a failure prints all of them for
            // a font at once instead of stopping at the first.
            std::string missing;
            for (char32_t c : chars)
                if (!d->glyphs.count(c)) missing += platform::utf8::encode(c);
            EXPECT_EQ(missing, "") << set.language << " " << path;
            for (const auto& [id, g] : d->glyphs) {
                // A glyph may touch the edge of its page but not pass it; beyond the edge it would
                // take in pixels of whatever lies next to the page in the atlas.
                ASSERT_LE(g.source.right(), d->scaleW) << path;
                ASSERT_LE(g.source.bottom(), d->scaleH) << path;
            }
        }
    }
}

TEST(BakedFonts, EachLibraryHoldsOneAtlasWithOnePageSymbolPerFont) {
    struct Case {
        fs::path library;
        std::set<std::string> symbols;
    };
    const Case cases[] = {
        {APP / "locale/fonts.zip",
         {"Candara", "Candara16", "Candara20", "Candara22", "Candara24", "Candara26", "Candara30", "Candara36", "Diary",
          "FixNumbers20", "FixNumbers48"}},
        {APP / "locale/ko/fonts.zip",
         {"Candara30", "Candara24", "Candara22", "Candara20", "Candara16", "Diary", "FixNumbers48", "FixNumbers20"}},
    };
    for (const Case& c : cases) {
        // The last argument turns exceptions off: bad or empty text gives a discarded value, which
        // is no object, and the next line reports the archive.
        auto description = nlohmann::json::parse(zipEntry(c.library, "library.json"), nullptr, false);
        ASSERT_TRUE(description.is_object()) << c.library;
        EXPECT_TRUE(description["movies"].empty());
        ASSERT_EQ(description["textureGroups"].size(), 1u);
        const auto& group = description["textureGroups"][0];
        EXPECT_EQ(group["scaleFactor"], 1);
        ASSERT_EQ(group["atlases"].size(), 1u);
        EXPECT_EQ(group["atlases"][0]["file"], "atlas0.png");
        std::set<std::string> symbols;
        for (const auto& t : group["atlases"][0]["textures"]) {
            symbols.insert(t["symbol"].get<std::string>());
            // The page of each font has the size its descriptor gives.
            std::string name = t["symbol"];
            fs::path dir = c.library.parent_path() / "fonts";
            // The locale's own folder is tried first, then the common one. Candara26 of the shared
            // archive, for instance, is found only by the second path.
            fs::path descriptor = fs::exists(dir / (name + ".xml")) ? dir / (name + ".xml") : APP / "fonts" / (name + ".xml");
            auto d = BitmapFontDescriptor::parse(readFile(descriptor));
            ASSERT_TRUE(d) << descriptor;
            // Elements 2 and 3 of the rectangle are its width and height. Glyph positions count
            // from the page's corner, so a page of another size would not match its descriptor.
            EXPECT_EQ(t["rect"][2], d->scaleW) << name;
            EXPECT_EQ(t["rect"][3], d->scaleH) << name;
        }
        EXPECT_EQ(symbols, c.symbols);
    }
}

// Bakes the Korean recipe again into a scratch folder and compares the result with the build's
// own. Anything that changes from run to run, such as a time stamp or an unstable order, would
// make the bytes differ.
TEST(BakedFonts, BakingTwiceGivesTheSameBytes) {
    const fs::path tool = fs::path(QF_BUILD_DIR) / "qf-fontbake";
    const qftest::TempDir scratch("fontbake-again");
    const fs::path out = scratch.path();
    std::string cmd = tool.string() + " --recipe " + (CONTENT / "locale/ko/fonts.bake").string() + " --source-root " +
                      CONTENT.string() + " --out-root " + out.string() +
                      " --font-path /usr/share/fonts/truetype/dejavu:/usr/share/fonts/truetype/nanum > /dev/null";
    // Without a clean exit there is no output worth comparing, so the test stops here.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(readFile(out / "locale/ko/fonts.zip"), readFile(APP / "locale/ko/fonts.zip"));
    EXPECT_EQ(readFile(out / "locale/ko/fonts/Diary.xml"), readFile(APP / "locale/ko/fonts/Diary.xml"));
}
