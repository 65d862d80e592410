#pragma once

namespace orlune {

// How far below the rest of the process a thread of background work runs.
enum class BackgroundPriority {
  // Behind what the user waits for, but never starved: the lowest CPU
  // priority but one (nice 10) and the best-effort I/O class at its lowest.
  low,
  // Only the time and the disk nothing else wants: the idle scheduling
  // policy (nice 19 besides) and the idle I/O class.
  idle,
};

// Lowers the calling thread, for good. Never fails: what the system refuses
// is left as it was.
void runThisThreadInTheBackground(BackgroundPriority priority = BackgroundPriority::idle);

}  // namespace orlune
