/*
 * Answers questions about the device through SDL and the environment, copying whatever SDL
 * allocates into standard strings before freeing it.
 */
#include "platform/app/DeviceInfo.h"

#include <SDL.h>

#include <cstdlib>

namespace platform {

std::string DeviceInfo::platformName() { return SDL_GetPlatform(); }

void DeviceInfo::keepAwake() { SDL_DisableScreenSaver(); }

void DeviceInfo::allowSleep() { SDL_EnableScreenSaver(); }

bool DeviceInfo::openUrl(const std::string& address) { return SDL_OpenURL(address.c_str()) == 0; }

std::string DeviceInfo::programFolder() {
    std::string out;
    // SDL hands over ownership of this buffer, so it is copied and then freed; null leaves the
    // result empty.
    if (char* base = SDL_GetBasePath()) {
        out = base;
        SDL_free(base);
    }
    return out;
}

std::string DeviceInfo::homeFolder() {
    const char* home = std::getenv("HOME");
    // Building a std::string from the null of an unset variable would be undefined.
    return home ? home : "";
}

std::vector<std::string> DeviceInfo::preferredLanguages() {
    std::vector<std::string> out;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // An entry with a null language ends the array.
        for (SDL_Locale* l = locales; l->language; ++l)
            out.push_back(std::string(l->language) + (l->country ? std::string("-") + l->country : std::string()));
        SDL_free(locales);
    }
    return out;
}

std::string DeviceInfo::runtimeVersion() {
    SDL_version v;
    SDL_GetVersion(&v);
    return "SDL " + std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
}

}  // namespace platform
