#pragma once

// Runs the capture engine with scripted readers against a database file
// until the process is killed. Writes "started" once recording runs and
// "committed <block id>" after every block whose write went through, each
// line straight to the given descriptor, so whoever kills the process knows
// what was reported stored. Meant for a child process of its own.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "base/calendar.h"
#include "base/manual_clock.h"
#include "capture/engine/activity_watcher.h"
#include "capture/engine/capture_record_store.h"
#include "capture/engine/fake_capture_context_reader.h"
#include "capture/fake_desktop.h"
#include "database/derived_day_writers.h"
#include "database/sql/database_queue.h"

namespace orlune::testing {

inline void writeKillDriverLine(int fd, const std::string& line) {
  const std::string text = line + "\n";
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) std::_Exit(3);
    done += static_cast<std::size_t>(n);
  }
}

// Reports every stored block once its write returned.
class KillDriverReportingStore final : public CaptureRecordStore {
 public:
  KillDriverReportingStore(CaptureRecordStore& inner, int fd) : inner_(inner), fd_(fd) {}
  std::optional<std::int64_t> captureHeartbeat() override { return inner_.captureHeartbeat(); }
  std::optional<CaptureStopState> captureStopState() override { return inner_.captureStopState(); }
  std::optional<std::set<std::string>> excludedBundleIDs() override { return inner_.excludedBundleIDs(); }
  void writeCaptureHeartbeat(std::int64_t wallMs) override { inner_.writeCaptureHeartbeat(wallMs); }
  void writeCaptureStopState(const CaptureStopState& state) override { inner_.writeCaptureStopState(state); }
  void recordUnobservedIntervals(const std::vector<ObservationSlice>& slices,
                                 const Calendar& calendar) override {
    inner_.recordUnobservedIntervals(slices, calendar);
  }
  void recordDegradedIntervals(const std::vector<ObservationSlice>& slices,
                               const Calendar& calendar) override {
    inner_.recordDegradedIntervals(slices, calendar);
  }
  void recordPresenceEvent(std::string_view day, bool isBreak, std::int64_t start, std::int64_t end,
                           const Calendar& calendar) override {
    inner_.recordPresenceEvent(day, isBreak, start, end, calendar);
  }
  bool hasLogin(std::string_view day) override { return inner_.hasLogin(day); }
  CapturedBlockOutcome recordCapturedBlock(const BlockRow& row, const std::optional<CapturedThing>& thing,
                                           const Calendar& calendar) override {
    CapturedBlockOutcome outcome = inner_.recordCapturedBlock(row, thing, calendar);
    if (outcome.blockID) writeKillDriverLine(fd_, "committed " + std::to_string(*outcome.blockID));
    return outcome;
  }
  void insertCopyEdge(std::int64_t ts, std::string_view day, std::string_view fromKey,
                      std::string_view toKey) override {
    inner_.insertCopyEdge(ts, day, fromKey, toKey);
  }
  bool meetingSpanOverlaps(std::int64_t start, std::int64_t end) override {
    return inner_.meetingSpanOverlaps(start, end);
  }

 private:
  CaptureRecordStore& inner_;
  int fd_;
};

[[noreturn]] inline void runCaptureKillDriver(const std::filesystem::path& file, std::uint32_t seed, int fd) {
  auto database = DatabaseQueue::open(file);
  std::mt19937 random(seed);

  ManualClock clock(1'709'629'200'000, 1'000'000);
  NoDerivedDayWriters derived;
  DatabaseCaptureRecordStore realStore(*database, clock, derived);
  KillDriverReportingStore store(realStore, fd);
  FakeCaptureContextReader reader;
  FakeDesktopInput input;
  std::optional<FrontmostApp> front = FrontmostApp{"Code", "com.microsoft.VSCode", 100, std::nullopt, false};

  ActivityWatcherDependencies deps;
  deps.store = &store;
  deps.context = &reader;
  deps.input = &input;
  deps.clock = &clock;
  deps.readFrontmostApp = [&] { return front; };
  deps.readMediaActivity = [](std::int32_t, std::string_view) { return MediaActivity::none; };
  deps.currentCalendar = [] { return Calendar::utc(); };
  const CategoryMapping mapping = CategoryMapping::withOverrides(CategoryMapping{});
  deps.readCategoryMapping = [&] { return mapping; };
  deps.runPollLoop = false;
  ActivityWatcher watcher(std::move(deps));
  watcher.start();
  writeKillDriverLine(fd, "started");

  for (std::int64_t tick = 1;; ++tick) {
    if (tick % 3 == 0)
      reader.window = WindowContextSample{"file-" + std::to_string(random() % 50) + ".cpp", {}};
    if (tick % 29 == 0) {
      front = random() % 2 ? FrontmostApp{"Files", "org.gnome.Nautilus", 200, std::nullopt, false}
                           : FrontmostApp{"Code", "com.microsoft.VSCode", 100, std::nullopt, false};
    }
    input.keys = *input.keys + random() % 3;
    if (random() % 17 == 0) input.clipboard = *input.clipboard + 1;
    clock.advance(1'000);
    watcher.pollNow();
    watcher.drain();
  }
}

}  // namespace orlune::testing
