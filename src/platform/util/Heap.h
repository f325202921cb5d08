#pragma once
// The process heap. Freed blocks stay with the allocator, which hands pages back to
// the system only now and then; a big unload (a scene's or a game's art, which the
// software renderer also keeps in process memory) leaves tens of megabytes resident
// that nothing uses. trim() returns the free pages at once.
namespace platform {

class Heap {
public:
    Heap() = delete;

    // Gives the heap's unused pages back to the system; nothing where the allocator
    // offers no such request.
    static void trim();
};

}  // namespace platform
