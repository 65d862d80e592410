#pragma once

#include <sys/types.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/icalendar/icalendar_records.h"

namespace orlune {

class Logger;

// Reads calendar files through the calendar reader process, inside a budget
// of time and memory that no file can break:
// - a VEVENT the reader spends too long on (without a word) is left out:
//   the reader is killed and started again on the same file without it; a
//   file that needs more than a few such restarts, or more time or memory
//   than a file may take, is given up whole;
// - what a file gave up stays given up until the file changes, so a hostile
//   file costs its time once, not at every read;
// - a read as a whole has a time budget and a budget of event text (the
//   text of every occurrence counted), and fails when it passes either.
//
// Lives as long as the store that owns it, touched by one thread at a time;
// cancel() may be called from any thread.
class VdirCalendarReader {
 public:
  struct Budget {
    std::chrono::milliseconds maxTimePerEvent{2000};  // without a word from the reader
    std::chrono::milliseconds maxTimePerFile{30000};
    std::chrono::milliseconds maxTimePerRead{60000};
    std::uint64_t maxReaderMemoryBytes = 768ull << 20;  // resident
    std::uint64_t maxReadTextBytes = 64ull << 20;       // text times occurrences, all events together
    std::uint64_t maxReadOccurrences = 200000;
    std::uint32_t maxSkippedEventsPerFile = 3;
  };
  struct Options {
    std::filesystem::path program;  // the reader program
    Budget budget;
    IcalendarReadLimits limits;
    const Logger* logger = nullptr;
  };

  // What one file gave. `read` false: it could not be read this time
  // (unreadable, not iCalendar, or given up), and `events` is empty. A file
  // read without some of its VEVENTs names their UIDs (as written).
  struct FileOutcome {
    bool read = false;
    std::vector<IcalendarEvent> events;
    std::vector<std::string> givenUpUids;
  };

  explicit VdirCalendarReader(Options options);
  ~VdirCalendarReader();
  VdirCalendarReader(const VdirCalendarReader&) = delete;
  VdirCalendarReader& operator=(const VdirCalendarReader&) = delete;

  // One outcome per file, in order; nothing when the read as a whole failed
  // (cancelled, the reader could not be started, or over the budget), which
  // is logged.
  std::optional<std::vector<FileOutcome>> read(IcalendarReadRequest::Mode mode, std::int64_t windowStart,
                                               std::int64_t windowEnd, const std::string& onlyUid,
                                               const std::vector<std::filesystem::path>& files);

  // Stops the read under way at once and every later one; any thread.
  void cancel();
  bool cancelled() const { return cancelled_.load(); }
  // Forgets what files gave up.
  void forgetGivenUp() { givenUp_.clear(); }
  // The largest peak resident size a reader process of the last read
  // reported (0 when none finished), for measurements.
  std::uint64_t lastReaderPeakBytes() const { return lastReaderPeakBytes_; }

 private:
  // A file as it was when it was given up (or lost events).
  struct FileStamp {
    std::uintmax_t size = 0;
    std::int64_t modifiedNs = 0;
    ino_t inode = 0;
    dev_t device = 0;
    bool operator==(const FileStamp&) const = default;
  };
  struct GivenUp {
    FileStamp stamp;
    std::vector<std::uint32_t> skippedEvents;  // VEVENT indexes
    std::vector<std::string> skippedUids;
    bool whole = false;
  };
  struct Totals;

  static std::optional<FileStamp> stampOf(const std::filesystem::path& path);
  void log(bool error, const std::string& message) const;
  void logTotals(const Totals& totals) const;

  Options options_;
  std::atomic<bool> cancelled_{false};
  int cancelFd_ = -1;
  std::map<std::string, GivenUp> givenUp_;  // by path
  std::uint64_t lastReaderPeakBytes_ = 0;
};

}  // namespace orlune
