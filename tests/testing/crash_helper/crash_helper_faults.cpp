#include "crash_helper_faults.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <stdexcept>

extern "C" {

__attribute__((noinline)) void crashHelperWriteThroughNull() {
  volatile int* nowhere = nullptr;
  *nowhere = 42;
}

// A page of a file that is cut to nothing after it was mapped: reading it
// raises SIGBUS.
__attribute__((noinline)) void crashHelperReadTruncatedMapping(const char* path) {
  const int fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC, 0600);
  if (fd < 0 || ::ftruncate(fd, 4096) != 0) return;
  auto* page = static_cast<volatile char*>(::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0));
  if (page == MAP_FAILED || ::ftruncate(fd, 0) != 0) return;
  [[maybe_unused]] const char byte = page[0];
}

__attribute__((noinline)) void crashHelperThrow(const char* message) { throw std::runtime_error(message); }

// Runs off the stack: the flag is never cleared.
volatile bool crashHelperKeepsRecursing = true;

__attribute__((noinline)) void crashHelperRecurse(int depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  if (crashHelperKeepsRecursing) crashHelperRecurse(depth + 1);
  frame[1] = frame[0];
}
}
