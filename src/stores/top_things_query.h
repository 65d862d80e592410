#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/calendar.h"
#include "model/day/thing_summary.h"
#include "things/site_brands.h"
#include "stores/thing_block_row.h"

namespace orlune {

class Connection;

// The blocks of a day that have a thing, with the thing's label, kind and
// identity key, oldest first; the application itself and the system
// applications are left out in SQL. Throws the database error.
std::vector<ThingBlockRow> fetchDayThingRows(Connection& db, std::string_view day);

// The things of a day ranked by recorded time, largest first, at most
// `limit`, excluded things left out; `calendar` is the one a row's local day
// is computed in. Runs on the caller's connection (inside its read); throws
// the database error.
std::vector<ThingSummary> fetchTopThings(Connection& db, std::string_view day, std::int64_t limit,
                                         const EntityResolver::SiteNames& siteNames,
                                         const Calendar& calendar);

}  // namespace orlune
