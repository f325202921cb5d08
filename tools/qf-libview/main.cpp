// qf-libview: loads a library, creates a symbol, runs a script of play controls and
// clock ticks and prints one JSON line per step (see tools/README.md).
//   qf-libview LIBRARY.zip SYMBOL [--scale S] [--script FILE | --steps "cmd; cmd; ..."] [--png DIR]
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

#include "LibviewRender.h"
#include "platform/anim/Library.h"
#include "platform/anim/Movie.h"
#include "platform/assets/AssetStore.h"
#include "platform/display/Image.h"

using nlohmann::json;
using namespace platform;
using platform::anim::Movie;

namespace {

// Keeps four decimals so tiny floating-point noise does not show in the output: 0.123456 becomes
// 1235 / 10000 = 0.1235. A value such as -0.00001 rounds to negative zero, which compares equal to
// 0 and is replaced by plain 0.0.
double rounded(double v) {
    double r = std::round(v * 10000.0) / 10000.0;
    return r == 0 ? 0.0 : r;  // no "-0"
}

// Describes an object and, by recursion, everything below it. nlohmann's json keeps object members
// sorted by key, so the order of the assignments here does not affect the printed line.
json nodeOf(const DisplayObject& d) {
    json n;
    n["name"] = d.name();
    const auto* movie = dynamic_cast<const Movie*>(&d);
    // Movie is tested first, and "container" is the fallback: any object that is neither a Movie
    // nor an Image gets that type, whether or not it has children.
    n["type"] = movie ? "movie" : dynamic_cast<const Image*>(&d) ? "image" : "container";
    n["visible"] = d.visible();
    n["x"] = rounded(d.x());
    n["y"] = rounded(d.y());
    n["scaleX"] = rounded(d.scaleX());
    n["scaleY"] = rounded(d.scaleY());
    n["skewX"] = rounded(d.skewX());
    n["skewY"] = rounded(d.skewY());
    n["pivotX"] = rounded(d.pivotX());
    n["pivotY"] = rounded(d.pivotY());
    n["alpha"] = rounded(d.alpha());
    if (movie) {
        n["frame"] = movie->currentFrame();
        n["frames"] = movie->numFrames();
        n["playing"] = movie->isPlaying();
    }
    // A container without children still gets an empty "children" array; objects that are not
    // containers have no such member.
    if (const auto* c = dynamic_cast<const DisplayObjectContainer*>(&d)) {
        json kids = json::array();
        for (const auto& child : c->children()) kids.push_back(nodeOf(*child));
        n["children"] = kids;
    }
    return n;
}

// The reverse of positionLabel(): notices show the two special labels in the same @first and @last
// form that steps accept.
std::string labelText(const std::string& l) {
    if (l == Movie::FIRST_FRAME_LABEL) return "@first";
    if (l == Movie::LAST_FRAME_LABEL) return "@last";
    return l;
}

// Every movie of the tree, with a path of names from the root ("mc/layer/...").
void collectMovies(DisplayObject& d, const std::string& path, std::vector<std::pair<Movie*, std::string>>& out) {
    if (auto* m = dynamic_cast<Movie*>(&d)) out.emplace_back(m, path);
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(&d))
        for (std::size_t i = 0; i < c->children().size(); ++i) {
            auto& child = c->children()[i];
            std::string name = child->name();
            // Unnamed children are told apart by their position, counted from 0 among all
            // siblings: an unnamed third child of "mc" gets the path "mc/#2".
            if (name.empty()) name.append("#").append(std::to_string(i));
            collectMovies(*child, path + "/" + name, out);
        }
}

// Only plain digits count as a frame. "-1", "+3" and "1.5" are therefore taken as labels, and a
// label made only of digits cannot be reached by name.
bool isFrameNumber(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// Turns the script's spelling into the label constants of Movie; other text passes through
// unchanged.
std::string positionLabel(const std::string& s) {
    if (s == "@first") return Movie::FIRST_FRAME_LABEL;
    if (s == "@last") return Movie::LAST_FRAME_LABEL;
    return s;
}

// Runs one command; throws on a bad command or a runtime error.
void runCommand(const std::string& line, Movie* movie) {
    std::istringstream in(line);
    std::string cmd, arg;
    in >> cmd;
    // The argument is the whole rest of the line, so labels may contain spaces: "goto walk start"
    // gives "goto" and "walk start". With nothing after the command it stays empty, which the
    // commands that need an argument check for.
    std::getline(in >> std::ws, arg);
    // `movie` is null when the symbol is an image or a plain container. "tick" and "show" are
    // accepted even then; the other commands call this first.
    auto needMovie = [&] {
        if (!movie) throw std::invalid_argument("the symbol is not a movie");
    };
    // Shared by the goto commands and "stopAt": checks the argument once, then calls the first
    // callback with a frame number or the second with a label. Each caller passes two lambdas so
    // that the int and the string overload are both reachable.
    auto position = [&](auto withFrame, auto withLabel) {
        needMovie();
        if (arg.empty()) throw std::invalid_argument("\"" + cmd + "\" needs a frame or a label");
        if (isFrameNumber(arg)) {
            // Digits beyond any frame are out of range, not an overflow.
            long frame = arg.size() > 9 ? -1 : std::atol(arg.c_str());
            if (frame < 0) throw std::out_of_range("frame " + arg + " is beyond any movie");
            // At most nine digits get this far, so the value is no more than 999999999 and fits an
            // int.
            withFrame(int(frame));
        }
        else
            withLabel(positionLabel(arg));
    };
    if (cmd == "tick") {
        char* end = nullptr;
        double dt = std::strtod(arg.c_str(), &end);
        // strtod() must have used the whole argument: "0.5s" stops at the 's' and is refused.
        // Empty text needs its own test, because there the end pointer already stands on the
        // terminator.
        if (arg.empty() || *end) throw std::invalid_argument("\"tick\" needs seconds");
        // For a symbol that is not a movie the tick does nothing, and its step is still printed.
        if (movie) movie->advanceTime(dt);
    } else if (cmd == "play") {
        needMovie();
        movie->play();
    } else if (cmd == "stop") {
        needMovie();
        movie->stop();
    } else if (cmd == "next") {
        needMovie();
        movie->nextFrame();
    } else if (cmd == "prev") {
        needMovie();
        movie->prevFrame();
    } else if (cmd == "goto") {
        position([&](int f) { movie->goTo(f); }, [&](const std::string& l) { movie->goTo(l); });
    } else if (cmd == "gotoAndStop") {
        position([&](int f) { movie->goToAndStop(f); }, [&](const std::string& l) { movie->goToAndStop(l); });
    } else if (cmd == "gotoAndPlay") {
        position([&](int f) { movie->goToAndPlay(f); }, [&](const std::string& l) { movie->goToAndPlay(l); });
    } else if (cmd == "stopAt") {
        position([&](int f) { movie->setStopFrame(f); }, [&](const std::string& l) { movie->setStopFrame(l); });
    } else if (cmd == "rate") {
        needMovie();
        char* end = nullptr;
        double fps = std::strtod(arg.c_str(), &end);
        if (arg.empty() || *end) throw std::invalid_argument("\"rate\" needs frames per second");
        movie->setFrameRate(fps);
    } else if (cmd == "show") {
    } else {
        // "show" has an empty branch above just so it does not end up here; its effect is the line
        // main() prints after each step.
        throw std::invalid_argument("unknown command \"" + cmd + "\"");
    }
}

// Splits on ';' for --steps and on newline for --script, dropping blank items and comments. "tick
// 0.5; ; # note; stop" gives two steps, "tick 0.5" and "stop". Trimming '\r' lets scripts with
// Windows line ends work.
std::vector<std::string> splitSteps(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, sep)) {
        auto a = item.find_first_not_of(" \t\r");
        if (a == std::string::npos) continue;
        auto b = item.find_last_not_of(" \t\r");
        // Both ends are inclusive, hence the + 1: in "  play " a is 2 and b is 5, which gives four
        // characters.
        item = item.substr(a, b - a + 1);
        // Tested after trimming, so indented comments are dropped too. A '#' further along belongs
        // to the step.
        if (item[0] == '#') continue;
        out.push_back(item);
    }
    return out;
}

const char* const kUsage =
    "usage: qf-libview LIBRARY.zip SYMBOL [--scale S] [--script FILE | --steps \"cmd; cmd\"] [--png DIR]\n";

// Bad usage goes to stderr, so stdout carries nothing but JSON lines or requested help.
int usage() {
    std::cerr << kUsage;
    return 2;
}

int help() {
    std::cout << kUsage
              << "Creates SYMBOL from the library and runs the steps, printing one JSON line per step.\n"
                 "Steps: tick SECONDS, play, stop, goto F, gotoAndStop F, gotoAndPlay F, stopAt F,\n"
                 "       next, prev, rate FPS, show. F is a frame number or a label (@first, @last).\n"
                 "--png DIR also draws each step to DIR/step-NNN.png (needs OpenGL 3.3).\n"
                 "Exit status: 0 done, 1 the library, symbol, script or drawing failed, 2 bad usage.\n";
    return 0;
}

}  // namespace

// Loads the library, creates the symbol, attaches listeners to its movies, then alternates between
// running a step and printing the state. Everything that can stop the run is set up before the
// first line is printed.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") return help();
    if (argc < 3) return usage();
    std::string libraryPath = argv[1], symbol = argv[2], pngDir;
    float scale = 1;
    std::vector<std::string> steps;
    for (int i = 3; i < argc; ++i) {
        std::string a = argv[i];
        // Each option takes exactly one value, so a last argument standing alone is bad usage
        // whatever it says.
        if (i + 1 >= argc) return usage();
        std::string v = argv[++i];
        if (a == "--scale") {
            scale = std::strtof(v.c_str(), nullptr);
        } else if (a == "--steps") {
            // Assigned, not appended: when --steps and --script are both given, or one is
            // repeated, the last one replaces the earlier steps.
            steps = splitSteps(v, ';');
        } else if (a == "--script") {
            AssetStore::Bytes bytes;
            std::string why;
            if (!AssetStore::readFile(v, bytes, why)) {
                std::cerr << "qf-libview: cannot open script \"" << v << "\": " << why << "\n";
                return 1;
            }
            steps = splitSteps(std::string(bytes.begin(), bytes.end()), '\n');
        } else if (a == "--png") {
            pngDir = v;
        } else {
            return usage();
        }
    }

    std::string error;
    auto library = anim::Library::loadNow(libraryPath, scale, error);
    if (!library) {
        std::cerr << "qf-libview: " << error << "\n";
        return 1;
    }
    std::shared_ptr<DisplayObject> root;
    try {
        root = library->createDisplay(symbol);
    } catch (const std::exception& e) {
        std::cerr << "qf-libview: " << e.what() << "\n";
        return 1;
    }
    // A borrowed pointer into `root`, which must stay alive while steps run. Null is allowed;
    // runCommand() deals with it.
    auto* movie = dynamic_cast<Movie*>(root.get());

    // Stays null without --png, and emit() uses that to skip drawing, so no OpenGL context is
    // needed for plain output.
    std::unique_ptr<qflibview::StepPictures> pictures;
    if (!pngDir.empty()) {
        std::error_code ec;
        // The error_code overload reports failure through `ec` instead of throwing; a directory
        // that already exists is not an error.
        std::filesystem::create_directories(pngDir, ec);
        if (ec) {
            std::cerr << "qf-libview: cannot make \"" << pngDir << "\": " << ec.message() << "\n";
            return 1;
        }
        pictures = std::make_unique<qflibview::StepPictures>();
        if (!pictures->open(error)) {
            std::cerr << "qf-libview: " << error << "\n";
            return 1;
        }
    }

    // Filled by the listeners below while a command runs, and emptied by emit() after each line,
    // so a notice belongs to the step during which it was raised.
    json notices = json::array();
    std::vector<std::pair<Movie*, std::string>> movies;
    // Done once, before the first step: only movies in the tree at this point get listeners.
    collectMovies(*root, root->name(), movies);
    for (auto& [m, path] : movies) {
        // A named copy, because a lambda cannot capture a structured binding before C++20.
        std::string p = path;
        m->addEventListener(Movie::LABEL_PASSED, [&notices, p](Event& e) {
            // The event's payload must be exactly a std::string; any_cast throws std::bad_any_cast
            // for another type.
            notices.push_back({{"movie", p}, {"label", labelText(std::any_cast<std::string>(e.data()))}});
        });
        m->addEventListener(Movie::LAST_FRAME, [&notices, p](Event&) { notices.push_back({{"movie", p}, {"lastFrame", true}}); });
    }

    auto emit = [&](int step, const std::string& command, const std::string& failure) {
        json line;
        line["step"] = step;
        line["command"] = command;
        if (!failure.empty()) line["error"] = failure;
        line["notices"] = notices;
        line["tree"] = nodeOf(*root);
        std::cout << line.dump() << "\n";
        // Cleared only after the line holding the notices has been printed.
        notices = json::array();
        if (pictures) {
            char name[32];
            // Padded to three digits, so files sort in step order up to 999: step 7 is
            // "step-007.png", step 1000 is "step-1000.png". Even the longest int fits the 32
            // characters.
            std::snprintf(name, sizeof name, "step-%03d.png", step);
            if (!pictures->write(*root, (std::filesystem::path(pngDir) / name).string(), error))
                std::cerr << "qf-libview: " << error << "\n";
        }
    };
    // Step 0 records the symbol as created, before any command touches it.
    emit(0, "create " + symbol, "");
    for (std::size_t i = 0; i < steps.size(); ++i) {
        std::string failure;
        // A failing command becomes the "error" member of its own step, printed with the tree as
        // the command left it, and the following steps still run.
        try {
            runCommand(steps[i], movie);
        } catch (const std::exception& e) {
            failure = e.what();
        }
        // Script steps count from 1, since 0 is the creation.
        emit(int(i + 1), steps[i], failure);
    }
    return 0;
}
