#pragma once
// Puts freshly decoded pictures on the GPU from the background thread that decoded
// them, through a second GL context that shares its objects with the window's. A
// screen that loads behind the loading screen then finds its atlases on the GPU in the
// frame that first draws them, instead of copying megabytes into the driver inside that
// frame. Without such a context (a driver that refuses one, a program without a window)
// a picture goes up at its first draw, as it always could.
#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Window;

namespace platform {

class Texture;

class TextureUploader {
public:
    // The shell's side: `context` shares its objects with `drawing`, the context the
    // shell draws with, and is current on no thread; `window` is one it may be made
    // current with (not the drawing one: two threads may not use one surface).
    static bool attach(void* drawing, SDL_Window* window, void* context);
    // Takes the context back, waiting for an upload under way.
    static void detach(void* context);

    // The context current on this thread: a load started here names it, so that its
    // pictures go up where they will be drawn. Null without one.
    static void* currentDrawingContext();
    // Whether `drawing` has a loading context lent.
    static bool available(void* drawing);

    // From a background job, never from the thread that draws: every root of `textures`
    // that holds pixels and has no GPU copy yet is copied to the GPU completely, for the
    // objects of `drawing`, and its pixels are dropped. Nothing when `drawing` has no
    // loading context. Nobody else may use the textures meanwhile. Returns how many went up.
    static int upload(void* drawing, const std::vector<std::shared_ptr<Texture>>& textures);

    // The GPU copy of a root texture from its pixels, made in the context current on this
    // thread (the painter's path at first draw too); the pixels are dropped. 0 when the
    // texture holds no picture.
    static std::uint32_t createGpuCopy(Texture& root);
};

}  // namespace platform
