#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "base/main_executor.h"
#include "base/manual_clock.h"
#include "base/repeating_loop.h"
#include "base/serial_executor.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;

// The calling thread's CPU and I/O priorities, as the kernel holds them.
struct ThreadPriorities {
  int nice = 0;
  int io = 0;
  bool operator==(const ThreadPriorities&) const = default;
};

ThreadPriorities thisThreadPriorities() {
  const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
  constexpr int kIoprioWhoProcess = 1;
  return {::getpriority(PRIO_PROCESS, thread),
          static_cast<int>(::syscall(SYS_ioprio_get, kIoprioWhoProcess, static_cast<int>(thread)))};
}

TEST(SerialExecutorTest, RunsTasksOneAtATimeInOrder) {
  SerialExecutor executor("test");
  std::vector<int> order;  // touched only on the worker
  std::atomic<int> running{0};
  std::atomic<bool> overlapped{false};
  for (int i = 0; i < 100; ++i) {
    executor.post([&, i] {
      if (running.fetch_add(1) != 0) overlapped = true;
      order.push_back(i);
      running.fetch_sub(1);
    });
  }
  auto size = executor.submit([&] { return order.size(); });
  EXPECT_EQ(size.get(), 100u);
  EXPECT_FALSE(overlapped.load());
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
  EXPECT_FALSE(executor.isCurrentThread());
  EXPECT_TRUE(executor.submit([&] { return executor.isCurrentThread(); }).get());
}

TEST(SerialExecutorTest, ExceptionsReachTheFutureAndTheWorkerGoesOn) {
  SerialExecutor executor;
  executor.post([] { throw std::runtime_error("lost"); });
  auto failing = executor.submit([]() -> int { throw std::runtime_error("boom"); });
  EXPECT_THROW(failing.get(), std::runtime_error);
  EXPECT_EQ(executor.submit([] { return 7; }).get(), 7);
}

TEST(SerialExecutorTest, ShutdownFinishesOrDropsPendingTasks) {
  for (const auto policy :
       {SerialExecutor::ShutdownPolicy::FinishPending, SerialExecutor::ShutdownPolicy::DropPending}) {
    std::atomic<int> ran{0};
    std::future<void> last;
    {
      SerialExecutor executor("test", policy);
      std::promise<void> gate;
      auto opened = gate.get_future().share();
      executor.post([opened] { opened.wait(); });
      for (int i = 0; i < 5; ++i) executor.post([&] { ++ran; });
      last = executor.submit([&] { ++ran; });
      std::thread opener([&] {
        std::this_thread::sleep_for(20ms);
        gate.set_value();
      });
      executor.shutdown();  // waits for the running task, then finishes or drops
      opener.join();
      EXPECT_FALSE(executor.post([&] { ++ran; }));
    }
    if (policy == SerialExecutor::ShutdownPolicy::FinishPending) {
      EXPECT_EQ(ran.load(), 6);
      EXPECT_NO_THROW(last.get());
    } else {
      EXPECT_EQ(ran.load(), 0);
      EXPECT_THROW(last.get(), std::future_error);
    }
  }
}

TEST(SerialExecutorTest, MayBeDestroyedFromItsOwnTask) {
  auto executor = std::make_unique<SerialExecutor>();
  std::promise<void> done;
  SerialExecutor* raw = executor.get();
  raw->post([&executor, &done] {
    executor.reset();
    done.set_value();
  });
  EXPECT_EQ(done.get_future().wait_for(5s), std::future_status::ready);
}

TEST(SerialExecutorTest, AWorkerGivenABackgroundPriorityRunsEveryTaskBelowTheThreadThatMadeIt) {
  const ThreadPriorities maker = thisThreadPriorities();
  // Raising a thread is refused without privilege: a test run already below
  // the asked nice value stays there.
  constexpr int kBestEffortLowest = (2 << 13) | 7;
  constexpr int kIdleClass = 3 << 13;
  struct Case {
    std::optional<BackgroundPriority> priority;
    ThreadPriorities expected;
  };
  const Case cases[] = {
      {std::nullopt, maker},
      {BackgroundPriority::low, {std::max(maker.nice, 10), kBestEffortLowest}},
      {BackgroundPriority::idle, {19, kIdleClass}},
  };
  for (const Case& c : cases) {
    SerialExecutor executor("priority", SerialExecutor::ShutdownPolicy::FinishPending, c.priority);
    // The first task already runs lowered, and so does a later one.
    const ThreadPriorities first = executor.submit(thisThreadPriorities).get();
    const ThreadPriorities later = executor.submit(thisThreadPriorities).get();
    EXPECT_EQ(first, c.expected) << "nice " << first.nice << ", I/O " << first.io;
    EXPECT_EQ(later, c.expected);
  }
  // The thread that made the executors is left as it was.
  EXPECT_EQ(thisThreadPriorities(), maker);
}

TEST(RepeatingLoopTest, RunsRepeatedlyAndCancelWakesTheSleepAtOnce) {
  std::atomic<int> runs{0};
  const auto started = std::chrono::steady_clock::now();
  {
    RepeatingLoop loop({.interval = 3600s, .name = "test"}, [&](std::stop_token) { ++runs; });
    while (runs.load() == 0) std::this_thread::sleep_for(1ms);
    loop.wake();  // ends the hour-long sleep
    while (runs.load() < 2) std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(loop.isCancelled());
    loop.cancel();
    EXPECT_TRUE(loop.isCancelled());
  }  // joins: must not wait out the interval
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  EXPECT_EQ(runs.load(), 2);
}

TEST(RepeatingLoopTest, SleepsBetweenRunsAndStopsFromInsideTheBody) {
  std::atomic<int> runs{0};
  std::promise<void> finished;
  std::unique_ptr<RepeatingLoop> loop;
  std::mutex created;
  std::unique_lock holding(created);  // the body waits until `loop` is assigned
  loop = std::make_unique<RepeatingLoop>(
      RepeatingLoop::Options{.interval = 5ms, .initialDelay = 1ms, .name = "test"},
      [&](std::stop_token stop) {
        if (++runs == 3) {
          {
            std::lock_guard assigned(created);
            loop.reset();  // destroy the loop from its own body
          }
          EXPECT_TRUE(stop.stop_requested());
          finished.set_value();
        }
      });
  holding.unlock();
  EXPECT_EQ(finished.get_future().wait_for(5s), std::future_status::ready);
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(runs.load(), 3);
}

TEST(RepeatingLoopTest, CancelBeforeTheInitialDelayEndsSkipsTheBody) {
  std::atomic<int> runs{0};
  {
    RepeatingLoop loop({.interval = 1s, .initialDelay = 3600s}, [&](std::stop_token) { ++runs; });
  }
  EXPECT_EQ(runs.load(), 0);
}

TEST(RepeatingLoopTest, APausedLoopRunsNothingUntilResumedAndThenRunsAtOnce) {
  std::atomic<int> runs{0};
  RepeatingLoop loop({.interval = 1ms, .initialDelay = 3600s, .name = "test", .startPaused = true},
                     [&](std::stop_token) { ++runs; });
  loop.wake();  // a wake is no resume
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(runs.load(), 0);
  loop.resume();  // at once, not after the initial delay
  while (runs.load() < 3) std::this_thread::sleep_for(1ms);
  loop.pause();
  std::this_thread::sleep_for(20ms);  // a run under way at the pause finishes
  const int paused = runs.load();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(runs.load(), paused);
  loop.resume();
  while (runs.load() < paused + 3) std::this_thread::sleep_for(1ms);
}

TEST(RepeatingLoopTest, CancellingAPausedLoopEndsIt) {
  std::atomic<int> runs{0};
  const auto started = std::chrono::steady_clock::now();
  {
    RepeatingLoop loop({.interval = 1ms, .name = "test"}, [&](std::stop_token) { ++runs; });
    while (runs.load() == 0) std::this_thread::sleep_for(1ms);
    loop.pause();
  }  // joins a loop waiting without a timeout
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

TEST(ManualMainExecutorTest, RunsQueuedFunctionsInOrderWhenDrained) {
  ManualMainExecutor main;
  std::vector<int> order;
  main.post([&] {
    order.push_back(1);
    main.post([&] { order.push_back(3); });
  });
  std::thread other([&] { main.post([&] { order.push_back(2); }); });
  other.join();
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(main.pendingCount(), 2u);
  EXPECT_EQ(main.runPending(), 3u);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(main.runPending(), 0u);
}

TEST(ClockTest, ManualClockMovesOnlyWhenTold) {
  ManualClock clock(1'700'000'000'000, 50);
  EXPECT_EQ(clock.nowMs(), 1'700'000'000'000);
  clock.advance(1500);
  EXPECT_EQ(clock.nowMs(), 1'700'000'001'500);
  EXPECT_EQ(clock.monotonicMs(), 1550);
  clock.set(10);  // wall clock set back; monotonic unaffected
  EXPECT_EQ(clock.nowMs(), 10);
  EXPECT_EQ(clock.monotonicMs(), 1550);
  EXPECT_EQ(clock.nowMsPrecise(), 10.0);
}

TEST(ClockTest, SystemClockIsPlausible) {
  const SystemClock clock;
  const std::int64_t now = clock.nowMs();
  EXPECT_GT(now, 1'600'000'000'000);
  EXPECT_NEAR(clock.nowMsPrecise(), static_cast<double>(now), 1000.0);
  const std::int64_t a = clock.monotonicMs();
  const std::int64_t b = clock.monotonicMs();
  EXPECT_LE(a, b);
}

}  // namespace
}  // namespace orlune
