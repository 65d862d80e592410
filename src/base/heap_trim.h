#pragma once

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

}  // namespace orlune
