#pragma once
// Facts about the device the program runs on, and the one switch of it the game uses.
#include <string>
#include <vector>

namespace platform {

class DeviceInfo {
public:
    // "Linux", "Windows", "Mac OS X", "iOS", "Android", ...
    static std::string platformName();
    // The folder that holds the program, ending with a separator ("" when unknown).
    static std::string programFolder();
    // The user's home folder ("" when unknown).
    static std::string homeFolder();
    // The preferred languages, most wanted first ("de-DE", "en-US").
    static std::vector<std::string> preferredLanguages();
    // The display runtime's name and version, e.g. "SDL 2.26.5".
    static std::string runtimeVersion();
    // The screen neither dims nor sleeps while the program runs.
    static void keepAwake();
    // The system's normal idle mode again.
    static void allowSleep();
    // Hands a web or store address to the system, which opens it in its own program;
    // false when it cannot.
    static bool openUrl(const std::string& address);

    DeviceInfo() = delete;
};

}  // namespace platform
