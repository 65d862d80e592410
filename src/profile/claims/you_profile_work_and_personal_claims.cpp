#include "profile/claims/you_profile_work_and_personal_claims.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numeric>

#include "profile/claims/you_profile_chapter_claim_shape.h"
#include "things/legacy_category_names.h"

namespace orlune::YouProfileWorkAndPersonalClaims {

namespace shape = you_profile_chapter_claims;

namespace {

std::int64_t personalClaimsSlotSum(const std::vector<std::int64_t>& slots) {
  return std::accumulate(slots.begin(), slots.end(), std::int64_t{0});
}

bool personalClaimsHasPersonalSlot(const YouProfileClaimChapterFacts& facts) {
  const auto& personal = facts.workClassByHalfHour.personal;
  return std::any_of(personal.begin(), personal.end(), [](std::int64_t ms) { return ms > 0; });
}

}  // namespace

std::optional<std::int64_t> dailyPersonalMs(const Days& days) {
  if (days.empty()) return std::nullopt;
  std::int64_t total = 0;
  for (const auto& day : days) total += personalClaimsSlotSum(day.chapter->workClassByHalfHour.personal);
  return static_cast<std::int64_t>(std::round(static_cast<double>(total) / static_cast<double>(days.size())));
}

Days personalDays(const Days& days) {
  Days kept;
  for (const auto& day : days) {
    if (personalClaimsHasPersonalSlot(*day.chapter)) kept.push_back(day);
  }
  return kept;
}

namespace {

using PersonalSlotTotals = std::array<std::int64_t, 48>;

void addPersonalSlots(PersonalSlotTotals& totals, const YouProfileClaimChapterFacts& day) {
  const auto& personal = day.workClassByHalfHour.personal;
  for (std::size_t slot = 0; slot < totals.size() && slot < personal.size(); ++slot) {
    totals[slot] += personal[slot];
  }
}

std::optional<int> busiestHourOfTotals(const PersonalSlotTotals& slotTotals) {
  std::optional<std::size_t> busiest;
  std::int64_t busiestTotal = 0;
  for (std::size_t start = 0; start + 1 < slotTotals.size(); ++start) {
    const std::int64_t hour = slotTotals[start] + slotTotals[start + 1];
    if (hour > 0 && (!busiest || hour > busiestTotal)) {
      busiest = start;
      busiestTotal = hour;
    }
  }
  if (!busiest) return std::nullopt;
  return static_cast<int>(*busiest) * 30;
}

}  // namespace

std::optional<int> busiestPersonalHour(const std::vector<YouProfileClaimChapterFacts>& facts) {
  PersonalSlotTotals totals{};
  for (const auto& day : facts) addPersonalSlots(totals, day);
  return busiestHourOfTotals(totals);
}

std::optional<int> busiestPersonalHourOfDays(const Days& days) {
  PersonalSlotTotals totals{};
  for (const auto& day : days) addPersonalSlots(totals, *day.chapter);
  return busiestHourOfTotals(totals);
}

std::optional<YouProfileObservation> personalTime(const YouProfileChapterClaimContext& context) {
  const auto lists = shape::dayLists(context);
  const auto older = dailyPersonalMs(lists.older);
  const auto newer = dailyPersonalMs(lists.newer);
  const auto both = dailyPersonalMs(lists.both());
  if (lists.older.size() < 5 || lists.newer.size() < 5 || !older || !newer ||
      std::min(*older, *newer) < 300'000 ||
      !YouProfileChapterClaimContext::similarDurations(*older, *newer) || !both) {
    return std::nullopt;
  }
  const int recentCount = static_cast<int>(lists.recent.size());
  std::optional<YouProfileWindowMeasurement> measurement;
  bool held = false;
  if (recentCount >= 5) {
    const auto recent = *dailyPersonalMs(lists.recent);
    measurement = YouProfileWindowMeasurement{YouProfileWindowMeasurement::PersonalTime{recent}};
    held = YouProfileChapterClaimContext::similarDurations(recent, *both);
  }
  return shape::recurringObservation(
      context, static_cast<int>(lists.older.size()), static_cast<int>(lists.newer.size()),
      shape::ClaimFrame{"workAndPersonal.personalTime", YouProfileSectionID::workAndPersonal,
                        YouProfileObservationFinding{YouProfilePersonalTime{*both}},
                        "Personal time a day, older half against newer half",
                        YouProfileCalculation::consistentAcrossHalves, 70},
      shape::windowVariant(context, recentCount, std::move(measurement), held));
}

std::optional<YouProfileObservation> personalTimeOfDay(const YouProfileChapterClaimContext& context) {
  const auto lists = shape::filteredDayLists(
      shape::dayLists(context), [](const auto& day) { return personalClaimsHasPersonalSlot(*day.chapter); });
  const auto older = busiestPersonalHourOfDays(lists.older);
  const auto newer = busiestPersonalHourOfDays(lists.newer);
  const auto both = busiestPersonalHourOfDays(lists.both());
  if (lists.older.size() < 5 || lists.newer.size() < 5 || !older || !newer ||
      std::abs(*older - *newer) > 30 || !both) {
    return std::nullopt;
  }
  const int recentCount = static_cast<int>(lists.recent.size());
  std::optional<YouProfileWindowMeasurement> measurement;
  bool held = false;
  if (recentCount >= 5) {
    if (const auto recent = busiestPersonalHourOfDays(lists.recent)) {
      measurement = YouProfileWindowMeasurement{YouProfileWindowMeasurement::PersonalTimeOfDay{*recent}};
      held = std::abs(*recent - *both) <= 30;
    }
  }
  return shape::recurringObservation(
      context, static_cast<int>(lists.older.size()), static_cast<int>(lists.newer.size()),
      shape::ClaimFrame{"workAndPersonal.personalTimeOfDay", YouProfileSectionID::workAndPersonal,
                        YouProfileObservationFinding{YouProfilePersonalTimeOfDay{*both}},
                        "The busiest hour of personal time, older half against newer half",
                        YouProfileCalculation::consistentAcrossHalves, 60},
      shape::windowVariant(context, recentCount, std::move(measurement), held));
}

std::vector<YouProfileObservation> observations(const YouProfileChapterClaimContext& context) {
  std::vector<YouProfileObservation> result;
  if (auto observation = personalTime(context)) result.push_back(std::move(*observation));
  if (auto observation = personalTimeOfDay(context)) result.push_back(std::move(*observation));
  return result;
}

WeekSplit weekSplit(const YouProfileRecordDays& days, const Calendar& calendar) {
  WeekSplit split;
  for (const auto& day : days) {
    if (day.facts.activeMs <= 0) continue;
    const auto weekday = YouProfileRecordHistory::weekday(day.day, calendar);
    const bool weekend = weekday == ISOWeekday::saturday || weekday == ISOWeekday::sunday;
    const auto& slots = day.facts.workClassByHalfHour;
    (weekend ? split.weekendDays : split.weekdayDays) += 1;
    (weekend ? split.weekendWorkMs : split.weekdayWorkMs) += personalClaimsSlotSum(slots.work);
    (weekend ? split.weekendPersonalMs : split.weekdayPersonalMs) += personalClaimsSlotSum(slots.personal);
    (weekend ? split.weekendUnclassifiedMs : split.weekdayUnclassifiedMs) +=
        personalClaimsSlotSum(slots.unclassified);
  }
  return split;
}

std::vector<Category> personalCategories(const YouProfileRecordDays& days) {
  std::int64_t grand = 0;
  std::map<Category, std::vector<std::int64_t>> dailyValues;
  for (const auto& day : days) {
    grand += personalClaimsSlotSum(day.facts.workClassByHalfHour.personal);
    for (const auto& [name, ms] : day.facts.personalTimeByCategory) {
      auto category = categoryFromRawValue(name);
      if (!category) category = legacyCategory(name);
      if (!category || *category == Category::personal || *category == Category::webBrowsing ||
          *category == Category::other) {
        continue;
      }
      dailyValues[*category].push_back(ms);
    }
  }
  std::vector<std::pair<Category, std::int64_t>> candidates;
  for (const auto& [category, values] : dailyValues) {
    const auto longDays =
        std::count_if(values.begin(), values.end(), [](std::int64_t ms) { return ms >= 3'600'000; });
    if (longDays >= 3) candidates.emplace_back(category, personalClaimsSlotSum(values));
  }
  std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
    if (a.second != b.second) return a.second > b.second;
    return categoryRawValue(a.first) < categoryRawValue(b.first);
  });
  if (candidates.size() > 2) candidates.resize(2);
  std::int64_t taken = 0;
  for (const auto& candidate : candidates) taken += candidate.second;
  if (candidates.empty() || grand > 2 * taken) return {};
  std::vector<Category> result;
  for (const auto& candidate : candidates) result.push_back(candidate.first);
  return result;
}

std::optional<std::array<std::int64_t, 24>> personalHours(const YouProfileRecordDays& days) {
  std::array<std::int64_t, 24> hours{};
  int count = 0;
  for (const auto& day : days) {
    if (!personalClaimsHasPersonalSlot(day.facts)) continue;
    ++count;
    const auto& personal = day.facts.workClassByHalfHour.personal;
    for (std::size_t slot = 0; slot < personal.size() && slot < 48; ++slot) hours[slot / 2] += personal[slot];
  }
  if (count < 3) return std::nullopt;
  return hours;
}

}  // namespace orlune::YouProfileWorkAndPersonalClaims
