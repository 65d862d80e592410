#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/calendar.h"
#include "database/days/civil_time_eras.h"
#include "database/sql/sql_value.h"

namespace orlune {

class Connection;

// How weeks are numbered: the first weekday (1 = Sunday … 7 = Saturday) and
// how many days of the new year the first week needs. Defaults to ISO weeks.
struct YouProfileWeekRules {
  int firstWeekday = 2;
  int minimumDaysInFirstWeek = 4;
  bool operator==(const YouProfileWeekRules&) const = default;
};

// The week rules of a locale as ICU knows them (its region's first weekday and
// minimal days in the first week): "en_US" numbers weeks from Sunday with one
// day enough, "de_DE" the ISO way. The process's default locale when the name
// is empty; ISO weeks when ICU cannot say.
YouProfileWeekRules youProfileLocaleWeekRules(std::string_view locale = {});

// The calendar the named evidence keys its days and weeks in.
struct YouProfileNamedEvidenceCalendar {
  Calendar calendar = Calendar::utc();
  YouProfileWeekRules weeks;
  bool operator==(const YouProfileNamedEvidenceCalendar&) const = default;
};

// The zone in force at each instant: the last era whose fromTs is not after
// it, the first era before all eras, and the calendar's own zone without eras
// or for an era whose zone is unknown. The zones are resolved once.
class YouProfileEraZones {
 public:
  YouProfileEraZones(const std::vector<CivilTimeEra>& eras, const Calendar& calendar);
  const Calendar& at(std::int64_t epochMs) const;

 private:
  Calendar fallback_;
  std::vector<std::pair<std::int64_t, Calendar>> eras_;
};

// Week-numbering year and week of the local date, under the rules.
struct YouProfileWeekOfYear {
  std::int64_t year = 0;
  int week = 0;
  bool operator==(const YouProfileWeekOfYear&) const = default;
};
YouProfileWeekOfYear youProfileWeekOfYear(std::int64_t year, int month, int day, YouProfileWeekRules rules);

// The values of the projection's SQL functions, for one argument each; an
// argument of another kind gives NULL.
SqlValue namedEvidenceDayKeyValue(const SqlValue& argument, const YouProfileEraZones& zones);
SqlValue namedEvidenceWeekKeyValue(const SqlValue& argument, const YouProfileEraZones& zones,
                                   YouProfileWeekRules rules);
SqlValue namedEvidenceTrimmedTitleValue(const SqlValue& argument);

// Adds orlune_day_key always, orlune_week_key and orlune_trimmed_title with
// the calendar feature, and orlune_person_key with the people feature too;
// each replaces an earlier function of its name on the connection. Loads the
// eras once; throws SqlError.
void registerNamedEvidenceFunctions(Connection& connection, const YouProfileNamedEvidenceCalendar& calendar,
                                    bool calendarOn, bool peopleOn);

}  // namespace orlune
