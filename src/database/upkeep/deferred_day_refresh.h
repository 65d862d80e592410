#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/calendar.h"
#include "database/derived_day_writers.h"

namespace orlune {

class Connection;
class DatabaseQueue;

// The `meta` key listing the days whose rollups wait for a refresh: day keys,
// ascending, separated by commas. Kept in the file, so a refresh cut short by
// a quit resumes at the next start.
inline constexpr std::string_view kDaysAwaitingRefreshKey = "derivedDaysAwaitingRefresh";

std::set<std::string> daysAwaitingRefresh(Connection& connection);
void addDaysAwaitingRefresh(Connection& connection, const std::set<std::string>& days);

// Derived-day upkeep for the writes of opening, which must not hold the
// start-up for a refresh of every day a rules change touched: each day's
// summary is dropped at once (inside the caller's write, so nothing stale is
// shown), and the rewrite of its rollup is queued for
// refreshDaysAwaitingRefresh. Every other call goes to `inner` as it is.
class DeferredDayRefresh final : public DerivedDayWriters {
 public:
  explicit DeferredDayRefresh(DerivedDayWriters& inner) : inner_(inner) {}

  bool writeRollup(Connection& connection, const std::string& day, const std::vector<Block>& blocks,
                   std::int64_t nowMs, const Calendar& calendar) override {
    return inner_.writeRollup(connection, day, blocks, nowMs, calendar);
  }
  void invalidateDerivedDays(Connection& connection, const std::vector<std::string>& days, std::int64_t nowMs,
                             const Calendar& calendar) override {
    inner_.invalidateDerivedDays(connection, days, nowMs, calendar);
  }
  void refreshDerivedDays(Connection& connection, const std::set<std::string>& days, std::int64_t nowMs,
                          const Calendar& calendar) override;
  void rederiveOverlappingYouProfileDays(Connection& connection,
                                         const std::vector<MillisecondInterval>& intervals,
                                         std::int64_t nowMs, const Calendar& calendar) override {
    inner_.rederiveOverlappingYouProfileDays(connection, intervals, nowMs, calendar);
  }

 private:
  DerivedDayWriters& inner_;
};

// Refreshes the days awaiting it through `writers` (their refreshDerivedDays),
// oldest first, `batchDays` days per write of its own so that the capture's
// writes get their turn in between. Stops before a batch when keepGoing
// (when given) answers false. Returns how many days were refreshed; throws
// the database error (the days not refreshed stay queued).
std::size_t refreshDaysAwaitingRefresh(DatabaseQueue& database, DerivedDayWriters& writers,
                                       const std::function<std::int64_t()>& nowMs,
                                       const std::function<Calendar()>& currentCalendar,
                                       const std::function<bool()>& keepGoing = {},
                                       std::size_t batchDays = 16);

}  // namespace orlune
