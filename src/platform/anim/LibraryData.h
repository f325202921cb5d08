#pragma once
// The description of an animation library ("library.json") as plain records, and
// the rules that need no display: required members, atlas scale, group choice.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geom/Rect.h"

namespace platform::anim {

struct KeyframeData {
    int index = 0;
    int duration = 0;
    std::optional<std::string> ref;
    float x = 0, y = 0;
    float scaleX = 1, scaleY = 1;
    float skewX = 0, skewY = 0;
    float pivotX = 0, pivotY = 0;
    float alpha = 1;
    bool visible = true;
    float ease = 0;
    bool tweened = true;
    std::optional<std::string> label;
};

struct LayerData {
    std::string name;
    std::vector<KeyframeData> keyframes;
    bool flipbook = false;
    // Frame after the last keyframe: its index plus its duration.
    int end() const { return keyframes.empty() ? 0 : keyframes.back().index + keyframes.back().duration; }
};

struct MovieData {
    std::string id;
    std::vector<LayerData> layers;
};

struct TextureData {
    std::string symbol;
    Rect rect;      // atlas pixels
    Point origin;   // the image's own pixels
};

struct AtlasData {
    std::string file;
    std::vector<TextureData> textures;
};

struct TextureGroupData {
    int scaleFactor = 1;
    std::vector<AtlasData> atlases;
};

struct LibraryData {
    double frameRate = 0;
    std::string textureFormat = "png";
    std::vector<MovieData> movies;
    std::vector<TextureGroupData> textureGroups;

    bool usesAtf() const { return textureFormat == "atf"; }
};

// What one symbol may build: far beyond any scene, and what keeps a small library that nests
// movies in movies from asking for millions of them, or for a recursion no stack holds.
constexpr std::size_t MAX_SYMBOL_DISPLAY_OBJECTS = 100000;
constexpr std::size_t MAX_MOVIE_NESTING = 100;

// Parses the description; false with a reason naming the object and member at fault, or the
// movie that would build more than the bounds above.
bool parseLibraryData(std::string_view jsonText, LibraryData& out, std::string& error);

// "atlas0@2x.png" -> 2, "dir/atlas0.png" -> 1.
int atlasScaleOf(std::string_view file);

// The group used on a display of `contentScale`: the largest factor not above the
// scale cut to a whole number, else the smallest; null when there is no group.
const TextureGroupData* chooseTextureGroup(const std::vector<TextureGroupData>& groups, float contentScale);

}  // namespace platform::anim
