// Runs the qf-libview tool (notice paths are the names the movies had when created) on a generated library and reads its JSON lines back.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/ImageDecode.h"
#include "support/LibraryFixtures.h"
#include "support/TempDir.h"

using nlohmann::json;

namespace {

// Stdout only: it must hold nothing but the JSON lines (log lines go to stderr).
std::vector<json> runLibview(const std::string& args, const qftest::TempDir& scratch) {
    std::string cmd = std::string(QF_BUILD_DIR) + "/qf-libview " + args + " 2>" + (scratch / "stderr.txt");
    std::vector<json> lines;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    if (!pipe) return lines;
    std::string line;
    char buf[4096];
    while (fgets(buf, sizeof buf, pipe.get())) {
        line += buf;
        if (!line.empty() && line.back() == '\n') {
            lines.push_back(json::parse(line, nullptr, false));
            line.clear();
        }
    }
    return lines;
}

const json* child(const json& node, const std::string& name) {
    for (const auto& c : node["children"])
        if (c["name"] == name) return &c;
    return nullptr;
}

std::vector<std::string> labels(const json& line, const std::string& movie) {
    std::vector<std::string> out;
    for (const auto& n : line["notices"])
        if (n["movie"] == movie) out.push_back(n.contains("label") ? n["label"].get<std::string>() : "LASTFRAME");
    return out;
}

platform::DecodedImage readPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    platform::DecodedImage image;
    std::string error;
    EXPECT_TRUE(platform::decodeImage(bytes.data(), bytes.size(), image, error)) << path << ": " << error;
    return image;
}

// 0xRRGGBBAA of a pixel.
std::uint32_t pixel(const platform::DecodedImage& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0xdeadbeef;
    const std::uint8_t* p = &image.rgba[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4];
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

}  // namespace

TEST(Libview, ShowsFramesLabelsAndNamesStepByStep) {
    const qftest::TempDir scratch("libview-steps");
    auto pngDir = scratch.path().string();
    auto lines = runLibview(qftest::libraryFixture("basic") + " mc_scene --png " + pngDir +
                                " --steps \"goto 3; goto 4; goto spin; tick 0.0333334; tick 0.0333334; gotoAndStop @last; bogus 1\"",
                            scratch);
    ASSERT_EQ(lines.size(), 8u);
    for (const auto& l : lines) ASSERT_FALSE(l.is_discarded());
    const json& start = lines[0]["tree"];
    EXPECT_EQ(start["name"], "mc_scene");
    EXPECT_EQ(start["frame"], 0);
    EXPECT_EQ(start["frames"], 12);
    ASSERT_NE(child(start, "swap"), nullptr);
    EXPECT_EQ((*child(start, "swap"))["type"], "container");
    EXPECT_NE(child(start, "mc_spin"), nullptr);  // not current yet: keeps its own name
    EXPECT_EQ((*child(start, "mc_spin"))["visible"], false);

    EXPECT_EQ((*child(lines[1]["tree"], "actor"))["x"], 30.0);
    // Frame 4: the swap layer shows an empty keyframe; the box display lost the name.
    const json& f4 = lines[2]["tree"];
    EXPECT_EQ((*child(f4, "swap"))["children"].size(), 0u);
    const json* left = child(f4, "");
    ASSERT_NE(left, nullptr);
    EXPECT_FALSE((*left)["visible"].get<bool>());
    EXPECT_EQ((*left)["children"][0]["type"], "image");
    EXPECT_TRUE((*child(f4, "actor"))["visible"].get<bool>());
    // Jump to the label: the nested movie takes the layer's name and starts at frame 0.
    const json& spin = lines[3];
    EXPECT_EQ(spin["tree"]["frame"], 8);
    EXPECT_FALSE((*child(spin["tree"], "actor"))["visible"].get<bool>());  // its layer ended at frame 5
    ASSERT_NE(child(spin["tree"], "swap"), nullptr);
    EXPECT_EQ((*child(spin["tree"], "swap"))["type"], "movie");
    EXPECT_EQ((*child(spin["tree"], "swap"))["frame"], 0);
    EXPECT_EQ(labels(spin, "mc_scene"), std::vector<std::string>{"spin"});
    EXPECT_EQ(labels(spin, "mc_scene/mc_spin"), (std::vector<std::string>{"@first", "start"}));
    // The first tick after becoming current is ignored by the nested movie.
    EXPECT_EQ((*child(lines[4]["tree"], "swap"))["frame"], 0);
    EXPECT_EQ((*child(lines[5]["tree"], "swap"))["frame"], 1);
    EXPECT_EQ(lines[6]["tree"]["frame"], 11);
    EXPECT_EQ(labels(lines[6], "mc_scene"), (std::vector<std::string>{"@last", "LASTFRAME"}));
    EXPECT_TRUE(lines[7].contains("error"));
    EXPECT_TRUE(std::filesystem::exists(pngDir + "/step-007.png"));

    // The pictures come from the renderer, framed by the bounds with a 2-pixel margin.
    // Frame 0: three red boxes on each other at (0, 0), 40 by 30.
    auto first = readPng(pngDir + "/step-000.png");
    EXPECT_EQ(first.width, 44);
    EXPECT_EQ(first.height, 34);
    // At the label: the nested movie's ball (blue, on top) over the red back; the actor's
    // box is hidden past its layer's end but still counts for the bounds (30 to 70).
    auto spinPicture = readPng(pngDir + "/step-003.png");
    EXPECT_EQ(spinPicture.width, 74);
    struct Case {
        const platform::DecodedImage* image;
        int x, y;
        std::uint32_t rgba;
    } cases[] = {{&first, 22, 17, 0xff0000ff}, {&first, 0, 0, 0}, {&first, 43, 33, 0},
                 {&spinPicture, 12, 12, 0x0000ffff}, {&spinPicture, 37, 27, 0xff0000ff},
                 {&spinPicture, 57, 17, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(pixel(*c.image, c.x, c.y), c.rgba) << std::hex << "pixel " << std::dec << c.x << "," << c.y;
}

// Jumping and playing onto the stop frame stands there, by frame and by label.
TEST(Libview, JumpAndPlayOntoTheStopFrameStands) {
    const qftest::TempDir scratch("libview-jump");
    for (const char* target : {"3", "spin"}) {
        std::string stop = std::string(target) == "3" ? "3" : "8";
        auto lines = runLibview(qftest::libraryFixture("basic") + " mc_scene --steps \"stopAt " + stop +
                                    "; gotoAndPlay " + target + "; tick 0.0333334\"",
                                scratch);
        ASSERT_EQ(lines.size(), 4u) << target;
        EXPECT_EQ(lines[2]["tree"]["playing"], false) << target;
        EXPECT_EQ(lines[3]["tree"]["frame"], std::stoi(stop)) << target;
        EXPECT_EQ(lines[3]["tree"]["playing"], false) << target;
    }
}
