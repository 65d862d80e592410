#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/calendar.h"

namespace orlune {

class Connection;
class StreamOwnership;

// What the history purge asks of the work-stream model (its ownership
// snapshot and its model update scheduler). Every call runs on the connection
// it is given, inside the caller's write, and throws the database error.
class StreamModelMaintenance {
 public:
  virtual ~StreamModelMaintenance() = default;
  // The current stream ownership of things.
  virtual std::shared_ptr<const StreamOwnership> loadOwnership(Connection& connection) = 0;
  // The things with interval evidence that starts before the instant.
  virtual std::set<std::int64_t> thingsWithEvidenceBefore(std::int64_t instantMs, Connection& connection) = 0;
  // The days whose blocks of the given things change owning stream between
  // the two snapshots.
  virtual std::vector<std::string> daysWithChangedOwnership(const std::set<std::int64_t>& things,
                                                            const StreamOwnership& before,
                                                            const StreamOwnership& after,
                                                            Connection& connection) = 0;
  // Recomputes the derived data of the days under the ownership.
  virtual void recomputeDays(const std::vector<std::string>& days, const StreamOwnership& ownership,
                             std::int64_t nowMs, const Calendar& calendar, bool rebuildProfiles,
                             Connection& connection) = 0;
};

}  // namespace orlune
