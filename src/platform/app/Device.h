#pragma once
// Facts about the device and the few switches of it the game uses.
#include <string>

namespace platform {

class Device {
public:
    Device() = delete;

    // "Windows", "Linux", "Mac OS X", "iOS", "Android", ...
    static std::string platformName();
    // The screen neither dims nor sleeps while the game runs.
    static void keepAwake();
    // The system's normal idle mode again.
    static void allowSleep();
};

}  // namespace platform
