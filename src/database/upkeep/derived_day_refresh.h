#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "database/derived_day_writers.h"
#include "database/upkeep/derived_day_services.h"

namespace orlune {

class Connection;
class StreamOwnership;

// Brings the derived data of touched days back in line with their blocks.
// Works on the connection it is given, inside the caller's write; keeps no
// state between calls and throws the first error it meets.
class DerivedDayRefresh final : public DerivedDayWriters {
 public:
  DerivedDayRefresh(DayRollupWriter& rollups, YouProfileDayFactWriter& dayFacts)
      : rollups_(rollups), dayFacts_(dayFacts) {}

  bool writeRollup(Connection& connection, const std::string& day, const std::vector<Block>& blocks,
                   std::int64_t nowMs, const Calendar& calendar) override;

  // Re-derives the You-profile facts of each day that has them where the day
  // can be derived at nowMs; deletes them (with the day's attributions and
  // chapter facts) where it cannot. Days without facts are left alone.
  void invalidateDerivedDays(Connection& connection, const std::vector<std::string>& days, std::int64_t nowMs,
                             const Calendar& calendar) override {
    invalidateDerivedDays(connection, days, nowMs, calendar, nullptr);
  }
  void invalidateDerivedDays(Connection& connection, const std::vector<std::string>& days, std::int64_t nowMs,
                             const Calendar& calendar, const StreamOwnership* ownership);

  // Drops each day's summary and rewrites its rollup, or invalidates the day
  // when it has no rollup.
  void refreshDerivedDays(Connection& connection, const std::set<std::string>& days, std::int64_t nowMs,
                          const Calendar& calendar) override;

  // Hands every stored You-profile day whose civil window overlaps one of the
  // intervals, or cannot be placed, to the invalidation.
  void rederiveOverlappingYouProfileDays(Connection& connection,
                                         const std::vector<MillisecondInterval>& intervals,
                                         std::int64_t nowMs, const Calendar& calendar) override;

 private:
  DayRollupWriter& rollups_;
  YouProfileDayFactWriter& dayFacts_;
};

// Deletes the day's attributions and attribution-day row and raises the
// `meta` value "youProfileAuthorityEpoch" by one (YouProfileMetaFailure
// epochOverflow instead of passing the largest 64-bit value).
void deleteYouProfileAttributionDay(Connection& connection, const std::string& day);
// Deletes the day's attributions of the six chapter families.
void deleteYouProfileChapterFamilies(Connection& connection, const std::string& day);

}  // namespace orlune
