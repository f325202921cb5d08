#include "platform/util/Heap.h"

#include <cstdlib>  // defines __GLIBC__ where it applies
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void Heap::trim() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void Heap::keepLargeBlocksApart() {
#if defined(__GLIBC__)
    // A fixed bound also stops the allocator from moving it (and the trim bound with it).
    mallopt(M_MMAP_THRESHOLD, int(kLargeBlockBytes));
#endif
}

}  // namespace platform
