#pragma once

#include <cstdint>

namespace orlune {

// The bounds the app gives a helper program of its own on its command line:
// "--parent=<pid>", "--cpu-seconds=<n>", "--address-space=<bytes>"; 0 (or
// an argument missing or not a whole number) means none.
struct HelperProcessBounds {
  long parent = 0;
  std::uint64_t cpuSeconds = 0;
  std::uint64_t addressSpace = 0;
  bool operator==(const HelperProcessBounds&) const = default;
};

HelperProcessBounds helperProcessBounds(int argc, char** argv);

// Applied first thing in the helper: it is killed with the thread that
// started it and ends at once when that parent is already gone; it closes
// every inherited descriptor but the standard three, writes no core file
// (nor any file at all when `noFileWrites`), and takes the CPU and
// address-space limits.
void applyHelperProcessBounds(const HelperProcessBounds& bounds, bool noFileWrites);

}  // namespace orlune
