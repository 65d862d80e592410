#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "base/calendar.h"

namespace orlune {

class Connection;
class DatabaseQueue;
class StreamOwnershipSnapshot;

// The weekly stream-profile update: decays the stored profiles by the whole
// weeks since the last update, absorbs the blocks that ended since, refreshes
// each stream's last evidence, status and observation days and records the
// week as done. The model update scheduler decides when it runs.
class WeeklyUpdate {
 public:
  // What one stream gains from the absorbed blocks.
  struct Contribution {
    std::map<int, double> hours;  // hour-of-week slot → decayed hours
    std::int64_t lastEnd = 0;
    bool operator==(const Contribution&) const = default;
  };
  using Contributions = std::unordered_map<std::int64_t, Contribution>;
  using ObservationDays = std::unordered_map<std::int64_t, std::int64_t>;

  WeeklyUpdate(DatabaseQueue& database, Calendar calendar, int firstWeekday,
               std::function<std::int64_t()> clock)
      : database_(database),
        calendar_(std::move(calendar)),
        firstWeekday_(firstWeekday),
        clock_(std::move(clock)) {}

  // Reads in separate reads, then applies everything in one write; the week
  // markers are written only with a week key and at least one stream. True
  // when a stream existed. Throws the database error.
  bool run(std::int64_t fallback, const std::optional<std::string>& weekKey);

  // The blocks that ended in (lowerBound, now], each credited whole to the
  // slot of its start, decayed by its age in whole weeks.
  Contributions absorbBlocks(Connection& db, const StreamOwnershipSnapshot& ownership,
                             std::int64_t lowerBound, std::int64_t now) const;
  // Distinct days of every stream's owned blocks over the whole history.
  static ObservationDays observationDaysByStream(Connection& db, const StreamOwnershipSnapshot& ownership);
  static std::int64_t streamCount(Connection& db);
  // The write: decay, additions, observation days, dormancy, markers.
  static void apply(Connection& db, std::int64_t weeks, const Contributions& contributions,
                    const ObservationDays& days, std::int64_t now, const std::optional<std::string>& weekKey,
                    std::int64_t streamCount);

 private:
  DatabaseQueue& database_;
  Calendar calendar_;
  int firstWeekday_;
  std::function<std::int64_t()> clock_;
};

}  // namespace orlune
