#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/calendar.h"

namespace orlune {

class Connection;
class DerivedDayWriters;

// For the finalisation of past days only: drops each day's narrated summary
// (final ones included, so the day is finalised again) and brings its
// You-profile facts back in line through the derived-day invalidation.
//
// Never use it where derived data change wholesale (the stream relink, the
// profile maintenance): those call DerivedDayWriters::invalidateDerivedDays,
// which leaves every summary in place. Dropping summaries there would send
// the whole history back through finalisation at every relink.
//
// Inside the caller's write; throws the database error.
void invalidateDerivedDaysAndSummaries(Connection& connection, const std::vector<std::string>& days,
                                       std::int64_t nowMs, const Calendar& calendar,
                                       DerivedDayWriters& derivedDays);

}  // namespace orlune
