#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/usage/usage_counts_report.h"

namespace orlune {

class Calendar;
class Clock;
class Connection;
class DatabaseQueue;
class MainExecutor;
class UsageCountsSending;

// The application's version texts, as the build records them.
struct BundleVersions {
  std::optional<std::string> shortVersion;
  std::optional<std::string> build;
  bool operator==(const BundleVersions&) const = default;
};

// Follows the sharing switch and, while the user has opted in, hands one
// report a local day to the sender: at once when sharing turns on, then at
// every check (hourly). Main thread only; nothing here is logged or shown.
class UsageCountsReporter {
 public:
  struct Dependencies {
    DatabaseQueue* database = nullptr;
    std::shared_ptr<UsageCountsSending> sender;
    const Clock* clock = nullptr;
    std::function<Calendar()> calendar;  // the current calendar, asked at each use
    BundleVersions bundle;
    std::int64_t osMajorVersion = 0;
    MainExecutor* mainExecutor = nullptr;
    std::chrono::milliseconds checkInterval{3600 * 1000};
  };

  explicit UsageCountsReporter(Dependencies dependencies);
  ~UsageCountsReporter();
  UsageCountsReporter(const UsageCountsReporter&) = delete;
  UsageCountsReporter& operator=(const UsageCountsReporter&) = delete;

  // Starts following the switch once: its first value and every change are
  // delivered to setEnabled on the main executor.
  void start();
  void setEnabled(bool enabled);
  void checkNow();
  // Throws the first database failure.
  UsageCountsReport makeReport(std::int64_t nowMs, const std::string& today);
  bool isRunning() const;

  // Distinct days with blocks from first to last, inclusive.
  static std::int64_t daysActive(Connection& db, const std::string& first, const std::string& last);
  // 00:00 UTC of the instant's date in the calendar.
  static std::int64_t utcDayStart(std::int64_t epochMs, const Calendar& calendar);

 private:
  struct Core;
  std::shared_ptr<Core> core_;
};

// The major number of the running kernel (the event's "macos_major" slot on
// this platform); 0 when unknown.
std::int64_t runningSystemMajorVersion();

}  // namespace orlune
