#pragma once
// Command-line options of the program shell.
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ScreenshotRequest {
    std::string file;
    // Frame index (0-based) after whose drawing the picture is taken; -1 = the last frame.
    long frame = -1;
};

struct AppOptions {
    std::string appDir;
    std::string assetsDir;
    std::string saveDir;
    std::optional<std::string> lang;
    int windowWidth = 1366;
    int windowHeight = 768;
    bool fullscreen = false;
    bool headless = false;
    long frames = -1;        // quit after this many frames; -1 = run until closed
    double fixedDtMs = 0;    // 0 = real time
    std::optional<unsigned long long> seed;  // the random sources' seed; none = from the system
    std::vector<ScreenshotRequest> screenshots;
    std::string inputFile;
    std::string logFile;
    std::vector<std::string> extraOptions;  // options a later layer declared (see parse)
    std::vector<std::string> arguments;     // the whole command line, for the launch log line

    // Defaults are the folders of the build tree. `extraFlags` are further
    // "--name" switches without a value that the caller accepts, each written
    // "name help text" (e.g. a demo scene).
    static struct AppOptionsResult parse(int argc, const char* const* argv, const AppOptions& defaults,
                        const std::vector<std::string>& extraFlags = {});
    static std::string helpText(const std::vector<std::string>& extraFlags = {});
    // $XDG_DATA_HOME/Quenfell, else ~/.local/share/Quenfell.
    static std::string defaultSaveDir();
};

struct AppOptionsResult {
    std::optional<AppOptions> options;  // empty when the program should exit
    int exitCode = 0;                   // used when options is empty
    std::string message;                // help text or the error
};

}  // namespace platform
