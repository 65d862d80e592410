#include "profile/claims/you_profile_tool_changes.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "base/calendar.h"
#include "profile/engine/you_profile_days.h"
#include "profile/narration/you_profile_plans_stream_tests.h"

namespace orlune {

std::string_view youProfileToolChangeKindText(YouProfileToolChange::Kind kind) {
  return kind == YouProfileToolChange::Kind::stream ? "stream" : "tool";
}

std::optional<YouProfileToolChange::Kind> youProfileToolChangeKindFromText(std::string_view text) {
  if (text == "tool") return YouProfileToolChange::Kind::tool;
  if (text == "stream") return YouProfileToolChange::Kind::stream;
  return std::nullopt;
}

std::string_view youProfileToolChangeDirectionText(YouProfileToolChange::Direction direction) {
  return direction == YouProfileToolChange::Direction::faded ? "faded" : "arrived";
}

std::optional<YouProfileToolChange::Direction> youProfileToolChangeDirectionFromText(std::string_view text) {
  if (text == "arrived") return YouProfileToolChange::Direction::arrived;
  if (text == "faded") return YouProfileToolChange::Direction::faded;
  return std::nullopt;
}

namespace YouProfileToolChanges {
namespace {

constexpr std::int64_t kToolChangeHighMs = 7'200'000;
constexpr std::int64_t kToolChangeLowMs = 1'800'000;
constexpr std::size_t kToolChangeMinimumDays = 3;
constexpr std::size_t kToolChangeMinimumWeeks = 4;
constexpr std::size_t kToolChangeWindowWeeks = 13;
constexpr std::size_t kToolChangeMaximum = 5;

bool toolChangeHigh(std::int64_t ms) { return ms >= kToolChangeHighMs; }
bool toolChangeLow(std::int64_t ms) { return ms < kToolChangeLowMs; }

std::int64_t toolChangeMean(const std::vector<std::int64_t>& values, std::size_t first, std::size_t end) {
  const auto sum = std::accumulate(values.begin() + static_cast<std::ptrdiff_t>(first),
                                   values.begin() + static_cast<std::ptrdiff_t>(end), std::int64_t{0});
  return sum / static_cast<std::int64_t>(end - first);
}

// The first index of the trailing run of weeks that pass `test`.
template <class Test>
std::size_t toolChangeTrailingRunStart(const std::vector<std::int64_t>& values, Test test) {
  std::size_t start = values.size();
  while (start > 0 && test(values[start - 1])) --start;
  return start;
}

}  // namespace

std::vector<ExaminedWeek> examinedWeeks(const std::vector<std::string>& activeDays, std::string_view endDay,
                                        const Calendar& calendar) {
  std::map<std::string, std::vector<std::string>> byMonday;
  for (const auto& day : activeDays) {
    if (!(day < endDay)) continue;
    const auto monday = you_profile_engine::weekStartDay(day, calendar);
    if (!monday) continue;
    byMonday[*monday].push_back(day);
  }
  std::vector<ExaminedWeek> weeks;
  for (auto& [monday, days] : byMonday) {
    if (days.size() < kToolChangeMinimumDays) continue;
    const auto sunday = you_profile_engine::addingDays(monday, 6, calendar);
    if (!sunday || !(*sunday < endDay)) continue;
    std::sort(days.begin(), days.end());
    weeks.push_back(ExaminedWeek{monday, *sunday, std::move(days)});
  }
  return weeks;
}

std::vector<Week> weeklyTotals(const std::vector<ExaminedWeek>& weeks,
                               const std::vector<std::int64_t>& weeklyMs) {
  std::vector<Week> out;
  const std::size_t count = std::min(weeks.size(), weeklyMs.size());
  for (std::size_t index = 0; index < count; ++index) {
    out.push_back(Week{weeks[index].start, weeks[index].end, weeklyMs[index]});
  }
  return out;
}

std::optional<Detection> detect(const std::vector<std::int64_t>& v) {
  const std::size_t n = v.size();
  // Each try is the run's first week, then the week before it; a change
  // week needs two weeks before it.
  const auto tries = [](std::size_t runStart) {
    std::vector<std::size_t> out{runStart};
    if (runStart > 0) out.push_back(runStart - 1);
    return out;
  };
  const std::size_t highStart = toolChangeTrailingRunStart(v, toolChangeHigh);
  if (n - highStart >= 2) {
    for (const std::size_t c : tries(highStart)) {
      if (c >= 2 && toolChangeLow(v[c - 2]) && toolChangeLow(v[c - 1])) {
        return Detection{YouProfileToolChange::Direction::arrived, c, toolChangeMean(v, c, n)};
      }
    }
  }
  const std::size_t lowStart = toolChangeTrailingRunStart(v, toolChangeLow);
  if (n - lowStart >= 2) {
    for (const std::size_t c : tries(lowStart)) {
      if (c >= 2 && toolChangeHigh(v[c - 2]) && toolChangeHigh(v[c - 1])) {
        std::size_t runStart = c - 1;
        while (runStart > 0 && toolChangeHigh(v[runStart - 1])) --runStart;
        return Detection{YouProfileToolChange::Direction::faded, c, toolChangeMean(v, runStart, c)};
      }
    }
  }
  return std::nullopt;
}

std::vector<YouProfileToolChange> build(
    const std::map<std::string, std::map<std::string, std::int64_t>>& timeByKey,
    const std::map<std::string, std::string>& namesByKey, const std::vector<std::string>& activeDays,
    std::string_view endDay, const Calendar& calendar) {
  const auto weeks = examinedWeeks(activeDays, endDay, calendar);
  const std::size_t n = weeks.size();
  if (n < kToolChangeMinimumWeeks) return {};
  const std::size_t earliestAccepted = n > kToolChangeWindowWeeks ? n - kToolChangeWindowWeeks : 0;

  std::map<std::string, std::size_t, std::less<>> weekIndexByMonday;
  std::vector<std::string> allDays;
  for (std::size_t index = 0; index < n; ++index) {
    weekIndexByMonday.emplace(weeks[index].start, index);
    allDays.insert(allDays.end(), weeks[index].days.begin(), weeks[index].days.end());
  }
  // The kept week of each day key seen, found once.
  std::map<std::string, std::optional<std::size_t>, std::less<>> weekOfDay;
  const auto keptWeekOf = [&](const std::string& day) -> std::optional<std::size_t> {
    if (const auto found = weekOfDay.find(day); found != weekOfDay.end()) return found->second;
    std::optional<std::size_t> index;
    if (day < endDay) {
      if (const auto monday = you_profile_engine::weekStartDay(day, calendar)) {
        if (const auto kept = weekIndexByMonday.find(*monday); kept != weekIndexByMonday.end()) {
          index = kept->second;
        }
      }
    }
    weekOfDay.emplace(day, index);
    return index;
  };

  std::vector<YouProfileToolChange> changes;
  for (const auto& [key, msByDay] : timeByKey) {
    const auto name = namesByKey.find(key);
    if (name == namesByKey.end()) continue;
    if (!hasHourOnThreeDays(msByDay)) continue;
    std::vector<std::int64_t> sums(n, 0);
    for (const auto& [day, ms] : msByDay) {
      if (const auto index = keptWeekOf(day)) sums[*index] += ms;
    }
    const auto detection = detect(sums);
    if (!detection || detection->weekIndex < earliestAccepted) continue;
    YouProfileToolChange change;
    change.key = key;
    change.name = name->second;
    change.kind =
        key.starts_with("stream:") ? YouProfileToolChange::Kind::stream : YouProfileToolChange::Kind::tool;
    change.direction = detection->direction;
    change.since = weeks[detection->weekIndex].start;
    change.weeklyMs = detection->weeklyMs;
    change.days = allDays;
    change.weekCount = static_cast<int>(n);
    changes.push_back(std::move(change));
  }
  std::sort(changes.begin(), changes.end(), [](const YouProfileToolChange& a, const YouProfileToolChange& b) {
    if (a.weeklyMs != b.weeklyMs) return a.weeklyMs > b.weeklyMs;
    if (a.name != b.name) return a.name < b.name;
    return a.key < b.key;
  });
  if (changes.size() > kToolChangeMaximum) changes.resize(kToolChangeMaximum);
  return changes;
}

}  // namespace YouProfileToolChanges
}  // namespace orlune
