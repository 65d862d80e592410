#include "base/thread_priority.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orlune {
namespace {

// From the kernel's ioprio interface (linux/ioprio.h, not installed by
// every distribution's headers).
constexpr int kIoprioWhoProcess = 1;
constexpr int kIoprioClassBestEffort = 2;
constexpr int kIoprioClassIdle = 3;
constexpr int kIoprioClassShift = 13;
constexpr int kIoprioLowestLevel = 7;

}  // namespace

void runThisThreadInTheBackground(BackgroundPriority priority) {
  const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
  const bool idle = priority == BackgroundPriority::idle;
  (void)::setpriority(PRIO_PROCESS, thread, idle ? 19 : 10);
  const int ioPriority = idle ? kIoprioClassIdle << kIoprioClassShift
                              : (kIoprioClassBestEffort << kIoprioClassShift) | kIoprioLowestLevel;
  (void)::syscall(SYS_ioprio_set, kIoprioWhoProcess, static_cast<int>(thread), ioPriority);
  if (idle) {
    // Below every ordinary thread: the scheduler counts a processor that
    // runs only such a thread as free, and places a thread that wakes
    // there, where at nice 19 it would wait for a busier processor.
    const sched_param none{};
    (void)::sched_setscheduler(static_cast<pid_t>(thread), SCHED_IDLE, &none);
  }
}

}  // namespace orlune
