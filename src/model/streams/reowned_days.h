#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "base/calendar.h"

namespace orlune {

class Connection;
class DatabaseQueue;
class ModelUpdateScheduler;
class ProfileDayRefresh;
class StreamOwnershipSource;

// Days whose blocks changed owner at a relink and whose derived data (the
// You-profile day facts, the rollup, hold attainment and task groups, then
// the stream profiles) still wait to be worked out under the new owners.
// Kept in `meta` (day keys, ascending, separated by commas, and a flag for
// the profiles), inside the relink's own write: a quit cuts the work short
// without losing any of it, and the next pass goes on with it.
inline constexpr std::string_view kReownedDaysKey = "streamReownedDaysAwaitingRefresh";
inline constexpr std::string_view kReownedProfilesKey = "streamProfilesAwaitRebuild";

std::set<std::string> reownedDaysAwaitingRefresh(Connection& connection);
// Adds the days, and marks the stream profiles for a rebuild, unless there
// are none. Throws the database error.
void queueReownedDays(Connection& connection, const std::set<std::string>& days);

// What the queued days are worked out with.
struct ReownedDayRefresh {
  ProfileDayRefresh& profileDays;
  ModelUpdateScheduler& scheduler;
  StreamOwnershipSource* ownership = nullptr;  // optional: the kept ownership
};

// Works the queued days off, oldest first, `batchDays` days per write of its
// own (so that capture's writes and the pages' reads get their turn in
// between): each batch's day facts, then its rollups, hold attainment and
// task groups, under the ownership as it is stored; then, once none is
// left, the stream profiles, as a relink's recomputation of the same days
// in one write would leave them. Stops before a batch when keepGoing (when
// given) answers false. Returns how many days were worked out; throws the
// database error (what was not done stays queued).
std::size_t refreshReownedDays(DatabaseQueue& database, const ReownedDayRefresh& refresh,
                               const std::function<std::int64_t()>& nowMs, const Calendar& calendar,
                               const std::function<bool()>& keepGoing = {}, std::size_t batchDays = 8);

}  // namespace orlune
