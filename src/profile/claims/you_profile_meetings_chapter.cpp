#include "profile/claims/you_profile_meetings_chapter.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>

namespace orlune::YouProfileMeetingsChapter {

namespace {

// A total a week: divided by the week equivalents, rounded half away from zero.
std::int64_t meetingsChapterPerWeek(std::int64_t total, double equivalents) {
  return std::llround(static_cast<double>(total) / equivalents);
}

// Distinct weeks among the active days, as the history counts them.
int meetingsChapterWeekCount(const HistoryDays& days, const Calendar& calendar) {
  std::set<std::string> weeks;
  for (const auto& day : days) {
    if (day.facts.activeMs <= 0) continue;
    if (auto week = YouProfileRecordHistory::weekKey(day.day, calendar)) weeks.insert(std::move(*week));
  }
  return static_cast<int>(weeks.size());
}

// The active days whose calendar was read (also when it held no meeting).
HistoryDays meetingsChapterCalendarDays(const HistoryDays& activeDays) {
  std::vector<const YouProfileRecordHistory::Day*> days;
  for (const auto& day : activeDays) {
    if (day.facts.calendarMeetings) days.push_back(&day);
  }
  return HistoryDays(std::move(days));
}

std::int64_t meetingsChapterRecordedCount(const HistoryDays& days) {
  std::int64_t count = 0;
  for (const auto& day : days) count += day.facts.recordedMeetings.count;
  return count;
}

std::int64_t meetingsChapterFocusMs(const YouProfileRecordHistory::Day& day) {
  std::int64_t focus = 0;
  for (const auto stretch : day.facts.longStretchesMs) focus += stretch;
  return focus;
}

// Lower-cased in the current locale, for ordering names.
std::string meetingsChapterLowercasedName(const std::string& name) {
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(name);
  text.toLower(icu::Locale::getDefault());
  std::string lowered;
  text.toUTF8String(lowered);
  return lowered;
}

}  // namespace

std::optional<PartOfDay> partOfDayFromRawValue(int rawValue) {
  if (rawValue < 0 || rawValue > 2) return std::nullopt;
  return static_cast<PartOfDay>(rawValue);
}

HalfHourGrid weekdayHalfHourMs(const HistoryDays& days, const Calendar& calendar) {
  HalfHourGrid grid{};
  for (const auto& day : days) {
    const auto weekday = YouProfileRecordHistory::weekday(day.day, calendar);
    if (!weekday) continue;
    auto& row = grid[static_cast<std::size_t>(isoWeekdayNumber(*weekday) - 1)];
    const auto& halfHours = day.facts.recordedMeetings.millisecondsByHalfHour;
    for (std::size_t slot = 0; slot < row.size() && slot < halfHours.size(); ++slot)
      row[slot] += halfHours[slot];
  }
  return grid;
}

std::optional<MeetingTime> meetingTime(const YouProfileRecordHistory& history,
                                       const std::set<ISOWeekday>& scheduled, const Calendar& calendar) {
  const HistoryDays active = HistoryDays::active(history);
  if (active.size() < 5) return std::nullopt;
  std::int64_t total = 0;
  std::int64_t meetings = 0;
  for (const auto& day : active) {
    total += day.facts.recordedMeetings.durationMs;
    meetings += day.facts.recordedMeetings.count;
  }
  const auto keys = active.keys();
  const int weeks = meetingsChapterWeekCount(active, calendar);
  const double equivalents = YouProfileRecordHistory::weekEquivalents(keys, scheduled, calendar);
  if (weeks < 1 || !(equivalents > 0) || total < 1) return std::nullopt;
  MeetingTime result;
  result.days = keys;
  result.weeks = weeks;
  result.perWeekMs = meetingsChapterPerWeek(total, equivalents);
  result.meetingsPerWeek = std::max<std::int64_t>(meetingsChapterPerWeek(meetings, equivalents), 1);
  return result;
}

std::optional<Breakdown> breakdown(const YouProfileRecordHistory& history,
                                   const std::set<ISOWeekday>& scheduled, const Calendar& calendar) {
  const HistoryDays active = HistoryDays::active(history);
  if (active.size() < 5) return std::nullopt;
  const auto calendarDays = meetingsChapterCalendarDays(active);
  const auto keys = calendarDays.keys();
  const int weeks = meetingsChapterWeekCount(calendarDays, calendar);
  const double equivalents = YouProfileRecordHistory::weekEquivalents(keys, scheduled, calendar);
  std::vector<YouProfileClaimChapterFacts::CalendarMeetingKind> kinds;
  for (const auto& day : calendarDays) {
    kinds.insert(kinds.end(), day.facts.calendarMeetings->begin(), day.facts.calendarMeetings->end());
  }
  if (kinds.empty()) return std::nullopt;
  Breakdown result;
  for (const auto& kind : kinds) result.totalMs += kind.durationMs;
  if (weeks < 1 || !(equivalents > 0) || result.totalMs < 1) return std::nullopt;
  for (const auto size : {YouProfileMeetingSize::oneOnOne, YouProfileMeetingSize::smallGroup,
                          YouProfileMeetingSize::largeGroup}) {
    std::int64_t sizeMs = 0;
    for (const auto& kind : kinds) {
      if (kind.size == size) sizeMs += kind.durationMs;
    }
    if (sizeMs > 0)
      result.perWeekBySize.push_back(SizeTime{size, meetingsChapterPerWeek(sizeMs, equivalents)});
  }
  using Organizer = YouProfileClaimChapterFacts::Organizer;
  for (const auto& kind : kinds) {
    if (kind.recurring) result.recurringMs += kind.durationMs;
    if (kind.organizer != Organizer::unknown) result.organizerKnownMs += kind.durationMs;
    if (kind.organizer == Organizer::you) result.setUpByYouMs += kind.durationMs;
    if (kind.video) result.videoMs += kind.durationMs;
  }
  result.recordedMeetingCount = meetingsChapterRecordedCount(calendarDays);
  result.days = keys;
  result.weeks = weeks;
  result.perWeekMs = meetingsChapterPerWeek(result.totalMs, equivalents);
  return result;
}

std::optional<People> people(const YouProfileRecordHistory& history, const std::vector<PersonTime>& people,
                             const std::set<ISOWeekday>& scheduled, const Calendar& calendar) {
  const HistoryDays active = HistoryDays::active(history);
  if (active.size() < 5) return std::nullopt;
  const auto calendarDays = meetingsChapterCalendarDays(active);
  const auto keys = calendarDays.keys();
  const int weeks = meetingsChapterWeekCount(calendarDays, calendar);
  const double equivalents = YouProfileRecordHistory::weekEquivalents(keys, scheduled, calendar);
  if (weeks < 1 || !(equivalents > 0)) return std::nullopt;

  std::vector<std::pair<std::string, const PersonTime*>> kept;  // (lower-cased name, person)
  for (const auto& person : people) {
    if (person.totalMs >= 1 && person.days >= 3)
      kept.emplace_back(meetingsChapterLowercasedName(person.name), &person);
  }
  if (kept.empty()) return std::nullopt;
  std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
    if (a.second->totalMs != b.second->totalMs) return a.second->totalMs > b.second->totalMs;
    return a.first < b.first;
  });
  People result;
  result.days = keys;
  result.weeks = weeks;
  for (std::size_t index = 0; index < kept.size() && index < 3; ++index) {
    result.people.push_back(PersonWeekTime{kept[index].second->name,
                                           meetingsChapterPerWeek(kept[index].second->totalMs, equivalents)});
  }
  result.recordedMeetingCount = meetingsChapterRecordedCount(calendarDays);
  return result;
}

std::optional<Timing> timing(const YouProfileRecordHistory& history, const Calendar& calendar) {
  const HistoryDays active = HistoryDays::active(history);
  if (active.size() < 5) return std::nullopt;
  const auto grid = weekdayHalfHourMs(active, calendar);
  std::array<std::int64_t, 7> weekdayTotals{};
  std::int64_t total = 0;
  for (std::size_t row = 0; row < grid.size(); ++row) {
    for (const auto ms : grid[row]) weekdayTotals[row] += ms;
    total += weekdayTotals[row];
  }
  if (total < 1) return std::nullopt;

  std::array<std::size_t, 7> order = {0, 1, 2, 3, 4, 5, 6};
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return weekdayTotals[a] > weekdayTotals[b]; });
  std::vector<std::size_t> group;
  if (2 * weekdayTotals[order[0]] > total) {
    group = {order[0]};
  } else if (2 * (weekdayTotals[order[0]] + weekdayTotals[order[1]]) > total) {
    group = {order[0], order[1]};
  }
  std::sort(group.begin(), group.end());

  std::array<std::int64_t, 3> partTotals{};
  for (const auto& row : grid) {
    for (std::size_t slot = 0; slot < row.size(); ++slot) {
      const std::size_t part = slot < 24 ? 0 : slot < 34 ? 1 : 2;
      partTotals[part] += row[slot];
    }
  }
  std::optional<PartOfDay> partOfDay;
  for (const auto part : kAllPartsOfDay) {
    if (2 * partTotals[static_cast<std::size_t>(part)] > total) {
      partOfDay = part;
      break;
    }
  }
  if (group.empty() && !partOfDay) return std::nullopt;

  Timing result;
  result.days = active.keys();
  for (const auto index : group) result.weekdays.push_back(kAllISOWeekdays[index]);
  result.partOfDay = partOfDay;
  result.busiestWeekday = kAllISOWeekdays[order[0]];
  return result;
}

std::optional<WeekStrip> weekStrip(const YouProfileRecordHistory& history, const Calendar& calendar) {
  const HistoryDays active = HistoryDays::active(history);
  if (active.size() < 5) return std::nullopt;
  auto period = YouProfileRecordHistory::activeDayRange(history);
  if (!period) return std::nullopt;
  const auto grid = weekdayHalfHourMs(active, calendar);
  std::optional<int> first;
  int last = 0;
  for (int slot = 0; slot < 48; ++slot) {
    const bool occupied = std::any_of(
        grid.begin(), grid.end(), [&](const auto& row) { return row[static_cast<std::size_t>(slot)] >= 1; });
    if (!occupied) continue;
    if (!first) first = slot;
    last = slot;
  }
  if (!first) return std::nullopt;
  const auto occurrences = YouProfileRecordHistory::weekdayOccurrences(active.keys(), calendar);
  WeekStrip strip;
  strip.period = std::move(*period);
  strip.firstHalfHour = *first;
  strip.lastHalfHour = last;
  for (std::size_t row = 0; row < grid.size(); ++row) {
    const auto found = occurrences.find(kAllISOWeekdays[row]);
    if (found == occurrences.end() || found->second <= 0) continue;  // stays all zeros
    for (std::size_t slot = 0; slot < grid[row].size(); ++slot) {
      strip.perWeekByWeekday[row][slot] =
          meetingsChapterPerWeek(grid[row][slot], static_cast<double>(found->second));
    }
  }
  return strip;
}

std::optional<BusyAndClearDays> busyAndClearDays(const YouProfileRecordHistory& history,
                                                 const std::set<ISOWeekday>& scheduled,
                                                 const Calendar& calendar) {
  const HistoryDays active = HistoryDays::active(history);
  if (active.size() < 5) return std::nullopt;
  std::vector<std::int64_t> busyFocus;
  std::vector<std::int64_t> clearFocus;
  std::vector<std::string> keys;
  for (const auto& day : active) {
    const auto weekday = YouProfileRecordHistory::weekday(day.day, calendar);
    if (!weekday || !scheduled.contains(*weekday)) continue;
    const auto meetingMs = day.facts.recordedMeetings.durationMs;
    if (meetingMs >= 7'200'000) {
      busyFocus.push_back(meetingsChapterFocusMs(day));
    } else if (meetingMs < 1'800'000) {
      clearFocus.push_back(meetingsChapterFocusMs(day));
    } else {
      continue;
    }
    keys.push_back(day.day);
  }
  if (busyFocus.size() < 3 || clearFocus.size() < 3) return std::nullopt;
  std::sort(keys.begin(), keys.end());
  BusyAndClearDays result;
  result.days = std::move(keys);
  result.busyDays = static_cast<int>(busyFocus.size());
  result.clearDays = static_cast<int>(clearFocus.size());
  result.busyFocusMs = *YouProfileRecordHistory::median(std::move(busyFocus));
  result.clearFocusMs = *YouProfileRecordHistory::median(std::move(clearFocus));
  return result;
}

}  // namespace orlune::YouProfileMeetingsChapter
