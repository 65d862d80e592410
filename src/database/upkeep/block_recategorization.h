#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/calendar.h"

namespace orlune {

class Connection;
class DatabaseQueue;
class DerivedDayWriters;

// Moves the blocks of one site to a new category and re-derives the work
// types of those still stored as "Unclassified". Blocks whose work type is
// "Meeting" keep their category. Returns each touched day once (no order):
// the days of blocks whose category changed and the days the reclassification
// touched. Runs inside the caller's write; throws the first database error.
// `nowMs` and `calendar` are the current instant and calendar.
std::vector<std::string> recategorizeSiteBlocks(Connection& connection, std::string_view domain,
                                                std::string_view category, std::int64_t nowMs,
                                                const Calendar& calendar, DerivedDayWriters& writers);
// The same in one write of its own.
std::vector<std::string> recategorizeSiteBlocks(DatabaseQueue& database, std::string_view domain,
                                                std::string_view category, std::int64_t nowMs,
                                                const Calendar& calendar, DerivedDayWriters& writers);

// The same for the blocks of one application (matched by name) that have no
// site.
std::vector<std::string> recategorizeAppBlocks(Connection& connection, std::string_view appName,
                                               std::string_view category, std::int64_t nowMs,
                                               const Calendar& calendar, DerivedDayWriters& writers);

}  // namespace orlune
