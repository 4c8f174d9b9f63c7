#include "BigBlocks.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void MapBigBlocks() {
#if defined(__GLIBC__)
    // glibc starts at this threshold but raises it (up to 32 MiB) once big blocks are freed,
    // after which a growing block is copied; fixed here, realloc moves it with mremap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}
