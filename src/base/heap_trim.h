#pragma once

namespace orlune {

// Gives the memory the heap holds free back to the system (glibc's
// malloc_trim, over every thread's arena): after a large piece of work its
// freed buffers otherwise stay resident. Does nothing on other C libraries.
void returnFreedHeapToSystem();

}  // namespace orlune
