#include "profile/claims/you_profile_what_you_work_on.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "base/calendar.h"
#include "database/days/day_key.h"
#include "profile/engine/you_profile_days.h"

namespace orlune::YouProfileWhatYouWorkOn {

namespace {

using WorkOnItemKind = YouProfileChapterFacts::WorkItemKind;

std::int64_t workOnDayKindMs(const YouProfileClaimChapterFacts& facts, WorkType kind) {
  const auto found = facts.kinds.find(std::string(workTypeRawValue(kind)));
  return found == facts.kinds.end() ? 0 : found->second.focusMs + found->second.otherMs;
}

// Days since 1970-01-01 of a civil date.
std::int64_t workOnCivilDayNumber(std::int64_t year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146'097 + dayOfEra - 719'468;
}

// The first and the last day an item was worked on; the keys and days are
// views of the days being counted, which outlive the count.
struct WorkOnItemSpan {
  WorkOnItemKind kind = WorkOnItemKind::issue;
  std::string_view first;
  std::string_view last;
};

using WorkOnItemWeeks = std::map<WorkOnItemKind, std::map<std::string, std::set<std::string_view>>>;

int workOnItemWeeks(const WorkOnItemWeeks& weeks, WorkOnItemKind kind) {
  const auto found = weeks.find(kind);
  if (found == weeks.end()) return 0;
  int count = 0;
  for (const auto& [week, keys] : found->second) count += static_cast<int>(keys.size());
  return count;
}

std::vector<std::int64_t> workOnItemStays(const std::map<std::string_view, WorkOnItemSpan>& spans,
                                          WorkOnItemKind kind, const Calendar& calendar) {
  std::vector<std::int64_t> stays;
  for (const auto& [key, span] : spans) {
    if (span.kind != kind) continue;
    const auto first = dayStartMs(span.first, calendar);
    const auto last = dayStartMs(span.last, calendar);
    if (!first || !last) continue;
    const auto a = calendar.components(*first);
    const auto b = calendar.components(*last);
    const std::int64_t days =
        workOnCivilDayNumber(b.year, b.month, b.day) - workOnCivilDayNumber(a.year, a.month, a.day);
    stays.push_back(days + 1);
  }
  std::sort(stays.begin(), stays.end());
  return stays;
}

}  // namespace

const std::vector<WorkType>& workKinds() {
  static const std::vector<WorkType> kinds = [] {
    std::vector<WorkType> list;
    for (const auto kind : allWorkTypes()) {
      if (kind != WorkType::meeting && kind != WorkType::unclassified) list.push_back(kind);
    }
    return list;
  }();
  return kinds;
}

bool kindTimeBefore(WorkType a, std::int64_t aMs, WorkType b, std::int64_t bMs) {
  if (aMs != bMs) return aMs > bMs;
  return workTypeRawValue(a) < workTypeRawValue(b);
}

std::vector<KindTime> kindTimes(const YouProfileRecordDays& days) {
  std::vector<KindTime> result;
  for (const auto kind : workKinds()) {
    int hourDays = 0;
    std::int64_t total = 0;
    for (const auto& day : days) {
      const std::int64_t ms = workOnDayKindMs(day.facts, kind);
      if (ms >= 3'600'000) ++hourDays;
      total += ms;
    }
    if (hourDays >= 3) result.push_back({kind, total});
  }
  std::sort(result.begin(), result.end(), [](const KindTime& a, const KindTime& b) {
    return kindTimeBefore(a.kind, a.totalMs, b.kind, b.totalMs);
  });
  return result;
}

WorkItemSummary workItems(const YouProfileRecordDays& days, const Calendar& calendar) {
  WorkOnItemWeeks weeks;
  std::map<std::string_view, WorkOnItemSpan> spans;
  for (const auto& day : days) {
    const auto week = you_profile_engine::weekStartDay(day.day, calendar);
    for (const auto& item : day.facts.workItems) {
      if (week) weeks[item.kind][*week].insert(item.key);
      auto [span, added] = spans.try_emplace(item.key, WorkOnItemSpan{item.kind, day.day, day.day});
      if (!added) {
        span->second.first = std::min(span->second.first, std::string_view(day.day));
        span->second.last = std::max(span->second.last, std::string_view(day.day));
      }
    }
  }
  return WorkItemSummary{workOnItemWeeks(weeks, WorkOnItemKind::issue),
                         workOnItemWeeks(weeks, WorkOnItemKind::pullRequest),
                         workOnItemStays(spans, WorkOnItemKind::issue, calendar),
                         workOnItemStays(spans, WorkOnItemKind::pullRequest, calendar)};
}

}  // namespace orlune::YouProfileWhatYouWorkOn
