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
    // Takes the context back, waiting for a batch under way.
    static void detach(void* context);

    // The context current on this thread: a load started here names it, so that its
    // pictures go up where they will be drawn. Null without one.
    static void* currentDrawingContext();
    // Whether `drawing` has a loading context lent.
    static bool available(void* drawing);

    struct Loan;  // a context lent, known to the implementation only

    // The uploads of one background job, never on the thread that draws. The loading
    // context is current on this thread from the first picture that goes up until the
    // batch ends, so a job pays for taking it once; a second batch for the same window
    // waits for the first to end. Nothing goes up when `drawing` has no loading context.
    class Batch {
    public:
        explicit Batch(void* drawing);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

        // Every root of `textures` that holds pixels and has no GPU copy yet goes up and
        // drops its pixels. Nobody else may use the textures meanwhile. How many went up.
        int add(const std::vector<std::shared_ptr<Texture>>& textures);
        // What went up so far is complete for the drawing context: call before handing
        // the textures over.
        void finish();

    private:
        Loan* loan_ = nullptr;
        bool current_ = false;
        bool unfinished_ = false;
    };

    // A batch of one call.
    static int upload(void* drawing, const std::vector<std::shared_ptr<Texture>>& textures);

    // The GPU copy of a root texture from its pixels, made in the context current on this
    // thread (the painter's path at first draw too) and kept under `owner`'s textures
    // (null: the current context's); the pixels are dropped. `stripRows` above 0 copies
    // that many rows at a time, so that the driver's lock on the shared textures is never
    // held for a whole big picture. 0 when the texture holds no picture.
    static std::uint32_t createGpuCopy(Texture& root, void* owner = nullptr, int stripRows = 0);};

}  // namespace platform
