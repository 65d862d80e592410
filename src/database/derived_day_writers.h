#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "database/records/block.h"

namespace orlune {

class Connection;

// A half-open interval of epoch milliseconds.
struct MillisecondInterval {
  std::int64_t start = 0;
  std::int64_t end = 0;
  bool operator==(const MillisecondInterval&) const = default;
};

// What the database writes ask of the day model and the You profile when the
// days they touch must be brought back in line. Every call runs on the
// connection it is given, inside the caller's write, and throws the database
// error. The writes here never pass a stream ownership: the implementations
// load one themselves when they need it.
class DerivedDayWriters {
 public:
  virtual ~DerivedDayWriters() = default;

  // Recomputes and stores the day's rollup from its blocks (ordered by start,
  // end, id); true when no rollup was stored before or the stored one changed.
  virtual bool writeRollup(Connection& connection, const std::string& day, const std::vector<Block>& blocks,
                           std::int64_t nowMs, const Calendar& calendar) = 0;
  // Re-derives, or removes where they cannot be derived now, the You-profile
  // facts of the given days.
  virtual void invalidateDerivedDays(Connection& connection, const std::vector<std::string>& days,
                                     std::int64_t nowMs, const Calendar& calendar) = 0;
  // Drops each day's summary and rewrites its rollup (or invalidates the day
  // when it has none).
  virtual void refreshDerivedDays(Connection& connection, const std::set<std::string>& days,
                                  std::int64_t nowMs, const Calendar& calendar) = 0;
  // Hands every stored You-profile day whose civil window overlaps one of the
  // intervals to the invalidation.
  virtual void rederiveOverlappingYouProfileDays(Connection& connection,
                                                 const std::vector<MillisecondInterval>& intervals,
                                                 std::int64_t nowMs, const Calendar& calendar) = 0;
};

// Keeps nothing derived: for tools and tests that only record.
class NoDerivedDayWriters final : public DerivedDayWriters {
 public:
  bool writeRollup(Connection&, const std::string&, const std::vector<Block>&, std::int64_t,
                   const Calendar&) override {
    return false;
  }
  void invalidateDerivedDays(Connection&, const std::vector<std::string>&, std::int64_t,
                             const Calendar&) override {}
  void refreshDerivedDays(Connection&, const std::set<std::string>&, std::int64_t, const Calendar&) override {
  }
  void rederiveOverlappingYouProfileDays(Connection&, const std::vector<MillisecondInterval>&, std::int64_t,
                                         const Calendar&) override {}
};

}  // namespace orlune
