#include "base/thread_priority.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

namespace orlune {
namespace {

struct Lowered {
  int policy = -1;
  int nice = 0;
};

// What a thread of its own is left at, the test's own thread untouched.
Lowered lowerAThread(BackgroundPriority priority) {
  Lowered lowered;
  std::thread([&] {
    runThisThreadInTheBackground(priority);
    lowered.policy = ::sched_getscheduler(0);
    lowered.nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
  }).join();
  return lowered;
}

// A processor running only the idle work counts as free for every other
// thread; the low work stays an ordinary thread that is never starved.
TEST(ThreadPriorityTest, IdleWorkTakesTheIdlePolicyAndLowWorkStaysOrdinaryBelowTheRest) {
  const Lowered idle = lowerAThread(BackgroundPriority::idle);
  EXPECT_EQ(idle.policy, SCHED_IDLE);
  const Lowered low = lowerAThread(BackgroundPriority::low);
  EXPECT_EQ(low.policy, SCHED_OTHER);
  // Started at a lower priority still (under nice), an unprivileged thread
  // cannot raise itself to 10 and stays where it was.
  const int started = ::getpriority(PRIO_PROCESS, 0);
  if (started <= 10) {
    EXPECT_EQ(low.nice, 10);
  } else {
    EXPECT_GE(low.nice, 10);
  }
  EXPECT_EQ(::sched_getscheduler(0), SCHED_OTHER);
}

}  // namespace
}  // namespace orlune
