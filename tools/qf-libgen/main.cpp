// qf-libgen: writes an animation library from a JSON description (see tools/README.md).
//   qf-libgen DESCRIPTION.json OUTPUT.zip
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Canvas.h"
#include "platform/anim/LibraryData.h"
#include "platform/anim/LibraryWriter.h"

using nlohmann::json;
using namespace qflibgen;

namespace {

// Only joined to font names without a slash, and joined directly, so the trailing slash must stay.
// "DejaVuSans.ttf" becomes "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf".
const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";

// Thrown from any depth below run() and caught in main(). It does not derive from std::exception,
// so main() needs a handler of its own for it.
struct Failure {
    std::string reason;
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw Failure{"bad hex digit in a colour"};
}

// A missing member reaches this as JSON null and fails the text check, so callers can pass
// v.value(name, json()) without testing first. "#ff8000" gives r = 255/255 = 1, g = 128/255 =
// 0.502, b = 0 and a = 1.
Color colorOf(const json& v, const std::string& where) {
    if (!v.is_string()) throw Failure{where + ": a colour is a text \"#rrggbb\" or \"#rrggbbaa\""};
    std::string s = v.get<std::string>();
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9))
        throw Failure{where + ": colour \"" + s + "\" is not \"#rrggbb\" or \"#rrggbbaa\""};
    // Reads two digits starting at the given index; index 0 is the '#'. The length check above
    // keeps s[at + 1] inside the text, up to index 8 for the alpha pair.
    auto byte = [&](std::size_t at) { return (hexDigit(s[at]) * 16 + hexDigit(s[at + 1])) / 255.0f; };
    return Color{byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
}

// Reads an array of exactly `count` numbers; a count of 0 would switch the length check off. A
// null from an absent member is not an array, so it ends in the same message as a wrong length.
std::vector<float> numbers(const json& v, std::size_t count, const std::string& where, const char* member) {
    if (!v.is_array() || (count && v.size() != count))
        throw Failure{where + ": \"" + member + "\" must be " + std::to_string(count) + " numbers"};
    std::vector<float> out;
    for (const auto& n : v) {
        if (!n.is_number()) throw Failure{where + ": \"" + member + "\" must hold numbers"};
        out.push_back(n.get<float>());
    }
    return out;
}

// An object is read as a gradient, anything else as a single colour. The gradient's end points are
// in description units like the shapes, so they must be scaled with them: "linear" [0, 0, 0, 50]
// at scale 2 ends at y = 100.
Paint paintOf(const json& v, float scale, const std::string& where) {
    Paint p;
    if (v.is_object()) {
        auto line = numbers(v.value("linear", json()), 4, where, "linear");
        p.gradient = true;
        p.x0 = line[0] * scale;
        p.y0 = line[1] * scale;
        p.x1 = line[2] * scale;
        p.y1 = line[3] * scale;
        p.from = colorOf(v.value("from", json()), where);
        p.to = colorOf(v.value("to", json()), where);
    } else {
        // `gradient` stays false here; both ends get the same colour.
        p.from = p.to = colorOf(v, where);
    }
    return p;
}

// Turns one description entry into a distance function and a bounding box, both in scaled pixels,
// then hands them to the canvas. Text is the exception: it goes through drawText() and returns
// early. An entry that is not an object makes value() throw a JSON exception, which main()
// reports.
void drawShape(Canvas& canvas, const json& shape, float s, const std::string& where) {
    std::string type = shape.value("type", "");
    // Line widths are in description units too: the default of 1 becomes 2 pixels at scale 2.
    float lineWidth = shape.value("lineWidth", 1.0f) * s;
    Canvas::Distance d;
    float minX = 0, minY = 0, maxX = float(canvas.width()), maxY = float(canvas.height());
    if (type == "rect" || type == "roundRect" || type == "ellipse") {
        auto r = numbers(shape.value("rect", json()), 4, where, "rect");
        for (float& v : r) v *= s;
        minX = r[0], minY = r[1], maxX = r[0] + r[2], maxY = r[1] + r[3];
        if (type == "ellipse") {
            // The distance function works from centre and half-axes: rect [10, 20, 40, 30] gives
            // centre (30, 35) and radii 20 and 15. `r` is captured by value because it goes out of
            // scope before the canvas calls `d`.
            d = [r](float x, float y) { return ellipseDistance(x, y, r[0] + r[2] / 2, r[1] + r[3] / 2, r[2] / 2, r[3] / 2); };
        } else {
            // A "radius" on a plain "rect" is ignored; only "roundRect" reads it.
            float radius = type == "roundRect" ? shape.value("radius", 0.0f) * s : 0.0f;
            d = [r, radius](float x, float y) { return rectDistance(x, y, r[0], r[1], r[2], r[3], radius); };
        }
    } else if (type == "polygon") {
        std::vector<float> pts;
        const json& raw = shape.value("points", json());
        if (!raw.is_array()) throw Failure{where + ": \"points\" must be an array"};
        // Flat numbers and pairs end up in the same list, so [[0, 0], [10, 0], [5, 8]] and [0, 0,
        // 10, 0, 5, 8] describe the same triangle.
        for (const auto& p : raw) {
            if (p.is_array()) {
                auto xy = numbers(p, 2, where, "points");
                pts.push_back(xy[0] * s);
                pts.push_back(xy[1] * s);
            } else if (p.is_number()) {
                pts.push_back(p.get<float>() * s);
            } else {
                throw Failure{where + ": \"points\" must hold numbers or [x, y] pairs"};
            }
        }
        // Three points are six numbers. An odd count would leave an x without its y, and the loop
        // below reads pts[i + 1].
        if (pts.size() < 6 || pts.size() % 2) throw Failure{where + ": a polygon needs at least three points"};
        // Starting from the first point instead of the canvas edges lets the box shrink to the
        // polygon.
        minX = maxX = pts[0];
        minY = maxY = pts[1];
        for (std::size_t i = 0; i < pts.size(); i += 2) {
            minX = std::min(minX, pts[i]), maxX = std::max(maxX, pts[i]);
            minY = std::min(minY, pts[i + 1]), maxY = std::max(maxY, pts[i + 1]);
        }
        d = [pts](float x, float y) { return polygonDistance(x, y, pts); };
    } else if (type == "text") {
        std::string font = shape.value("font", "DejaVuSans.ttf");
        // A font given with any slash is taken as a path and left as it is.
        if (font.find('/') == std::string::npos) font = kFontDir + font;
        auto at = numbers(shape.value("at", json::array({0, 0})), 2, where, "at");
        std::string error;
        // Text without a "fill" is black, whereas the other shapes draw nothing unless "fill" or
        // "stroke" is present.
        Paint paint = paintOf(shape.value("fill", json("#000000")), s, where);
        if (!drawText(canvas, font, shape.value("size", 16.0f) * s, at[0] * s, at[1] * s, shape.value("text", ""), paint, error))
            throw Failure{where + ": " + error};
        return;
    } else {
        throw Failure{where + ": unknown shape type \"" + type + "\" (rect, roundRect, ellipse, polygon, text)"};
    }
    // The fill goes first so that the inner half of the outline lies on top of it. The contains()
    // tests are required: operator[] on a const JSON object must not be given an absent key.
    if (shape.contains("fill")) canvas.fill(d, paintOf(shape["fill"], s, where), minX, minY, maxX, maxY);
    if (shape.contains("stroke")) canvas.stroke(d, lineWidth, paintOf(shape["stroke"], s, where), minX, minY, maxX, maxY);
}

// Draws one image entry at one scale. Errors name the image by its index until the symbol is
// known, then by symbol.
platform::anim::WriterImage drawImage(const json& image, int scale, std::size_t index) {
    std::string where = "image " + std::to_string(index);
    if (!image.is_object() || !image.contains("symbol") || !image["symbol"].is_string())
        throw Failure{where + ": needs a \"symbol\" text"};
    platform::anim::WriterImage out;
    out.symbol = image["symbol"].get<std::string>();
    where = "image \"" + out.symbol + "\"";
    auto size = numbers(image.value("size", json()), 2, where, "size");
    // Written as a negated comparison, which would also refuse a NaN.
    if (!(size[0] > 0) || !(size[1] > 0)) throw Failure{where + ": \"size\" must be positive"};
    // Checked before the canvas takes its memory; the writer names the atlas limit.
    if (size[0] * float(scale) > 16384 || size[1] * float(scale) > 16384)
        throw Failure{where + ": \"size\" is larger than any atlas"};
    auto origin = numbers(image.value("origin", json::array({0, 0})), 2, where, "origin");
    // Rounded up so a fractional size keeps its last partial pixel: 10.5 gives 11 pixels at scale
    // 1 and 21 at scale 2. The origin below is scaled but not rounded.
    out.width = int(std::ceil(size[0] * scale));
    out.height = int(std::ceil(size[1] * scale));
    out.originX = origin[0] * scale;
    out.originY = origin[1] * scale;
    Canvas canvas(out.width, out.height);
    const json& draw = image.value("draw", json::array());
    if (!draw.is_array()) throw Failure{where + ": \"draw\" must be an array"};
    // Array order is paint order: later shapes are blended over earlier ones.
    for (std::size_t i = 0; i < draw.size(); ++i)
        drawShape(canvas, draw[i], float(scale), where + ", shape " + std::to_string(i));
    out.rgba = canvas.toRgba();
    return out;
}

// Reads the description, feeds images and then movies to the writer, builds the archive in memory,
// checks it, and only then opens the output. Faults in the description are thrown, not returned.
int run(const std::string& inputPath, const std::string& outputPath) {
    std::ifstream in(inputPath);
    if (!in) throw Failure{"cannot open \"" + inputPath + "\""};
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // line turns into a Failure naming the file.
    json desc = json::parse(in, nullptr, false);
    if (desc.is_discarded() || !desc.is_object()) throw Failure{"\"" + inputPath + "\" is not a JSON object"};

    platform::anim::LibraryWriter writer;
    writer.setFrameRate(desc.value("frameRate", 30.0));
    int atlasSize = desc.value("atlasSize", 2048), padding = desc.value("padding", 2);
    if (atlasSize < 1 || atlasSize > 16384) throw Failure{"\"atlasSize\" must be a whole number from 1 to 16384"};
    if (padding < 0) throw Failure{"\"padding\" must not be below 0"};
    writer.setAtlasMaxSize(atlasSize);
    writer.setAtlasPadding(padding);
    std::vector<int> scales = desc.value("scales", std::vector<int>{1});
    // Every name a keyframe may refer to: image symbols and movie ids. It is complete before the
    // keyframes are checked, so a movie may refer to one listed after it.
    std::set<std::string> symbols;
    const json& images = desc.value("images", json::array());
    // Each image is drawn afresh for each scale, not enlarged from a smaller one: three images
    // with "scales" [1, 2] make six drawImage() calls.
    for (int scale : scales) {
        if (scale < 1) throw Failure{"\"scales\" must hold whole numbers from 1"};
        for (std::size_t i = 0; i < images.size(); ++i) {
            auto img = drawImage(images[i], scale, i);
            // Must come before the move below, which may leave img.symbol empty.
            symbols.insert(img.symbol);
            writer.addImage(scale, std::move(img));
        }
    }
    for (const auto& movie : desc.value("movies", json::array())) {
        // A movie without a text "id" is only left out of the set; it is still passed to the
        // writer.
        if (movie.is_object() && movie.contains("id") && movie["id"].is_string()) symbols.insert(movie["id"].get<std::string>());
        writer.addMovie(movie);
    }

    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!writer.build(bytes, error)) throw Failure{error};
    // The written description must read back, and every keyframe must show a known symbol.
    platform::anim::LibraryData data;
    if (!platform::anim::parseLibraryData(writer.description().dump(), data, error)) throw Failure{error};
    for (const auto& m : data.movies)
        for (const auto& l : m.layers)
            for (const auto& k : l.keyframes)
                if (k.ref && !symbols.count(*k.ref))
                    throw Failure{"movie \"" + m.id + "\", layer \"" + l.name + "\": ref \"" + *k.ref + "\" names no symbol"};

    // Opening truncates an existing file, so it waits until the build and the checks have passed;
    // a faulty description leaves the previous output untouched.
    std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
    if (!out) throw Failure{"cannot write \"" + outputPath + "\""};
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    static const char* const kUsage = "usage: qf-libgen DESCRIPTION.json OUTPUT.zip\n";
    // Asked-for help is not an error: it goes to stdout with status 0.
    bool help = false;
    // Looks through all arguments before they are counted, so help is printed even when the paths
    // are absent.
    for (int i = 1; i < argc; ++i) help = help || std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h";
    if (help) {
        std::cout << kUsage
                  << "Writes the animation library that the JSON description draws (see tools/README.md).\n"
                     "Exit status: 0 done, 1 a fault in the description or the output, 2 bad usage.\n";
        return 0;
    }
    // The program name plus two paths.
    if (argc != 3) {
        std::cerr << kUsage;
        return 2;
    }
    // Failure carries this tool's own messages. The second handler takes library exceptions, such
    // as the JSON type error raised by "frameRate": "fast". Both fall through to status 1.
    try {
        return run(argv[1], argv[2]);
    } catch (const Failure& f) {
        std::cerr << "qf-libgen: " << argv[1] << ": " << f.reason << "\n";
    } catch (const std::exception& e) {
        std::cerr << "qf-libgen: " << argv[1] << ": " << e.what() << "\n";
    }
    return 1;
}
