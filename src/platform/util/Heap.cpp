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

}  // namespace platform
