/*
 * Turns the command line into an AppOptions, or into a message and exit code when the program
 * should stop. parse starts from the caller's defaults and works through the arguments from left
 * to right, so a later single-valued option replaces an earlier one. The first error or help
 * request ends it at once, and nothing is printed here: the caller gets the text in the result.
 */
#include "platform/app/AppOptions.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <sstream>

namespace platform {
namespace {

// Accepts a whole decimal number only: trailing characters, a leading plus or blank, and values
// too large for a long all fail.
bool parseLong(const std::string& s, long& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// The whole text must be used up, but strtod also reads "nan" and "inf", so callers have to check
// the range themselves.
bool parseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size();
}

}  // namespace

std::string AppOptions::defaultSaveDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A variable that is set but empty counts as unset; without HOME the path starts at the
    // current folder.
    if (xdg && *xdg) return std::string(xdg) + "/Quenfell";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/Quenfell";
}

std::string AppOptions::helpText(const std::vector<std::string>& extraFlags) {
    std::ostringstream o;
    o << "Usage: quenfell [options]\n"
         "  --help                 show this text\n"
         "  --app-dir DIR          application folder (config, particles, fonts, locale)\n"
         "  --assets DIR           external asset folder (scenes, interface, sounds, videos)\n"
         "  --save-dir DIR         folder of the save files (default $XDG_DATA_HOME/Quenfell)\n"
         "  --lang CODE            interface language instead of the system's (en, ru, de, ko)\n"
         "  --window WxH           window size (default 1366x768)\n"
         "  --fullscreen           full-screen window\n"
         "Test harness:\n"
         "  --headless             no visible window (offscreen rendering)\n"
         "  --frames N             quit after N frames\n"
         "  --fixed-dt MS          every frame advances exactly MS milliseconds (real-time timers too)\n"
         "  --seed N               seed of the random sources, so runs with random effects repeat\n"
         "  --screenshot FILE[@N]  PNG of the stage after frame N (default: the last frame); repeatable\n"
         "  --input FILE           timed touches and keys (see docs/input-script.md)\n"
         "  --log FILE             also write the log to FILE\n";
    // An extra switch may carry its help after a blank: "demo-scene show the renderer's showcase".
    for (const auto& f : extraFlags) {
        // Without a blank, find gives npos and substr takes the whole entry as the name.
        auto blank = f.find(' ');
        std::string name = "--" + f.substr(0, blank);
        o << "  " << name;
        // Pads the name to 23 characters to line up with the texts above: "--demo-scene" has 12,
        // so 11 blanks follow. A longer name gets one blank.
        if (blank != std::string::npos) o << std::string(name.size() < 23 ? 23 - name.size() : 1, ' ') << f.substr(blank + 1);
        o << "\n";
    }
    return o.str();
}

AppOptionsResult AppOptions::parse(int argc, const char* const* argv, const AppOptions& defaults,
                                     const std::vector<std::string>& extraFlags) {
    AppOptions opt = defaults;
    // Arguments in the defaults are replaced, not added to; the program name in argv[0] is kept as
    // the first entry.
    opt.arguments.clear();
    for (int i = 0; i < argc; ++i) opt.arguments.emplace_back(argv[i]);

    // Leaves options empty, which tells the caller to exit, with code 2 to set an error apart from
    // help, which keeps code 0.
    auto fail = [](std::string msg) {
        AppOptionsResult r;
        r.exitCode = 2;
        r.message = "quenfell: " + msg + " (see --help)";
        return r;
    };

    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the value, whatever it looks like, and moves i past it so
        // that the loop does not read it as an option. False means the command line ended.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            AppOptionsResult r;
            r.message = helpText(extraFlags);
            return r;
        } else if (a == "--app-dir") {
            if (!value(opt.appDir) || opt.appDir.empty()) return fail("--app-dir needs a folder");
        } else if (a == "--assets") {
            if (!value(opt.assetsDir) || opt.assetsDir.empty()) return fail("--assets needs a folder");
        } else if (a == "--save-dir") {
            if (!value(opt.saveDir) || opt.saveDir.empty()) return fail("--save-dir needs a folder");
        } else if (a == "--lang") {
            if (!value(v) || v.empty()) return fail("--lang needs a language code");
            opt.lang = v;
        } else if (a == "--window") {
            if (!value(v)) return fail("--window needs WxH");
            auto x = v.find('x');
            long w = 0, h = 0;
            // "1366x768" splits at index 4 into 1366 and 768. A second x, as in "800x600x2", fails
            // because parseLong rejects "600x2". The limits are checked while the values are still
            // long, so the casts to int below lose nothing.
            if (x == std::string::npos || !parseLong(v.substr(0, x), w) || !parseLong(v.substr(x + 1), h) ||
                w < 64 || h < 64 || w > 16384 || h > 16384)
                return fail("bad --window value '" + v + "', expected WxH such as 1366x768");
            opt.windowWidth = int(w);
            opt.windowHeight = int(h);
        } else if (a == "--fullscreen") {
            opt.fullscreen = true;
        } else if (a == "--headless") {
            opt.headless = true;
        } else if (a == "--frames") {
            long n = 0;
            if (!value(v) || !parseLong(v, n) || n < 1) return fail("--frames needs a whole number above 0");
            opt.frames = n;
        } else if (a == "--fixed-dt") {
            double ms = 0;
            // The negated test also catches NaN, and the upper limit catches infinity.
            if (!value(v) || !parseDouble(v, ms) || !(ms > 0) || ms > 10000)
                return fail("--fixed-dt needs milliseconds above 0");
            opt.fixedDtMs = ms;
        } else if (a == "--seed") {
            long n = 0;
            // Negative values are refused before the cast, which would wrap them to huge seeds.
            if (!value(v) || !parseLong(v, n) || n < 0) return fail("--seed needs a whole number from 0");
            opt.seed = (unsigned long long)n;
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot needs FILE or FILE@FRAME");
            ScreenshotRequest req;
            auto at = v.rfind('@');
            long f = 0;
            if (at != std::string::npos && parseLong(v.substr(at + 1), f)) {
                // A negative frame must not get through, since -1 already means the last frame.
                if (f < 0) return fail("bad frame in --screenshot '" + v + "'");
                req.file = v.substr(0, at);
                req.frame = f;
            } else {
                req.file = v;
            }
            // Catches a value such as "@5", which has a frame but no file.
            if (req.file.empty()) return fail("--screenshot needs a file name");
            opt.screenshots.push_back(req);
        } else if (a == "--input") {
            if (!value(opt.inputFile) || opt.inputFile.empty()) return fail("--input needs a file");
        } else if (a == "--log") {
            if (!value(opt.logFile) || opt.logFile.empty()) return fail("--log needs a file");
        } else if (a.rfind("--", 0) == 0 &&
                   std::any_of(extraFlags.begin(), extraFlags.end(), [&](const std::string& f) {
                       // Compares only the part before the help text. The prefix test comes first,
                       // so substr(2) has at least two characters to skip.
                       return f.substr(0, f.find(' ')) == a.substr(2);
                   })) {
            // Stored without the dashes, and once for each time it is given.
            opt.extraOptions.push_back(a.substr(2));
        } else {
            // Plain words without dashes end here too, as there are no positional arguments.
            return fail("unknown option '" + a + "'");
        }
    }
    AppOptionsResult r;
    r.options = std::move(opt);
    return r;
}

}  // namespace platform
