/*
 * Passes the platform name and the screen saver switch straight through to SDL.
 */
#include "platform/app/Device.h"

#include <SDL.h>

namespace platform {

std::string Device::platformName() { return SDL_GetPlatform(); }

void Device::keepAwake() { SDL_DisableScreenSaver(); }

void Device::allowSleep() { SDL_EnableScreenSaver(); }

}  // namespace platform
