/*
 * Adjusts glibc's allocator; with another C library both functions are empty.
 */
#include "platform/freed_memory.h"

#include <cstdlib>  // defines __GLIBC__ where it is glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void tuneAllocator() {
#if defined(__GLIBC__)
    // 4 << 20 is 4 MiB; setting it also stops glibc from moving the threshold by itself.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_ARENA_MAX, 4);
#endif
}
