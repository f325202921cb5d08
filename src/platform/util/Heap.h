#pragma once
// The process heap. Freed blocks stay with the allocator, which hands pages back to
// the system only now and then; a big unload (a scene's or a game's art, which the
// software renderer also keeps in process memory) leaves tens of megabytes resident
// that nothing uses. trim() returns the free pages at once; trimSoon() a few frames
// later, out of the frame that builds the next screen (see TrimSchedule).
namespace platform {

class Heap {
public:
    Heap() = delete;

    // Frames between the last trimSoon() and its trim: past the first frames of a screen.
    static constexpr int TRIM_FRAMES_LATER = 10;

    // Gives the heap's unused pages back to the system; nothing where the allocator
    // offers no such request.
    static void trim();
    // Asks for a trim at the end of a later frame; requests meanwhile join it.
    static void trimSoon();
    // Called by the frame loop once every frame has ended; true when it trimmed.
    static bool frameEnded();
    static bool trimPending();
};

}  // namespace platform
