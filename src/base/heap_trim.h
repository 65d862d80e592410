#pragma once

#include <cstddef>

namespace orlune {

// Gives the memory the heap holds free back to the system (glibc's
// malloc_trim, over every thread's arena): after a large piece of work its
// freed buffers otherwise stay resident. Does nothing on other C libraries.
void returnFreedHeapToSystem();

// Lets at most `arenas` malloc arenas serve the process's threads (glibc's
// M_ARENA_MAX; by default up to eight per core). Each background thread
// otherwise allocates from an arena of its own, and what one pass frees
// there stays resident beside the others' between passes. Call before any
// thread starts. Does nothing on other C libraries.
void limitHeapArenas(int arenas);

// Serves every allocation of at least `bytes` from a mapping of its own,
// given back to the system when freed (glibc's M_MMAP_THRESHOLD, which also
// stops glibc from raising the threshold after such a block is freed). A
// whole-history read's large buffers otherwise come from the heap once the
// first of them is freed, and leave holes in it that stay resident between
// reads. Call before any thread starts. Does nothing on other C libraries.
void mapLargeAllocations(std::size_t bytes);

}  // namespace orlune
