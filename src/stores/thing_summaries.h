#pragma once

#include <cstdint>
#include <vector>

#include "base/calendar.h"
#include "model/day/thing_summary.h"
#include "things/site_brands.h"
#include "stores/thing_block_row.h"

namespace orlune {

// One thing's summary over its rows (any order): totals, sessions split by
// gaps over five minutes, the local days in `calendar` its rows start on,
// the dominant application and category (ties go to the first met in time
// order) and the first site. Pure.
ThingSummary summarizeThing(std::int64_t thingID, const std::vector<ThingBlockRow>& rows,
                            const EntityResolver::SiteNames& siteNames, const Calendar& calendar);

// The things of rows that arrive oldest first, each summarised, without
// excluded things, largest total first (ties keep the order of each thing's
// first row), at most `limit`. Rows without a thing are skipped. Pure.
std::vector<ThingSummary> summarizeThings(const std::vector<ThingBlockRow>& rows, std::int64_t limit,
                                          const EntityResolver::SiteNames& siteNames,
                                          const Calendar& calendar);

}  // namespace orlune
