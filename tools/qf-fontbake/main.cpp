// qf-fontbake: renders TrueType faces into bitmap-font pages with FreeType and
// writes them as one font library (one image symbol per font, one atlas) plus a
// bitmap-font descriptor per font. The glyph set is given by code point ranges
// and by the texts that will be drawn, so a language gets exactly what it shows.
//
//   qf-fontbake --recipe FILE --source-root DIR --out-root DIR --font-path DIR[:DIR...]
//
// A recipe is a line list ('#' starts a comment):
//   library   locale/fonts.zip                 (relative to the out root)
//   ranges    0x20-0x7E 0xA0-0xFF ...          (added to every font)
//   texts     locale/en/Locale.xml ...         (every character of these files, relative to the source root)
//   font      NAME SIZE DESCRIPTOR_DIR FACE[,FALLBACK...] [RANGES]
//   adds      NAME TEXT...                     (every character of these files, for that font only)
// A font with its own RANGES takes only those (plus the space), not the shared set.
// An `adds` line puts more on top of whatever the font takes otherwise.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/anim/LibraryWriter.h"
#include "platform/assets/AssetStore.h"
#include "platform/text/BitmapFont.h"
#include "platform/text/Utf8.h"

namespace fs = std::filesystem;

namespace {

// One `font` line. The order of the faces matters: the first gives the line metrics and the
// kerning, the later ones only fill in characters it lacks.
struct FontRecipe {
    std::string name;
    int size = 0;
    std::string descriptorDir;
    std::vector<std::string> faces;
    std::string ranges;  // empty: the shared set
};

// The whole recipe. Repeated `ranges`, `texts` and `adds` lines add up, while a later `library`
// line replaces an earlier one.
struct Recipe {
    std::string library;
    std::string ranges;
    std::vector<std::string> texts;
    std::vector<FontRecipe> fonts;
    std::map<std::string, std::vector<std::string>> adds;  // font name -> texts
};

// Ends the process at once, without running the destructors of the callers' locals. Files written
// for earlier fonts stay on disk. Being noreturn, it lets findFace end without a return value.
[[noreturn]] void die(const std::string& message) {
    std::cerr << "qf-fontbake: " << message << "\n";
    std::exit(1);
}

std::string readFile(const fs::path& p) {
    platform::AssetStore::Bytes bytes;
    std::string error;
    if (!platform::AssetStore::readFile(p.string(), bytes, error)) die("cannot read " + p.string() + ": " + error);
    return std::string(bytes.begin(), bytes.end());
}

// Splits each line into a key and its words, then checks the recipe as a whole. Those last checks
// wait for the end of the file, so an `adds` line may stand before the font it names.
Recipe readRecipe(const fs::path& path) {
    Recipe recipe;
    std::istringstream in(readFile(path));
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Cut before the words are split, so a comment may also follow values on a line; no name
        // or path can hold a '#'.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string key;
        // Blank lines and pure comments are skipped, but they have been counted, so messages still
        // give the true line number.
        if (!(words >> key)) continue;
        std::vector<std::string> rest;
        for (std::string w; words >> w;) rest.push_back(w);
        auto where = path.string() + ":" + std::to_string(number) + ": ";
        if (key == "library" && rest.size() == 1) {
            recipe.library = rest[0];
        } else if (key == "ranges") {
            // The trailing space keeps the last range of one line apart from the first of the
            // next.
            for (auto& r : rest) recipe.ranges += r + " ";
        } else if (key == "texts") {
            recipe.texts.insert(recipe.texts.end(), rest.begin(), rest.end());
        } else if (key == "adds" && rest.size() >= 2) {
            auto& texts = recipe.adds[rest[0]];
            texts.insert(texts.end(), rest.begin() + 1, rest.end());
        } else if (key == "font" && rest.size() >= 4) {
            FontRecipe f;
            f.name = rest[0];
            // A word that is no number gives 0, which the check for a positive size turns into an
            // error.
            f.size = std::atoi(rest[1].c_str());
            f.descriptorDir = rest[2];
            std::stringstream faces(rest[3]);
            for (std::string face; std::getline(faces, face, ',');) f.faces.push_back(face);
            for (std::size_t i = 4; i < rest.size(); ++i) f.ranges += rest[i] + " ";
            if (f.size <= 0) die(where + "font size must be positive");
            recipe.fonts.push_back(f);
        } else {
            // Also reached by a known key with too few or too many words.
            die(where + "cannot read '" + key + "' line");
        }
    }
    if (recipe.library.empty()) die(path.string() + ": no library line");
    if (recipe.fonts.empty()) die(path.string() + ": no font lines");
    for (const auto& [name, texts] : recipe.adds)
        if (std::none_of(recipe.fonts.begin(), recipe.fonts.end(), [&](const FontRecipe& f) { return f.name == name; }))
            die(path.string() + ": 'adds' names no font of the recipe: " + name);
    return recipe;
}

// Adds both ends of each range: "0x20-0x7E" splits at the dash into 32 and 126 and adds 95 code
// points. A word without a dash adds one, and a range whose end lies below its start adds none.
void addRanges(const std::string& text, std::set<char32_t>& out) {
    std::istringstream in(text);
    for (std::string r; in >> r;) {
        auto dash = r.find('-');
        // Base 0 reads the prefix, so 0x20 and 32 mean the same; a plain leading 0 means octal.
        unsigned long a = std::stoul(r.substr(0, dash), nullptr, 0);
        unsigned long b = dash == std::string::npos ? a : std::stoul(r.substr(dash + 1), nullptr, 0);
        for (unsigned long c = a; c <= b; ++c) out.insert(char32_t(c));
    }
}

// One rendered character. `left` and `top` place the bitmap against the pen and the baseline, with
// `top` counted upwards; `alpha` holds its coverage row by row with no gaps.
struct Glyph {
    char32_t id = 0;
    int width = 0, height = 0;
    int left = 0, top = 0, advance = 0;
    std::vector<std::uint8_t> alpha;
    int x = 0, y = 0;  // on the page
};

// Owns the open faces of one font, all at one pixel size. It must go before the FreeType library
// is closed, which holds because bakeFont keeps it as a local.
class Faces {
public:
    Faces(FT_Library lib, const std::vector<fs::path>& paths, int size) {
        for (const auto& p : paths) {
            FT_Face face = nullptr;
            if (FT_New_Face(lib, p.c_str(), 0, &face)) die("cannot open face " + p.string());
            // A width of 0 means the same as the height.
            FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
            faces_.push_back(face);
        }
    }
    ~Faces() {
        for (FT_Face f : faces_) FT_Done_Face(f);
    }
    // Needs at least one face; a `font` line always yields one, as its face word cannot be empty.
    FT_Face primary() const { return faces_.front(); }
    // The first face that has the character, or null.
    FT_Face faceFor(char32_t c) const {
        // Index 0 is the face's missing-glyph shape, so it counts as not having the character.
        for (FT_Face f : faces_)
            if (FT_Get_Char_Index(f, c)) return f;
        return nullptr;
    }

private:
    std::vector<FT_Face> faces_;
};

// An absolute name is returned unchecked, and opening it reports a missing file. Otherwise the
// first directory that has the name wins.
fs::path findFace(const std::string& name, const std::vector<fs::path>& searchPath) {
    if (fs::path(name).is_absolute()) return name;
    for (const auto& dir : searchPath)
        if (fs::exists(dir / name)) return dir / name;
    die("face " + name + " not found on the font path");
}

// Shelf packing in a page of the given width; returns the page height.
int pack(std::vector<Glyph>& glyphs, int pageWidth) {
    constexpr int PAD = 1;
    // Glyphs without width, such as the space, take no room and keep their position of 0, 0. The
    // pointers let the sort leave `glyphs` itself in code point order.
    std::vector<Glyph*> order;
    for (auto& g : glyphs)
        if (g.width > 0) order.push_back(&g);
    // With the tallest first, the first glyph of a shelf sets its height and little is wasted
    // below the others. The stable sort keeps equal heights in code point order, so the same input
    // gives the same page.
    std::stable_sort(order.begin(), order.end(), [](Glyph* a, Glyph* b) { return a->height > b->height; });
    int x = PAD, y = PAD, shelf = 0;
    for (Glyph* g : order) {
        // The right margin counts too: on a 128 page a glyph 10 wide still fits at x 117 (117 + 10
        // + 1 = 128), but at 118 it opens a new shelf.
        if (x + g->width + PAD > pageWidth) {
            x = PAD;
            y += shelf + PAD;
            shelf = 0;
        }
        g->x = x;
        g->y = y;
        x += g->width + PAD;
        shelf = std::max(shelf, g->height);
    }
    return y + shelf + PAD;
}

// Bakes one font from start to end: renders the characters, packs them into a page, fills the
// descriptor, hands the page to `writer` and writes the descriptor. The library file itself is
// written later, once every font has added its page.
void bakeFont(FT_Library lib, const FontRecipe& recipe, const std::set<char32_t>& chars,
              const std::vector<fs::path>& searchPath, const fs::path& outRoot,
              platform::anim::LibraryWriter& writer) {
    std::vector<fs::path> paths;
    for (const auto& f : recipe.faces) paths.push_back(findFace(f, searchPath));
    Faces faces(lib, paths, recipe.size);
    FT_Face primary = faces.primary();

    platform::BitmapFontDescriptor d;
    d.face = recipe.name;
    d.size = float(recipe.size);
    // FreeType gives these in 1/64 pixel. Adding 63 before the shift rounds up, so 1100 (17.19
    // pixels) becomes 18 and no line is cut short.
    d.lineHeight = float((primary->size->metrics.height + 63) >> 6);
    d.base = float((primary->size->metrics.ascender + 63) >> 6);
    d.pageFiles = {recipe.name + ".png"};

    std::vector<Glyph> glyphs;
    std::vector<char32_t> missing;
    for (char32_t c : chars) {
        // Control characters and the byte order mark come in with the text files, line breaks
        // above all. They are not drawn, so they should not be reported as missing either.
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xFEFF) continue;
        FT_Face face = faces.faceFor(c);
        if (!face) {
            missing.push_back(c);
            continue;
        }
        // Renders into the face's single glyph slot, which the next load overwrites; everything
        // needed is copied out below.
        if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) {
            missing.push_back(c);
            continue;
        }
        FT_GlyphSlot slot = face->glyph;
        Glyph g;
        g.id = c;
        g.width = int(slot->bitmap.width);
        g.height = int(slot->bitmap.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        // Rounded to the nearest pixel: 620 is 9.69 pixels, and (620 + 32) >> 6 gives 10.
        g.advance = int((slot->advance.x + 32) >> 6);
        g.alpha.resize(std::size_t(g.width) * std::size_t(g.height));
        // Copied row by row, because the bitmap's rows may be padded beyond its width.
        for (int row = 0; row < g.height; ++row)
            std::copy_n(slot->bitmap.buffer + row * slot->bitmap.pitch, g.width,
                        g.alpha.begin() + std::ptrdiff_t(row) * g.width);
        glyphs.push_back(std::move(g));
    }
    // Only a warning: the font is still baked without these characters.
    if (!missing.empty()) {
        std::cerr << "qf-fontbake: " << recipe.name << ": no glyph in any face for";
        for (char32_t c : missing) std::fprintf(stderr, " U+%04X", unsigned(c));
        std::cerr << "\n";
    }

    int pageW = 0, pageH = 0;
    // Takes the first width at which the page is no taller than wide. Each try overwrites the
    // positions of the one before, so the page must be drawn only after the loop. If even 2048 is
    // too small, the page keeps that width and grows taller.
    for (int w : {128, 256, 512, 1024, 2048}) {
        pageW = w;
        pageH = pack(glyphs, w);
        if (pageH <= w) break;
    }
    std::vector<std::uint8_t> rgba(std::size_t(pageW) * std::size_t(pageH) * 4, 0);
    for (const Glyph& g : glyphs) {
        for (int row = 0; row < g.height; ++row)
            for (int col = 0; col < g.width; ++col) {
                auto* px = &rgba[(std::size_t(g.y + row) * std::size_t(pageW) + std::size_t(g.x + col)) * 4];
                // The colour is plain white and the shape lies in alpha alone; pixels outside the
                // glyphs stay fully transparent.
                px[0] = px[1] = px[2] = 255;
                px[3] = g.alpha[std::size_t(row) * std::size_t(g.width) + std::size_t(col)];
            }
        platform::BitmapGlyph bg;
        bg.id = g.id;
        bg.source = platform::Rect{float(g.x), float(g.y), float(g.width), float(g.height)};
        bg.xOffset = float(g.left);
        // Turns the distance above the baseline into one below the line's top: with a base of 15
        // and a top of 12, the bitmap starts 3 pixels down.
        bg.yOffset = d.base - float(g.top);
        bg.xAdvance = float(g.advance);
        // Glyphs without a bitmap are entered too, since the text still needs their advance.
        d.glyphs[g.id] = bg;
    }
    d.scaleW = pageW;
    d.scaleH = pageH;

    // Kerning comes from the first face only, so pairs with a character from a fallback face are
    // left out. Every ordered pair is asked, which makes the work grow with the square of the
    // glyph count.
    if (FT_HAS_KERNING(primary)) {
        for (const Glyph& a : glyphs)
            for (const Glyph& b : glyphs) {
                FT_UInt ia = FT_Get_Char_Index(primary, a.id), ib = FT_Get_Char_Index(primary, b.id);
                if (!ia || !ib) continue;
                FT_Vector k;
                if (FT_Get_Kerning(primary, ia, ib, FT_KERNING_DEFAULT, &k) == 0 && k.x != 0) {
                    // Rounds by size and puts the sign back, so both directions round alike: 40
                    // gives 1 and -40 gives -1, while -20 gives 0 and is dropped.
                    int amount = int(k.x >= 0 ? (k.x + 32) >> 6 : -((-k.x + 32) >> 6));
                    if (amount) d.kernings[{a.id, b.id}] = float(amount);
                }
            }
    }

    platform::anim::WriterImage image;
    image.symbol = recipe.name;
    image.width = pageW;
    image.height = pageH;
    image.rgba = std::move(rgba);
    writer.addImage(1, std::move(image));

    fs::path descriptor = outRoot / recipe.descriptorDir / (recipe.name + ".xml");
    fs::create_directories(descriptor.parent_path());
    std::ofstream out(descriptor, std::ios::binary);
    // Binary mode keeps the line ends the same on every platform.
    out << d.toXml();
    if (!out) die("cannot write " + descriptor.string());
    std::cout << "qf-fontbake: " << recipe.name << " " << recipe.size << "px, " << glyphs.size() << " glyphs, page "
              << pageW << "x" << pageH << ", " << d.kernings.size() << " kerning pairs\n";
}

}  // namespace

// Gathers the shared characters once, bakes the fonts in recipe order into one writer, then writes
// the library. Any error ends the run through `die` with status 1.
int main(int argc, char** argv) {
    fs::path recipePath, sourceRoot = ".", outRoot = ".";
    std::vector<fs::path> searchPath;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves `i` past the value, so the loop does not take it for an option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) die(a + " needs a value");
            return argv[++i];
        };
        if (a == "--recipe") recipePath = value();
        else if (a == "--source-root") sourceRoot = value();
        else if (a == "--out-root") outRoot = value();
        else if (a == "--font-path") {
            std::stringstream s(value());
            // A repeated --font-path adds its directories after the earlier ones.
            for (std::string dir; std::getline(s, dir, ':');) searchPath.push_back(dir);
        } else if (a == "--help" || a == "-h") {
            std::cout << "usage: qf-fontbake --recipe FILE --source-root DIR --out-root DIR --font-path DIR[:DIR...]\n";
            return 0;
        } else die("unknown argument " + a);
    }
    if (recipePath.empty()) die("no --recipe given (see --help)");
    Recipe recipe = readRecipe(recipePath);

    std::set<char32_t> shared;
    addRanges(recipe.ranges, shared);
    for (const auto& t : recipe.texts)
        for (char32_t c : platform::utf8::decode(readFile(sourceRoot / t))) shared.insert(c);

    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib)) die("FreeType does not start");
    platform::anim::LibraryWriter writer;
    writer.setAtlasMaxSize(4096);
    writer.setAtlasPadding(2);
    for (const FontRecipe& f : recipe.fonts) {
        std::set<char32_t> chars;
        // A font without ranges of its own starts from the shared set; otherwise its own ranges
        // replace that set.
        if (f.ranges.empty()) chars = shared;
        else {
            addRanges(f.ranges, chars);
            chars.insert(U' ');
        }
        // Runs after either choice, so the extra texts also widen a font that has its own ranges.
        if (auto more = recipe.adds.find(f.name); more != recipe.adds.end())
            for (const auto& t : more->second)
                for (char32_t c : platform::utf8::decode(readFile(sourceRoot / t)))
                    if (c >= 0x20) chars.insert(c);
        bakeFont(lib, f, chars, searchPath, outRoot, writer);
    }
    // Each font's faces were closed when its bakeFont call returned, so none outlives the library.
    FT_Done_FreeType(lib);

    fs::path library = outRoot / recipe.library;
    fs::create_directories(library.parent_path());
    std::string error;
    if (!writer.writeFile(library.string(), error)) die("cannot write " + library.string() + ": " + error);
    int atlases = 0;
    // Tells only one atlas from more than one: a single image placed outside atlas0.png is enough
    // for 2. The placements are read after writing, so the library file already exists when this
    // stops the run.
    for (const auto& p : writer.placements()) atlases = std::max(atlases, p.atlasFile == "atlas0.png" ? 1 : 2);
    if (atlases > 1) die(library.string() + ": the fonts do not fit one atlas");
    std::cout << "qf-fontbake: wrote " << library.string() << "\n";
    return 0;
}
