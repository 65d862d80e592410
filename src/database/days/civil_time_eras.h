#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/calendar.h"

namespace orlune {

class Connection;

// From which instant on the user lived in which time zone (one stored row of
// civil_time_eras).
struct CivilTimeEra {
  std::string zoneID;
  std::int64_t fromTs = 0;
  bool assumed = false;  // assumed for history recorded before eras were kept
  bool operator==(const CivilTimeEra&) const = default;
};

// The span of one past day in the zone in which it was lived.
struct CivilDayWindow {
  std::int64_t start = 0;  // inclusive
  std::int64_t end = 0;    // exclusive: where the next day begins
  Calendar calendar;       // the calendar in which the day began
  bool crossesZoneChange = false;
  bool zoneAssumed = false;
  bool operator==(const CivilDayWindow&) const = default;
};

namespace CivilTimeEras {

// All eras, ordered by from_ts then id.
std::vector<CivilTimeEra> load(Connection& connection);

// Appends an era when the zone differs from the latest one (true), or seeds
// the first era(s) (false); nullopt when the zone is unchanged and nothing was
// written. Runs inside the caller's write. `timeZone` is the current calendar.
std::optional<bool> recordCurrentZone(const Calendar& timeZone, std::int64_t nowMs, Connection& connection);

// The window of a day key; nullopt when the day cannot be placed (not a key,
// skipped by a change of zone, or its end not found). `calendar` applies when
// there are no eras. Pure.
std::optional<CivilDayWindow> window(std::string_view dayKey, const std::vector<CivilTimeEra>& eras,
                                     const Calendar& calendar);

// The fromTs of the last run of eras when there are at least two runs and the
// last run's zone is zoneID.
std::optional<std::int64_t> latestChangeInstant(std::string_view zoneID,
                                                const std::vector<CivilTimeEra>& eras);

}  // namespace CivilTimeEras

}  // namespace orlune
