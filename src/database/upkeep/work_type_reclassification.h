#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/calendar.h"

namespace orlune {

class Connection;
class DerivedDayWriters;

// The blocks a work-type reclassification looks at.
struct ReclassificationScope {
  enum class Kind { all, site, app };
  Kind kind = Kind::all;
  std::string value;  // the site domain or the application name

  static ReclassificationScope all() { return {}; }
  static ReclassificationScope site(std::string domain) { return {Kind::site, std::move(domain)}; }
  static ReclassificationScope app(std::string appName) { return {Kind::app, std::move(appName)}; }

  bool operator==(const ReclassificationScope&) const = default;
};

// Gives a concrete work type to the blocks of the scope still stored as
// "Unclassified" (category not "Other"), in id-ordered batches of 400, then
// refreshes the days whose blocks changed through `writers` and returns those
// day keys sorted ascending. Runs inside the caller's write; throws the first
// database error.
std::vector<std::string> reclassifyBlockWorkTypes(Connection& connection, const ReclassificationScope& scope,
                                                  std::int64_t nowMs, const Calendar& calendar,
                                                  DerivedDayWriters& writers);

// The same over the blocks with an id above `afterId` only (scope all). The
// start-up repair uses it to skip blocks it already examined.
std::vector<std::string> reclassifyBlockWorkTypesAfter(Connection& connection, std::int64_t afterId,
                                                       std::int64_t nowMs, const Calendar& calendar,
                                                       DerivedDayWriters& writers);

// One batch of reclassifyBlockWorkTypesAfter: the next 400 candidates above
// `afterId`, their days refreshed through `writers`. Returns the last id
// examined, or nothing when no candidate is left (and nothing was written).
// A pass made of such batches, each in a write of its own, can stop after
// any of them and go on from the id it returned.
std::optional<std::int64_t> reclassifyNextBlockBatchAfter(Connection& connection, std::int64_t afterId,
                                                          std::int64_t nowMs, const Calendar& calendar,
                                                          DerivedDayWriters& writers);

// Whether a block above `afterId` is still stored as "Unclassified" under a
// category other than "Other" (what the reclassification looks at).
bool hasBlocksToReclassifyAfter(Connection& connection, std::int64_t afterId);

// Moves browser blocks stored as "Writing" that the classifier no longer calls
// writing to their new work type (updates of at most 400 ids), refreshes the
// touched days and returns them sorted ascending. Runs inside the caller's
// write; throws the first database error.
std::vector<std::string> repairBrowserWritingWorkTypes(Connection& connection, std::int64_t nowMs,
                                                       const Calendar& calendar, DerivedDayWriters& writers);

}  // namespace orlune
