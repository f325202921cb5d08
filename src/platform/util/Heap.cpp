#include "platform/util/Heap.h"

#include <cstdlib>  // defines __GLIBC__ where it applies
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/util/TrimSchedule.h"

namespace platform {

namespace {

// Requests come from the main thread only, as do the frames that count them down.
TrimSchedule& schedule() {
    static TrimSchedule s(Heap::TRIM_FRAMES_LATER);
    return s;
}

}  // namespace

void Heap::trim() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void Heap::trimSoon() { schedule().request(); }

bool Heap::frameEnded() {
    if (!schedule().frameEnded()) return false;
    trim();
    return true;
}

bool Heap::trimPending() { return schedule().pending(); }

}  // namespace platform
