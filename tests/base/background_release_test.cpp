#include "base/background_release.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "base/serial_executor.h"

namespace orlune {
namespace {

// Says on which thread it was destroyed.
struct Witness {
  struct Record {
    std::mutex mutex;
    std::optional<std::thread::id> destroyedOn;
  };
  std::shared_ptr<Record> record = std::make_shared<Record>();
  Witness() = default;
  Witness(Witness&& other) noexcept : record(std::move(other.record)) {}
  ~Witness() {
    if (!record) return;  // moved from
    std::lock_guard lock(record->mutex);
    record->destroyedOn = std::this_thread::get_id();
  }
  static std::optional<std::thread::id> destroyedOn(const std::shared_ptr<Record>& record) {
    std::lock_guard lock(record->mutex);
    return record->destroyedOn;
  }
};

std::thread::id workerOf(SerialExecutor& executor) {
  return executor.submit([] { return std::this_thread::get_id(); }).get();
}

void drain(SerialExecutor& executor) {
  executor.submit([] {}).get();
}

TEST(BackgroundReleaseTest, TheLastOwnerLettingGoHandsTheValueToTheExecutorsThread) {
  SerialExecutor executor("release");
  BackgroundRelease release([&executor](std::function<void()> task) { executor.post(std::move(task)); });
  Witness witness;
  const auto record = witness.record;
  auto first = release.share(std::move(witness));
  auto second = first;

  first.reset();
  drain(executor);
  EXPECT_FALSE(Witness::destroyedOn(record)) << "another owner still holds it";

  second.reset();
  drain(executor);
  ASSERT_TRUE(Witness::destroyedOn(record));
  EXPECT_EQ(*Witness::destroyedOn(record), workerOf(executor));
}

TEST(BackgroundReleaseTest, WithoutABackgroundOrOnceClosedTheValueGoesWhereItIsLetGo) {
  SerialExecutor executor("release");
  for (const bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "closed" : "no background");
    std::optional<BackgroundRelease> release;
    if (closed) {
      release.emplace([&executor](std::function<void()> task) { executor.post(std::move(task)); });
    } else {
      release.emplace(BackgroundRelease::Run{});
    }
    Witness witness;
    const auto record = witness.record;
    auto value = release->share(std::move(witness));
    if (closed) release->close();
    value.reset();
    ASSERT_TRUE(Witness::destroyedOn(record));
    EXPECT_EQ(*Witness::destroyedOn(record), std::this_thread::get_id());
  }
}

TEST(BackgroundReleaseTest, AValueWhoseTaskTheExecutorDropsIsStillDestroyed) {
  SerialExecutor executor("release", SerialExecutor::ShutdownPolicy::DropPending);
  BackgroundRelease release([&executor](std::function<void()> task) { executor.post(std::move(task)); });
  // Hold the worker so that the release waits in its queue, then shut down.
  std::promise<void> go;
  executor.post([wait = go.get_future().share()] { wait.wait(); });
  Witness queued;
  const auto queuedRecord = queued.record;
  release.share(std::move(queued)).reset();
  go.set_value();
  executor.shutdown();
  EXPECT_TRUE(Witness::destroyedOn(queuedRecord)) << "run or dropped, it is destroyed";

  // Refused by the executor once it is shut down: destroyed on the spot.
  Witness refused;
  const auto refusedRecord = refused.record;
  release.share(std::move(refused)).reset();
  ASSERT_TRUE(Witness::destroyedOn(refusedRecord));
  EXPECT_EQ(*Witness::destroyedOn(refusedRecord), std::this_thread::get_id());
}

}  // namespace
}  // namespace orlune
