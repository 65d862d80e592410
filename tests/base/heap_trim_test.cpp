#include "base/heap_trim.h"

#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orlune {
namespace {

// The address sanitizer serves every allocation itself: glibc's mappings
// are seen only without it.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// Keeps the allocations below from being folded away.
void* volatile heapTrimSink = nullptr;

std::size_t mappedBlocks() { return mallinfo2().hblks; }

// Without a fixed threshold, freeing a mapped block of 1 MiB raises glibc's
// threshold to 1 MiB, and the next blocks below it come from the heap.
TEST(HeapTrimTest, LargeBlocksStayMappedAfterALargerOneIsFreed) {
  mapLargeAllocations(256 * 1024);
  heapTrimSink = std::malloc(1024 * 1024);
  std::free(heapTrimSink);
  const std::size_t before = mappedBlocks();
  heapTrimSink = std::malloc(512 * 1024);
  EXPECT_EQ(mappedBlocks(), before + 1);
  void* const large = heapTrimSink;
  heapTrimSink = std::malloc(64 * 1024);  // below the threshold: from the heap
  EXPECT_EQ(mappedBlocks(), before + 1);
  std::free(heapTrimSink);
  std::free(large);
  EXPECT_EQ(mappedBlocks(), before);
}
#endif

}  // namespace
}  // namespace orlune
