/*
 * Builds small zip archives in memory and checks how they load: which texture group is chosen, how
 * atlases are decoded and cut into symbols, and which error text a bad archive gives. One
 * description with a single symbol is the base, and many tests edit one part of it, so the outcome
 * hangs on that part. The writer is tested by reading its output back through the loader. Further
 * tests cover limits on how much a movie may build and the callback that receives atlases while
 * loading goes on.
 */
#include "platform/anim/LibraryContent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "support/ArchiveHelpers.h"
#include "platform/anim/LibraryWriter.h"

using namespace platform::anim;
using nlohmann::json;

namespace {

// One 4 by 4 symbol "a" on "atlas0.png", with its origin at (1, 2), and no movies. The empty "md5"
// has to be there: a description without that key is refused.
json minimalDescription() {
    return json{{"frameRate", 30},
                {"md5", ""},
                {"movies", json::array()},
                {"textureGroups",
                 json::array({{{"scaleFactor", 1},
                               {"atlases",
                                json::array({{{"file", "atlas0.png"},
                                              {"textures", json::array({{{"symbol", "a"},
                                                                         {"rect", {0, 0, 4, 4}},
                                                                         {"origin", {1, 2}}}})}}})}}})}};
}

// Gives the error text of a load, with "" standing for success, so that a test can compare one
// string for either outcome.
std::string loadError(const qftest::Entries& entries, float scale = 1) {
    auto zip = qftest::makeZip(entries);
    LibraryContent content;
    std::string error;
    if (loadLibraryContent(zip.data(), zip.size(), scale, content, error)) return "";
    return error;
}

}  // namespace

TEST(LibraryWriter, OutputIsDeterministicAndReadsBack) {
    // A new writer each time, so equal bytes mean that the output depends on the input alone. A
    // time stamp taken while writing, for example, could make the two differ.
    auto build = [] {
        LibraryWriter w;
        w.setFrameRate(24);
        w.addImage(1, qftest::solidImage("red", 10, 6, 0xff0000ff, 5, 3));
        // Colours are packed as red, green, blue, alpha: full green at alpha 0x80. The image
        // exists in group 1 only.
        w.addImage(1, qftest::solidImage("half", 4, 4, 0x00ff0080));
        // The same symbol for group 2, with its size and origin doubled in pixels, so that both
        // groups come out equal in units.
        w.addImage(2, qftest::solidImage("red", 20, 12, 0xff0000ff, 10, 6));
        w.addMovie(json{{"id", "mc"},
                        {"layers", json::array({{{"name", "l"},
                                                 {"keyframes", json::array({{{"index", 0}, {"duration", 3},
                                                                             {"ref", "red"}}})}}})}});
        std::vector<std::uint8_t> out;
        std::string error;
        EXPECT_TRUE(w.build(out, error)) << error;
        return out;
    };
    auto first = build();
    auto second = build();
    EXPECT_EQ(first, second);

    // Atlas pictures are stored, the rest may be compressed.
    zip_error_t err;
    zip_error_init(&err);
    // The 0 tells libzip not to free the buffer. first still owns the bytes and must outlive the
    // archive.
    zip_source_t* src = zip_source_buffer_create(first.data(), first.size(), 0, &err);
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &err);
    ASSERT_NE(za, nullptr);
    std::vector<std::string> names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        names.push_back(st.name);
        // The length is checked first because size() - 4 would wrap round for a shorter name.
        if (names.back().size() > 4 && names.back().substr(names.back().size() - 4) == ".png") {
            EXPECT_EQ(st.comp_method, ZIP_CM_STORE) << st.name;
        }
    }
    // Closes the archive without writing anything and frees the source along with it.
    zip_discard(za);
    // The order is fixed: version and description come before the atlases. The "@2x" in the second
    // atlas name is what the loader later takes its scale from.
    EXPECT_EQ(names, (std::vector<std::string>{"version", "library.json", "atlas0.png", "atlas0@2x.png"}));

    // Scale 1 picks the first group and scale 2 the second, each with one atlas.
    for (float scale : {1.0f, 2.0f}) {
        LibraryContent content;
        std::string error;
        ASSERT_TRUE(loadLibraryContent(first.data(), first.size(), scale, content, error)) << error;
        EXPECT_EQ(content.data.frameRate, 24);
        ASSERT_EQ(content.data.movies.size(), 1u);
        ASSERT_EQ(content.atlases.size(), 1u);
        const auto& red = content.images.at("red");
        // Both groups describe the same 10 by 6 units.
        EXPECT_FLOAT_EQ(red.texture->width(), 10);
        EXPECT_FLOAT_EQ(red.texture->height(), 6);
        EXPECT_FLOAT_EQ(red.origin.x, 5);
        EXPECT_FLOAT_EQ(red.origin.y, 3);
        // Only the chosen group's symbols are loaded, and nothing is filled in from the other
        // group.
        EXPECT_EQ(content.images.count("half"), scale == 1.0f ? 1u : 0u);
        if (scale == 1.0f) {
            // Premultiplied: 0x80 alpha halves the green channel.
            const auto& half = content.images.at("half");
            auto r = half.texture->regionInRoot();
            const auto& px = half.texture->pixels();
            // The byte offset of the region's first pixel: whole rows above it, then the columns
            // to its left, times 4 bytes. Region units equal pixels here because the atlas scale
            // is 1.
            std::size_t at = (std::size_t(r.y) * half.texture->pixelWidth() + std::size_t(r.x)) * 4;
            // Byte 1 is green and byte 3 alpha: 0xff * 0x80 / 0xff = 0x80.
            EXPECT_EQ(px[at + 1], 0x80);
            EXPECT_EQ(px[at + 3], 0x80);
        }
    }
}

TEST(LibraryContent, AtlasScaleDividesRegionsAndOrigins) {
    json d = minimalDescription();
    // Only the file name says 2. The group's scaleFactor stays 1 and the load asks for scale 1, so
    // the halving below can come from the name alone.
    d["textureGroups"][0]["atlases"][0]["file"] = "atlas0@2x.png";
    // Given in atlas pixels as x, y, width, height. Divided by 2 it becomes 5, 10, 20, 30, and the
    // origin (8, 6) becomes (4, 3).
    d["textureGroups"][0]["atlases"][0]["textures"][0]["rect"] = {10, 20, 40, 60};
    d["textureGroups"][0]["atlases"][0]["textures"][0]["origin"] = {8, 6};
    // The picture is large enough for the region: 10 + 40 = 50 of 64 across, 20 + 60 = 80 of 96
    // down.
    auto zip = qftest::makeZip({{"version", "2"}, {"library.json", d.dump()}, {"atlas0@2x.png", qftest::pngOf(64, 96, 0xffffffff)}});
    LibraryContent content;
    std::string error;
    ASSERT_TRUE(loadLibraryContent(zip.data(), zip.size(), 1, content, error)) << error;
    const auto& a = content.images.at("a");
    auto r = a.texture->regionInRoot();
    EXPECT_FLOAT_EQ(r.x, 5);
    EXPECT_FLOAT_EQ(r.y, 10);
    EXPECT_FLOAT_EQ(r.width, 20);
    EXPECT_FLOAT_EQ(r.height, 30);
    EXPECT_FLOAT_EQ(a.origin.x, 4);
    EXPECT_FLOAT_EQ(a.origin.y, 3);
    EXPECT_FLOAT_EQ(a.texture->scale(), 2);
}

TEST(LibraryContent, AtlasScaleFromName) {
    // The mark counts only at the end of the last path part, before the extension if there is one.
    // It needs digits and a small x, so "dir@3x/", "@2X" and "@x" all give 1. "@0x" gives 1 too,
    // since regions are divided by this number.
    struct Case {
        const char* file;
        int scale;
    } cases[] = {{"atlas0@2x.png", 2}, {"atlas0.png", 1}, {"dir@3x/atlas0.png", 1}, {"a/atlas1@12x.png", 12},
                 {"atlas@2X.png", 1}, {"atlas2x.png", 1},  {"atlas@x.png", 1},         {"atlas0@2x", 2},
                 {"@0x.png", 1}};
    for (const Case& c : cases) EXPECT_EQ(atlasScaleOf(c.file), c.scale) << c.file;
}

TEST(LibraryContent, TextureGroupChoice) {
    std::vector<TextureGroupData> groups(2);
    // The larger factor comes first, so simply taking the first group would not pass.
    groups[0].scaleFactor = 2;
    groups[1].scaleFactor = 1;
    // The largest factor not above the content scale wins: 2.99 gives 2 and 1.5 gives 1. If every
    // factor is above it, as for 0.5 or -4, the smallest is taken, and NaN ends there as well.
    // 1e30 does not fit an int, so converting the scale to one would be undefined.
    struct Case {
        float contentScale;
        int factor;
    } cases[] = {{1.5f, 1}, {3, 2}, {2, 2}, {1, 1}, {0.5f, 1}, {2.99f, 2}, {1e30f, 2}, {std::nanf(""), 1}, {-4, 1}};
    for (const Case& c : cases) EXPECT_EQ(chooseTextureGroup(groups, c.contentScale)->scaleFactor, c.factor) << c.contentScale;
    // With no groups there is nothing to point to, and callers get null.
    EXPECT_EQ(chooseTextureGroup({}, 1), nullptr);
}

TEST(LibraryContent, FailuresNameTheirReason) {
    json d = minimalDescription();
    std::string png = qftest::pngOf(4, 4, 0xffffffff);
    // Edits a copy and returns its text, so d stays whole for the other cases.
    auto without = [&](std::function<void(json&)> edit) {
        json copy = d;
        edit(copy);
        return copy.dump();
    };
    // Each case spoils one thing and names a piece of the message to look for. The rest of the
    // wording can change without breaking the test.
    struct Case {
        const char* what;
        qftest::Entries entries;
        const char* reasonPart;
    } cases[] = {
        {"no description", {{"version", "2"}, {"atlas0.png", png}}, "no \"library.json\""},
        {"no version", {{"library.json", d.dump()}, {"atlas0.png", png}}, "no \"version\""},
        {"version 3", {{"version", "3"}, {"library.json", d.dump()}, {"atlas0.png", png}}, "version \"3\""},
        {"version with newline", {{"version", "2\n"}, {"library.json", d.dump()}, {"atlas0.png", png}}, "version"},
        {"atlas absent", {{"version", "2"}, {"library.json", d.dump()}}, "\"atlas0.png\" is missing"},
        {"bad picture", {{"version", "2"}, {"library.json", d.dump()}, {"atlas0.png", "not a png"}}, "cannot decode"},
        {"not json", {{"version", "2"}, {"library.json", "{"}, {"atlas0.png", png}}, "not valid JSON"},
        {"md5 missing", {{"version", "2"}, {"library.json", without([](json& j) { j.erase("md5"); })}, {"atlas0.png", png}}, "\"md5\""},
        {"origin missing",
         {{"version", "2"},
          {"library.json", without([](json& j) { j["textureGroups"][0]["atlases"][0]["textures"][0].erase("origin"); })},
          {"atlas0.png", png}},
         "\"origin\""},
        {"keyframe without duration",
         {{"version", "2"},
          {"library.json", without([](json& j) {
               // The keyframe has an index but no duration, and the description is otherwise
               // complete.
               j["movies"] = json::array({{{"id", "m"}, {"layers", json::array({{{"name", "l"}, {"keyframes", json::array({{{"index", 0}}})}}})}}});
           })},
          {"atlas0.png", png}},
         "\"duration\""},
        {"atf atlas",
         {{"version", "2"},
          {"library.json", without([](json& j) {
               // This field is what makes the atlas count as compressed. The file name alone would
               // not, as the next test shows.
               j["textureFormat"] = "atf";
               j["textureGroups"][0]["atlases"][0]["file"] = "atlas0.atf";
           })},
          {"atlas0.atf", "ATF..."}},
         "not supported"},
    };
    for (const Case& c : cases) {
        std::string error = loadError(c.entries);
        EXPECT_NE(error.find(c.reasonPart), std::string::npos) << c.what << ": " << error;
    }
    // An entry that claims more bytes than any picture has fails before that much memory is taken.
    auto zip = qftest::makeZip({{"version", "2"}, {"library.json", d.dump()}, {"atlas0.png", png}});
    bool patched = false;
    // A central directory record has 46 fixed bytes and then the file name. "atlas0.png" has 10
    // letters, hence the range from 46 to 56.
    for (std::size_t i = 0; i + 46 <= zip.size(); ++i) {
        // The central directory record of "atlas0.png": its uncompressed size sits 24 bytes in.
        if (zip[i] == 0x50 && zip[i + 1] == 0x4b && zip[i + 2] == 0x01 && zip[i + 3] == 0x02 &&
            std::string(zip.begin() + long(i) + 46, zip.begin() + long(i) + 56) == "atlas0.png") {
            // Lowest byte first, this reads 0x7ffffff0, or 2147483632 bytes, for a picture of 4 by
            // 4 pixels.
            zip[i + 24] = 0xf0, zip[i + 25] = 0xff, zip[i + 26] = 0xff, zip[i + 27] = 0x7f;
            patched = true;
        }
    }
    // Were no record found, the archive would still be whole and the failure expected below would
    // not come.
    ASSERT_TRUE(patched);
    {
        LibraryContent content;
        std::string error;
        EXPECT_FALSE(loadLibraryContent(zip.data(), zip.size(), 1, content, error));
        // Which message comes is left open, but a failed load must give one.
        EXPECT_FALSE(error.empty());
    }
    // Six bytes that are no zip archive at all, so loading stops before any entry is looked for.
    std::vector<std::uint8_t> garbage{'n', 'o', 't', 'z', 'i', 'p'};
    LibraryContent content;
    std::string error;
    EXPECT_FALSE(loadLibraryContent(garbage.data(), garbage.size(), 1, content, error));
    EXPECT_NE(error.find("unreadable archive"), std::string::npos) << error;
}

TEST(LibraryContent, OnlyTheTextureFormatMakesAtlasesCompressed) {
    // Without "atf" every atlas is a PNG picture, whatever its name ends in.
    json d = minimalDescription();
    d["textureGroups"][0]["atlases"][0]["file"] = "atlas0.atf";
    // The same atlas name as in the "atf atlas" case above, but the description names no texture
    // format and the bytes are a real PNG.
    auto zip = qftest::makeZip({{"version", "2"}, {"library.json", d.dump()}, {"atlas0.atf", qftest::pngOf(4, 4, 0xffffffff)}});
    LibraryContent content;
    std::string error;
    ASSERT_TRUE(loadLibraryContent(zip.data(), zip.size(), 1, content, error)) << error;
    EXPECT_EQ(content.images.count("a"), 1u);
}

TEST(LibraryContent, OnlyTheChosenGroupNeedsItsAtlases) {
    json d = minimalDescription();
    // The group lists no symbols, yet its atlas file is still required once the group is chosen.
    d["textureGroups"].push_back({{"scaleFactor", 2},
                                  {"atlases", json::array({{{"file", "atlas0@2x.png"}, {"textures", json::array()}}})}});
    // The @2x atlas is absent: fine at scale 1, a failure at scale 2.
    qftest::Entries entries{{"md5", "x"}, {"version", "2"}, {"library.json", d.dump()}, {"atlas0.png", qftest::pngOf(4, 4, 0xffffffff)}, {"notes.txt", "ignored"}};
    EXPECT_EQ(loadError(entries, 1), "");
    EXPECT_NE(loadError(entries, 2).find("atlas0@2x.png"), std::string::npos);
}

namespace {

// Movies m0..m<levels>: each shows the next on two layers, the last shows the image "a".
json doublingMovies(int levels) {
    json movies = json::array();
    for (int i = 0; i <= levels; ++i) {
        std::string next = i == levels ? "a" : "m" + std::to_string(i + 1);
        json layers = json::array();
        // The last movie has a single layer, the others two that show the same next movie.
        for (int l = 0; l < (i == levels ? 1 : 2); ++l)
            layers.push_back({{"name", "l" + std::to_string(l)},
                              {"keyframes", json::array({{{"index", 0}, {"duration", 1}, {"ref", next}}})}});
        movies.push_back({{"id", "m" + std::to_string(i)}, {"layers", layers}});
    }
    return movies;
}

}  // namespace

TEST(LibraryContent, SymbolsThatWouldBuildTooMuchAreRefusedBeforeAnyIsBuilt) {
    const std::string png = qftest::pngOf(4, 4, 0xffffffff);
    // The limit of 100000 lies between the counts for 14 and 15 levels, so the first two cases
    // test it from both sides.
    struct Case {
        const char* what;
        json movies;
        const char* reason;  // null: loads
    } cases[] = {
        // m<k> builds 2^(k+2) - 1 displays: 65535 for 14 levels, 131071 for 15.
        {"14 levels", doublingMovies(14), nullptr},
        {"15 levels", doublingMovies(15), "movie \"m0\" would build more than 100000 display objects"},
        {"4 million movies", doublingMovies(22), "movie \"m0\" would build more than 100000 display objects"},
        {"a chain 150 deep", [] {
             // One layer per movie keeps the count of objects low, so the depth limit is what
             // refuses this one. The last movie shows "c150", which is not defined, but the reason
             // given is the depth below c0.
             json movies = json::array();
             for (int i = 0; i < 150; ++i)
                 movies.push_back({{"id", "c" + std::to_string(i)},
                                   {"layers", json::array({{{"name", "l"},
                                                            {"keyframes", json::array({{{"index", 0}, {"duration", 1},
                                                                                        {"ref", "c" + std::to_string(i + 1)}}})}}})}});
             return movies;
         }(), "movie \"c0\" nests movies more than 100 deep"},
    };
    for (const Case& c : cases) {
        json d = minimalDescription();
        d["movies"] = c.movies;
        auto t0 = std::chrono::steady_clock::now();
        std::string error = loadError({{"version", "2"}, {"library.json", d.dump()}, {"atlas0.png", png}});
        // With 22 levels there are 23 movies but millions of objects. Staying within a second
        // means the cost is worked out per movie, without building or walking each object.
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1)) << c.what;
        if (c.reason) {
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        } else {
            EXPECT_EQ(error, "") << c.what;
        }
    }
}

TEST(LibraryContent, EachAtlasIsHandedOverInOrderAsSoonAsItIsDecoded) {
    // Three atlases told apart by their size; the last may be broken.
    auto entries = [](const std::string& last) {
        json d = minimalDescription();
        auto& atlases = d["textureGroups"][0]["atlases"];
        for (const char* file : {"atlas1.png", "atlas2.png"}) {
            // A copy of the first atlas, changed before it is appended, so the first stays as it
            // was.
            json a = atlases[0];
            a["file"] = file;
            // Each atlas gets a symbol name of its own, so no two atlases define the same symbol.
            a["textures"][0]["symbol"] = file;
            atlases.push_back(a);
        }
        return qftest::Entries{{"version", "2"},
                               {"library.json", d.dump()},
                               {"atlas0.png", qftest::pngOf(4, 4, 0xffffffff)},
                               {"atlas1.png", qftest::pngOf(5, 4, 0xffffffff)},
                               {"atlas2.png", last}};
    };
    for (bool broken : {false, true}) {
        // The pictures are 4, 5 and 6 pixels wide and all 4 high, so a width tells which atlas was
        // handed over.
        auto zip = qftest::makeZip(entries(broken ? "not a png" : qftest::pngOf(6, 4, 0xffffffff)));
        LibraryContent content;
        std::string error;
        std::vector<std::shared_ptr<platform::Texture>> handed;
        std::vector<int> widths;
        // The callback runs during the load, before its result is known.
        bool ok = loadLibraryContent(zip.data(), zip.size(), 1, content, error,
                                     [&](const std::shared_ptr<platform::Texture>& atlas) {
                                         // With its pixels, for the GPU.
                                         EXPECT_EQ(atlas->pixels().size(), std::size_t(atlas->pixelWidth()) * 4 * 4);
                                         handed.push_back(atlas);
                                         // Noted inside the callback, so the list keeps the order
                                         // of the calls even when the load fails later.
                                         widths.push_back(atlas->pixelWidth());
                                     });
        EXPECT_EQ(ok, !broken) << error;
        // A broken third atlas does not hold back the first two. A caller must expect to have
        // received atlases from a load that then fails.
        EXPECT_EQ(widths, broken ? std::vector<int>({4, 5}) : std::vector<int>({4, 5, 6}));
        if (ok) {
            // Shared pointers compare by address, so this asks for the same objects in the same
            // order, not for equal copies.
            EXPECT_EQ(handed, content.atlases) << "the very textures the symbols are cut from";
        }
    }
}
