#include "platform/Memory.h"

#include <cstdlib>  // defines __GLIBC__ under glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zestrons {

// By default glibc raises its mapping threshold to the size of each mapped block that is
// freed, so that later blocks of that size come from the heap instead. A freed music track or
// loader buffer then leaves a hole between the driver's small long-lived blocks, and the heap
// keeps the hole's pages: over a ten-minute game resident memory crept up by some 15 MB.
// Setting the mapping threshold fixes it at its default: blocks of 128 KB and more are mapped
// when the heap has no room for them. That also fixes the trim threshold, at 128 KB, and the
// heap would then give back the renderer's frame memory at the end of every frame and fault
// it in again at the next (some 30,000 page faults a second, and lost frames); up to 32 MB of
// free space at the top is kept instead.
void KeepLargeBlocksOffHeap() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
#endif
}

}  // namespace zestrons
