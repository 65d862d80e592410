#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/notifications/local_notification_center.h"

namespace orlune {

class Calendar;
class Connection;
class DatabaseQueue;
class MainExecutor;

// What the daily recap says about a day.
struct RecapFigures {
  std::int64_t totalActiveMs = 0;          // the day summary's recorded time
  std::optional<std::string> topCategory;  // key of the largest category total, if any
  std::int64_t focusMs = 0;                // the day's focus-run total
  bool operator==(const RecapFigures&) const = default;
};

// Reads a day's figures inside the given read; throws on a database failure.
using RecapFiguresReader = std::function<RecapFigures(Connection& db, const std::string& day)>;

// The daily recap: posted at most once for a day, only for yesterday, after
// the day-summary service has finalised it. Main thread only; its database
// reads and its write run through `runDatabaseWork`, and their answers come
// back on the main executor, so the calling thread never waits on the
// database. Nothing here is logged or shown; every failure ends the
// operation quietly.
class NotificationService {
 public:
  static constexpr std::string_view kRecapTitle = "Yesterday, recapped";

  struct Dependencies {
    DatabaseQueue* database = nullptr;
    std::shared_ptr<LocalNotificationCenter> notificationCenter;
    MainExecutor* mainExecutor = nullptr;
    std::function<void()> openHistory;  // run when the recap is clicked
    RecapFiguresReader readRecapFigures;
    // The compact duration text ("6h 12m"); English defaults when empty.
    std::function<std::string(std::int64_t ms)> compactDuration;
    // Runs a job that uses the database off the main thread (a serial
    // executor's post); empty: on the calling thread.
    std::function<void(std::function<void()>)> runDatabaseWork;
  };

  explicit NotificationService(Dependencies dependencies);
  ~NotificationService();
  NotificationService(const NotificationService&) = delete;
  NotificationService& operator=(const NotificationService&) = delete;

  // True when notifications may be posted. Concurrent callers share one
  // request; the desktop's focus authorization is asked once per process,
  // after permission is known.
  void requestAuthorization(std::function<void(bool)> done);
  // Posts the recap of `day` when it is yesterday's, not yet handled, the
  // switch is on and permission is granted; `done` runs on the main
  // thread when it has ended. A request for a day whose recap is still
  // under way ends at once.
  void postDailyRecapIfNeeded(std::string day, std::int64_t nowMs, const Calendar& calendar,
                              std::function<void()> done = {});

  bool focusAuthorizationRequested() const;

  // The body: "<time> tracked · mostly <category> · <focus> deep focus",
  // without the parts that do not apply.
  static std::string recapBody(const RecapFigures& figures,
                               const std::function<std::string(std::int64_t)>& compactDuration);

 private:
  struct Core;
  std::shared_ptr<Core> core_;
};

// Yesterday's day key: the date of `now` at 12:00 in the calendar, one day
// back.
std::string yesterdayDayKey(std::int64_t nowMs, const Calendar& calendar);

}  // namespace orlune
