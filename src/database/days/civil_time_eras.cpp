#include "database/days/civil_time_eras.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "database/days/day_key.h"
#include "database/days/next_local_midnight.h"
#include "database/sql/connection.h"

namespace orlune {

namespace {

// One local day on which the zone changed.
struct Transition {
  std::string day;
  std::int64_t start = 0;
  std::int64_t end = 0;
  Calendar calendar;   // in force when the day began
  Calendar following;  // in force after the change
  bool crossesZoneChange = false;
};

constexpr std::string_view kInsertEra =
    "INSERT INTO civil_time_eras (zone_id, from_ts, assumed) VALUES (?, ?, ?)";

// Consecutive eras of one zone form a run; only the first era of a run counts.
std::vector<const CivilTimeEra*> formRuns(const std::vector<CivilTimeEra>& eras) {
  std::vector<const CivilTimeEra*> runs;
  for (const auto& era : eras) {
    if (runs.empty() || runs.back()->zoneID != era.zoneID) runs.push_back(&era);
  }
  return runs;
}

// The given calendar moved to the zone; an unknown zone keeps the calendar's.
Calendar calendarInZone(const Calendar& calendar, const std::string& zoneID) {
  if (auto inZone = Calendar::inZone(zoneID)) return *inZone;
  return calendar;
}

// The end of a changed day: the first day start after c (at most three steps)
// whose key in A sorts after d0.
std::optional<std::int64_t> searchDayEnd(std::int64_t c, const Calendar& a, const std::string& d0) {
  for (int step = 0; step < 3; ++step) {
    auto next = nextLocalMidnight(c, a);
    if (!next) return std::nullopt;
    if (d0 < dayKey(*next, a)) return next;
    c = *next;
  }
  return std::nullopt;
}

std::optional<std::vector<Transition>> buildTransitions(const std::vector<const CivilTimeEra*>& runs,
                                                        const Calendar& calendar) {
  std::vector<Transition> transitions;
  for (std::size_t i = 1; i < runs.size(); ++i) {
    Calendar before = calendarInZone(calendar, runs[i - 1]->zoneID);
    Calendar after = calendarInZone(calendar, runs[i]->zoneID);
    std::int64_t t = runs[i]->fromTs;
    if (transitions.empty() || t >= transitions.back().end) {
      std::string d = dayKey(t, before);
      auto s = dayStartMs(d, before);
      if (!s) return std::nullopt;
      auto e = searchDayEnd(t, after, d);
      if (!e) return std::nullopt;
      bool crosses = !(dayStartMs(d, after) == s && nextLocalMidnight(*s, before) == e);
      transitions.push_back(Transition{std::move(d), *s, *e, before, after, crosses});
    } else {
      // A second change on the same local day: one transition spans both.
      Transition& last = transitions.back();
      auto e = searchDayEnd(t, after, last.day);
      if (!e) return std::nullopt;
      last.end = *e;
      last.following = after;
      last.crossesZoneChange = true;
    }
  }
  return transitions;
}

std::optional<CivilDayWindow> plainDayWindow(std::string_view dayKeyText, const Calendar& calendar,
                                             std::int64_t firstObserved) {
  auto s = dayStartMs(dayKeyText, calendar);
  if (!s) return std::nullopt;
  auto e = nextLocalMidnight(*s, calendar);
  if (!e) return std::nullopt;
  return CivilDayWindow{*s, *e, calendar, false, *s < firstObserved};
}

}  // namespace

namespace CivilTimeEras {

std::vector<CivilTimeEra> load(Connection& connection) {
  return connection.fetchAll<CivilTimeEra>(
      "SELECT zone_id, from_ts, assumed FROM civil_time_eras ORDER BY from_ts, id", {}, [](const Row& row) {
        return CivilTimeEra{row.text("zone_id"), row.int64("from_ts"), row.boolean("assumed")};
      });
}

std::optional<bool> recordCurrentZone(const Calendar& timeZone, std::int64_t nowMs, Connection& connection) {
  const std::string& zoneID = timeZone.zoneIdentifier();
  auto eras = load(connection);
  if (!eras.empty()) {
    const CivilTimeEra& last = eras.back();
    if (last.zoneID == zoneID) return std::nullopt;
    // A change is stored at least one millisecond after the previous era, even
    // when the clock reads earlier than it.
    std::int64_t afterLast =
        last.fromTs == std::numeric_limits<std::int64_t>::max() ? last.fromTs : last.fromTs + 1;
    connection.runWith(kInsertEra, zoneID, std::max(afterLast, nowMs), 0);
    return true;
  }

  bool history = connection
                     .queryInt64(
                         "SELECT EXISTS (SELECT 1 FROM blocks WHERE start_ts < ?)"
                         " OR EXISTS (SELECT 1 FROM day_rollups)"
                         " OR EXISTS (SELECT 1 FROM you_profile_day_facts)",
                         sqlArguments(nowMs))
                     .value_or(0) == 1;
  if (!history) {
    connection.runWith(kInsertEra, zoneID, std::int64_t{0}, 0);
    return false;
  }

  // Earlier history: its zone is assumed; the zone is observed from now on.
  connection.runWith(kInsertEra, zoneID, std::int64_t{0}, 1);
  connection.runWith(kInsertEra, zoneID, std::max<std::int64_t>(nowMs, 1), 0);
  eras = load(connection);
  std::vector<std::pair<std::string, std::optional<std::int64_t>>> facts;
  connection.forEach("SELECT day, zone_assumed FROM you_profile_day_facts", {}, [&](const Row& row) {
    facts.emplace_back(row.text("day"), row.optionalInt64("zone_assumed"));
  });
  for (const auto& [day, stored] : facts) {
    auto w = window(day, eras, timeZone);
    if (!w) continue;
    if (!stored || (*stored != 0) != w->zoneAssumed) {
      connection.runWith("UPDATE you_profile_day_facts SET zone_assumed = ? WHERE day = ?", w->zoneAssumed,
                         day);
    }
  }
  return false;
}

std::optional<CivilDayWindow> window(std::string_view dayKeyText, const std::vector<CivilTimeEra>& eras,
                                     const Calendar& calendar) {
  std::int64_t firstObserved = 0;
  for (const auto& era : eras) {
    if (!era.assumed) {
      firstObserved = era.fromTs;
      break;
    }
  }
  if (eras.empty()) return plainDayWindow(dayKeyText, calendar, firstObserved);

  auto runs = formRuns(eras);
  auto transitions = buildTransitions(runs, calendar);
  if (!transitions) return std::nullopt;

  const Transition* found = nullptr;
  for (auto it = transitions->rbegin(); it != transitions->rend(); ++it) {
    if (std::string_view(it->day) <= dayKeyText) {
      found = &*it;
      break;
    }
  }
  if (!found) {
    return plainDayWindow(dayKeyText, calendarInZone(calendar, runs.front()->zoneID), firstObserved);
  }
  if (found->day == dayKeyText) {
    return CivilDayWindow{found->start, found->end, found->calendar, found->crossesZoneChange,
                          found->start < firstObserved};
  }
  // A day after the change that the change skipped was never lived locally.
  if (dayKeyText < std::string_view(dayKey(found->end, found->following))) return std::nullopt;
  return plainDayWindow(dayKeyText, found->following, firstObserved);
}

std::optional<std::int64_t> latestChangeInstant(std::string_view zoneID,
                                                const std::vector<CivilTimeEra>& eras) {
  auto runs = formRuns(eras);
  if (runs.size() < 2 || runs.back()->zoneID != zoneID) return std::nullopt;
  return runs.back()->fromTs;
}

}  // namespace CivilTimeEras

}  // namespace orlune
