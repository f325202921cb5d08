/*
 * Parses the JSON description of a library into plain records and refuses one that is malformed or
 * would build too much. Small helpers check the type of a member and throw Bad with a text naming
 * the place; the movie and group parsers are built from them, and parseLibraryData turns the throw
 * into a false return with a reason. Once the records are complete, DisplayCount walks the
 * references between movies to bound object count and nesting, and only then does the caller's
 * output change. Two independent helpers read an atlas scale from a file name and pick a texture
 * group for a display.
 */
#include "platform/anim/LibraryData.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

namespace platform::anim {
namespace {

using nlohmann::json;

// Thrown inside the parser only; turned into the failure reason.
struct Bad {
    // Not derived from std::exception, so the handler in parseLibraryData has to name this type to
    // stop it.
    std::string reason;
};

// A member that is present but null passes here and is refused by the type check that follows. The
// reference points into the parsed tree and lives as long as that tree.
const json& required(const json& obj, const char* member, const std::string& where) {
    auto it = obj.find(member);
    if (it == obj.end()) throw Bad{where + " lacks the required member \"" + member + "\""};
    return *it;
}

double number(const json& v, const char* member, const std::string& where) {
    if (!v.is_number()) throw Bad{"member \"" + std::string(member) + "\" of " + where + " is not a number"};
    return v.get<double>();
}

// Accepts a whole number however it is written: 3 and 3.0 both give 3, while 2.5 is refused.
// Negative values pass.
int integer(const json& v, const char* member, const std::string& where) {
    double d = number(v, member, where);
    // The bound of 1e9 keeps the cast below within the range of int.
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 1e9)
        throw Bad{"member \"" + std::string(member) + "\" of " + where + " is not a whole number"};
    return int(d);
}

std::string text(const json& v, const char* member, const std::string& where) {
    if (!v.is_string()) throw Bad{"member \"" + std::string(member) + "\" of " + where + " is not a text"};
    return v.get<std::string>();
}

// Hands its argument back, so a check and the use of the value fit in one expression.
const json& array(const json& v, const char* member, const std::string& where) {
    if (!v.is_array()) throw Bad{"member \"" + std::string(member) + "\" of " + where + " is not an array"};
    return v;
}

// An absent member leaves `a` and `b` at the defaults the caller put there. Null is not treated as
// absent here, unlike in optionalValue, and elements after the second are ignored.
void pair(const json& obj, const char* member, const std::string& where, float& a, float& b) {
    auto it = obj.find(member);
    if (it == obj.end()) return;
    if (!it->is_array() || it->size() < 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        throw Bad{"member \"" + std::string(member) + "\" of " + where + " is not a pair of numbers"};
    a = (*it)[0].get<float>();
    b = (*it)[1].get<float>();
}

// Null means the same as absent: `out` keeps its default. Numbers are read as double and then
// converted to the type of the field.
template <typename T>
void optionalValue(const json& obj, const char* member, const std::string& where, T& out) {
    auto it = obj.find(member);
    if (it == obj.end() || it->is_null()) return;
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean()) throw Bad{"member \"" + std::string(member) + "\" of " + where + " is not a boolean"};
        out = it->get<bool>();
    } else {
        out = T(number(*it, member, where));
    }
}

std::optional<std::string> optionalText(const json& obj, const char* member, const std::string& where) {
    auto it = obj.find(member);
    if (it == obj.end() || it->is_null()) return std::nullopt;
    return text(*it, member, where);
}

const json& object(const json& v, const std::string& where) {
    if (!v.is_object()) throw Bad{where + " is not an object"};
    return v;
}

// Needs an index and a duration; whatever else is absent keeps the default from KeyframeData, such
// as scale 1 and alpha 1.
KeyframeData parseKeyframe(const json& k, const std::string& where) {
    object(k, where);
    KeyframeData kf;
    kf.index = integer(required(k, "index", where), "index", where);
    kf.duration = integer(required(k, "duration", where), "duration", where);
    kf.ref = optionalText(k, "ref", where);
    pair(k, "loc", where, kf.x, kf.y);
    pair(k, "scale", where, kf.scaleX, kf.scaleY);
    pair(k, "skew", where, kf.skewX, kf.skewY);
    pair(k, "pivot", where, kf.pivotX, kf.pivotY);
    optionalValue(k, "alpha", where, kf.alpha);
    optionalValue(k, "visible", where, kf.visible);
    optionalValue(k, "ease", where, kf.ease);
    optionalValue(k, "tweened", where, kf.tweened);
    kf.label = optionalText(k, "label", where);
    return kf;
}

MovieData parseMovie(const json& m, const std::string& where) {
    object(m, where);
    MovieData movie;
    movie.id = text(required(m, "id", where), "id", where);
    // From here on messages name the movie by its id, which is easier to find in the description
    // than the position passed in `where`.
    std::string mw = "movie \"" + movie.id + "\"";
    const json& layers = array(required(m, "layers", mw), "layers", mw);
    for (std::size_t li = 0; li < layers.size(); ++li) {
        std::string lw = "layer " + std::to_string(li) + " of " + mw;
        const json& l = object(layers[li], lw);
        LayerData layer;
        layer.name = text(required(l, "name", lw), "name", lw);
        // Presence alone sets the flag; the member's value is not looked at.
        layer.flipbook = l.contains("flipbook");
        const json& kfs = array(required(l, "keyframes", lw), "keyframes", lw);
        // Guarantees that a parsed layer has a first and a last keyframe.
        if (kfs.empty()) throw Bad{lw + " has no keyframe"};
        for (std::size_t ki = 0; ki < kfs.size(); ++ki)
            layer.keyframes.push_back(parseKeyframe(kfs[ki], "keyframe " + std::to_string(ki) + " of " + lw));
        movie.layers.push_back(std::move(layer));
    }
    return movie;
}

Rect rectOf(const json& v, const std::string& where) {
    // The size must be checked before indexing, because reading past the end of a const JSON array
    // is undefined. Values after the fourth are ignored.
    if (!v.is_array() || v.size() < 4) throw Bad{"member \"rect\" of " + where + " is not four numbers"};
    for (int i = 0; i < 4; ++i)
        if (!v[i].is_number()) throw Bad{"member \"rect\" of " + where + " is not four numbers"};
    return Rect{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
}

// What each movie builds, counted the way a movie builds its layers: itself, a container for
// a layer without symbols, one display per run of keyframes showing the same symbol (an image
// in its container makes two; a movie inside itself makes the empty container standing in).
// Counts are kept per movie, so a library of shared movies is counted in linear time.
class DisplayCount {
public:
    // The maps hold views into the strings of `data`, which must outlive this object and stay
    // unchanged. Image symbols are gathered from all groups, since the count does not know which
    // group a display will choose. For a repeated movie id, emplace keeps the first.
    explicit DisplayCount(const LibraryData& data) : data_(data), counted_(data.movies.size()) {
        for (std::size_t i = 0; i < data.movies.size(); ++i) movies_.emplace(data.movies[i].id, i);
        for (const TextureGroupData& g : data.textureGroups)
            for (const AtlasData& a : g.atlases)
                for (const TextureData& t : a.textures) images_.insert(t.symbol);
    }

    // Takes each movie as a root in turn, in library order, so the reason names the first one over
    // a bound. Results from earlier roots are reused.
    void check() {
        for (std::size_t i = 0; i < data_.movies.size(); ++i) {
            const Counted& c = count(i);
            const std::string& id = data_.movies[i].id;
            if (c.objects > MAX_SYMBOL_DISPLAY_OBJECTS)
                throw Bad{"movie \"" + id + "\" would build more than " + std::to_string(MAX_SYMBOL_DISPLAY_OBJECTS) +
                          " display objects"};
            if (c.depth > MAX_MOVIE_NESTING)
                throw Bad{"movie \"" + id + "\" nests movies more than " + std::to_string(MAX_MOVIE_NESTING) +
                          " deep"};
        }
    }

private:
    struct Counted {
        std::size_t objects = 0;  // held just above the bound
        std::size_t depth = 0;    // movies on the deepest path, this one included
        bool done = false;
        // True while the movie is on the recursion stack, which is how a reference back into a
        // cycle is recognised.
        bool building = false;
    };

    // Depth-first count with remembered results. For a movie with one layer showing images a, a,
    // b, the run of a adds 2 and b adds 2, which with the movie itself makes 5 objects at depth 1.
    const Counted& count(std::size_t m) {
        // This reference survives the recursion because `counted_` gets its full size in the
        // constructor and is not resized.
        Counted& self = counted_[m];
        if (self.done) return self;
        const MovieData& movie = data_.movies[m];
        self.building = true;
        std::size_t objects = 1, below = 0;
        const bool flipbook = !movie.layers.empty() && movie.layers.front().flipbook;
        for (const LayerData& l : movie.layers) {
            bool anyRef = std::any_of(l.keyframes.begin(), l.keyframes.end(), [](const KeyframeData& k) { return bool(k.ref); });
            // The first layer of a flipbook is exempt from the single container: its keyframes are
            // counted one by one below, even those without a symbol.
            if (!anyRef && !(flipbook && &l == &movie.layers.front())) {
                ++objects;
                continue;
            }
            // Stops once the bound is passed. As a nested count is capped at 100001, the largest
            // sum here is 100000 + 100001, so it cannot overflow.
            for (std::size_t i = 0; i < l.keyframes.size() && objects <= MAX_SYMBOL_DISPLAY_OBJECTS; ++i) {
                const KeyframeData& k = l.keyframes[i];
                // Only neighbours are compared: a, b, a makes three runs, not two. Neighbouring
                // keyframes without a symbol are not merged.
                if (i > 0 && k.ref && l.keyframes[i - 1].ref && *k.ref == *l.keyframes[i - 1].ref) continue;
                // An image wins over a movie of the same name. A name that is neither falls
                // through to the last branch and counts as one object.
                auto nested = k.ref && !images_.count(*k.ref) ? movies_.find(*k.ref) : movies_.end();
                if (k.ref && images_.count(*k.ref)) {
                    objects += 2;
                } else if (nested != movies_.end() && !counted_[nested->second].building) {
                    // Deep nesting is refused before its recursion goes deeper still.
                    if (depthOnStack_ + 1 > MAX_MOVIE_NESTING) {
                        // Gives this movie a depth of 101, one over the bound. The movies above it
                        // on the stack come out deeper still, so check() refuses the root of the
                        // path.
                        below = MAX_MOVIE_NESTING;
                        continue;
                    }
                    ++depthOnStack_;
                    const Counted& c = count(nested->second);
                    --depthOnStack_;
                    objects += c.objects;
                    below = std::max(below, c.depth);
                } else {
                    ++objects;
                }
            }
        }
        self.building = false;
        self.done = true;
        // The cap keeps the fact of being over the bound but not by how much. Without it, movies
        // that each show the one before twice would double the number at each step.
        self.objects = std::min(objects, MAX_SYMBOL_DISPLAY_OBJECTS + 1);
        self.depth = below + 1;
        return self;
    }

    const LibraryData& data_;
    std::unordered_map<std::string_view, std::size_t> movies_;  // the first movie of an id is the one built
    std::unordered_set<std::string_view> images_;
    std::vector<Counted> counted_;
    // Nested movies entered below the root being checked; the root itself runs at 0.
    std::size_t depthOnStack_ = 0;
};

}  // namespace

bool parseLibraryData(std::string_view jsonText, LibraryData& out, std::string& error) {
    // The last argument turns exceptions off, so broken JSON yields a discarded value to test
    // instead of a throw.
    json root = json::parse(jsonText.begin(), jsonText.end(), nullptr, false);
    if (root.is_discarded()) {
        error = "\"library.json\" is not valid JSON";
        return false;
    }
    try {
        const std::string where = "the library description";
        object(root, where);
        LibraryData data;
        data.frameRate = number(required(root, "frameRate", where), "frameRate", where);
        // Written as a negation so that a value that is not a number would be refused as well.
        if (!(data.frameRate > 0)) throw Bad{"member \"frameRate\" of " + where + " is not above 0"};
        // The member must exist, but its value is not read.
        required(root, "md5", where);
        // A format that is absent or not a text leaves the default "png" in place.
        if (auto it = root.find("textureFormat"); it != root.end() && it->is_string())
            data.textureFormat = it->get<std::string>();
        const json& movies = array(required(root, "movies", where), "movies", where);
        for (std::size_t i = 0; i < movies.size(); ++i)
            data.movies.push_back(parseMovie(movies[i], "movie " + std::to_string(i)));
        const json& groups = array(required(root, "textureGroups", where), "textureGroups", where);
        for (std::size_t gi = 0; gi < groups.size(); ++gi) {
            std::string gw = "texture group " + std::to_string(gi);
            const json& g = object(groups[gi], gw);
            TextureGroupData group;
            group.scaleFactor = integer(required(g, "scaleFactor", gw), "scaleFactor", gw);
            const json& atlases = array(required(g, "atlases", gw), "atlases", gw);
            for (std::size_t ai = 0; ai < atlases.size(); ++ai) {
                std::string aw = "atlas " + std::to_string(ai) + " of " + gw;
                const json& a = object(atlases[ai], aw);
                AtlasData atlas;
                atlas.file = text(required(a, "file", aw), "file", aw);
                const json& textures = array(required(a, "textures", aw), "textures", aw);
                for (std::size_t ti = 0; ti < textures.size(); ++ti) {
                    std::string tw = "texture " + std::to_string(ti) + " of " + aw;
                    const json& t = object(textures[ti], tw);
                    TextureData tex;
                    tex.symbol = text(required(t, "symbol", tw), "symbol", tw);
                    tex.rect = rectOf(required(t, "rect", tw), tw);
                    // pair() accepts an absent member, so this separate check is what makes the
                    // origin mandatory.
                    required(t, "origin", tw);
                    float ox = 0, oy = 0;
                    pair(t, "origin", tw, ox, oy);
                    tex.origin = Point{ox, oy};
                    atlas.textures.push_back(std::move(tex));
                }
                group.atlases.push_back(std::move(atlas));
            }
            data.textureGroups.push_back(std::move(group));
        }
        // Has to follow the groups, because telling images from movies needs their symbols, and to
        // precede the move, because the counter holds views into `data`.
        DisplayCount(data).check();
        out = std::move(data);
        return true;
    } catch (const Bad& bad) {
        error = bad.reason;
        return false;
    }
}

int atlasScaleOf(std::string_view file) {
    if (auto slash = file.rfind('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
    if (auto dot = file.rfind('.'); dot != std::string_view::npos) file = file.substr(0, dot);
    // Three characters is the shortest possible mark, as in "@2x".
    if (file.size() < 3 || file.back() != 'x') return 1;
    std::size_t end = file.size() - 1;
    std::size_t start = end;
    while (start > 0 && file[start - 1] >= '0' && file[start - 1] <= '9') --start;
    // Rejects names with no digits ("a@x"), with digits reaching the start ("12x") and with
    // something other than @ before them ("a12x").
    if (start == end || start == 0 || file[start - 1] != '@') return 1;
    int scale = 0;
    for (std::size_t i = start; i < end; ++i) {
        scale = scale * 10 + (file[i] - '0');
        // Checked after each digit, so a long run of digits cannot overflow: 1000 is accepted,
        // 1001 gives 1.
        if (scale > 1000) return 1;
    }
    // "@0x" gives 1, so callers can divide by the result.
    return scale > 0 ? scale : 1;
}

// The result points into `groups` and is valid only while that vector is unchanged.
const TextureGroupData* chooseTextureGroup(const std::vector<TextureGroupData>& groups, float contentScale) {
    if (groups.empty()) return nullptr;
    std::vector<const TextureGroupData*> sorted;
    for (const auto& g : groups) sorted.push_back(&g);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TextureGroupData* a, const TextureGroupData* b) { return a->scaleFactor < b->scaleFactor; });
    // Compared as a number: a scale that is huge or not a number must not overflow a conversion.
    double wanted = std::floor(double(contentScale));
    const TextureGroupData* chosen = nullptr;
    // With factors 1, 2 and 4, a scale of 3.5 is cut to 3 and picks 2, while 0.5 is cut to 0,
    // matches none and falls back to 1. A scale that is not a number fails each comparison and
    // also gets the smallest. Among equal factors that match, the last one listed wins.
    for (const auto* g : sorted)
        if (g->scaleFactor <= wanted) chosen = g;
    return chosen ? chosen : sorted.front();
}

}  // namespace platform::anim
