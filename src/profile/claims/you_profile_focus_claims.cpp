#include "profile/claims/you_profile_focus_claims.h"

#include <cmath>
#include <map>
#include <string>

#include "profile/claims/you_profile_chapter_claim_shape.h"

namespace orlune::YouProfileFocusClaims {

namespace shape = you_profile_chapter_claims;

std::optional<std::int64_t> dailyFocusMs(const Days& days) {
  if (days.empty()) return std::nullopt;
  std::int64_t total = 0;
  for (const auto& day : days) {
    for (const auto stretch : day.chapter->longStretchesMs) total += stretch;
  }
  return total / static_cast<std::int64_t>(days.size());
}

std::optional<LeadingKind> leadingKind(const Days& days) {
  std::map<std::string, std::int64_t> totals;  // ordered by raw value
  std::int64_t all = 0;
  for (const auto& day : days) {
    for (const auto& [key, time] : day.chapter->kinds) {
      totals[key] += time.focusMs;
      all += time.focusMs;
    }
  }
  if (all < 3'600'000) return std::nullopt;
  std::optional<std::pair<WorkType, std::int64_t>> leader;
  for (const auto& [key, total] : totals) {
    const auto kind = workTypeFromRawValue(key);
    if (!kind || *kind == WorkType::meeting || *kind == WorkType::unclassified || total <= 0) continue;
    // Keys come in text order, so only a strictly larger total takes over.
    if (!leader || total > leader->second) leader = std::pair{*kind, total};
  }
  if (!leader) return std::nullopt;
  return LeadingKind{leader->first, static_cast<double>(leader->second) / static_cast<double>(all)};
}

std::optional<YouProfileObservation> timeInFocus(const YouProfileChapterClaimContext& context) {
  const auto lists = shape::dayLists(context);
  const auto older = dailyFocusMs(lists.older);
  const auto newer = dailyFocusMs(lists.newer);
  const auto both = dailyFocusMs(lists.both());
  const auto recent = dailyFocusMs(lists.recent);
  const int recentCount = static_cast<int>(lists.recent.size());

  if (lists.older.size() >= 5 && lists.newer.size() >= 5 && older && newer && *older >= 1 && *newer >= 1 &&
      YouProfileChapterClaimContext::similarDurations(*older, *newer) && both && *both >= 900'000) {
    std::optional<YouProfileWindowMeasurement> measurement;
    bool held = false;
    if (recentCount >= 5 && recent) {
      measurement = YouProfileWindowMeasurement{YouProfileWindowMeasurement::TimeInFocus{*recent}};
      held = YouProfileChapterClaimContext::similarDurations(*recent, *both);
    }
    auto observation = shape::recurringObservation(
        context, static_cast<int>(lists.older.size()), static_cast<int>(lists.newer.size()),
        shape::ClaimFrame{"focus.timeInFocus", YouProfileSectionID::focus,
                          YouProfileObservationFinding{YouProfileTimeInFocus{*both}},
                          "Time a day in long stretches of focus, older half against newer half",
                          YouProfileCalculation::consistentAcrossHalves, 60},
        shape::windowVariant(context, recentCount, std::move(measurement), held));
    if (observation) return observation;
  }

  if (recentCount < 3 || !recent || *recent < 900'000) return std::nullopt;
  return shape::recentObservation(
      context, lists.recent,
      shape::ClaimFrame{"focus.timeInFocus", YouProfileSectionID::focus,
                        YouProfileObservationFinding{YouProfileTimeInFocus{*recent}},
                        "Time a day in long stretches of focus over the last two weeks",
                        YouProfileCalculation::consistentAcrossHalves, 60});
}

std::optional<YouProfileObservation> focusKind(const YouProfileChapterClaimContext& context) {
  const auto lists = shape::dayLists(context);
  const auto older = leadingKind(lists.older);
  const auto newer = leadingKind(lists.newer);
  const auto both = leadingKind(lists.both());
  const auto recent = leadingKind(lists.recent);
  const int recentCount = static_cast<int>(lists.recent.size());

  if (lists.older.size() >= 5 && lists.newer.size() >= 5 && older && newer && older->kind == newer->kind &&
      std::fabs(older->share - newer->share) <= 0.1 && both && both->kind == older->kind) {
    std::optional<YouProfileWindowMeasurement> measurement;
    bool held = false;
    if (recentCount >= 5) {
      if (!recent) {
        measurement = YouProfileWindowMeasurement{YouProfileWindowMeasurement::FocusKind{both->kind, 0}};
      } else {
        measurement =
            YouProfileWindowMeasurement{YouProfileWindowMeasurement::FocusKind{recent->kind, recent->share}};
        held = recent->kind == both->kind && std::fabs(recent->share - both->share) <= 0.1;
      }
    }
    auto observation = shape::recurringObservation(
        context, static_cast<int>(lists.older.size()), static_cast<int>(lists.newer.size()),
        shape::ClaimFrame{"focus.kind." + std::string(workTypeRawValue(both->kind)),
                          YouProfileSectionID::focus,
                          YouProfileObservationFinding{YouProfileFocusKind{both->kind, both->share}},
                          "The kind of work done in long stretches of focus, older half against newer half",
                          YouProfileCalculation::consistentAcrossHalves, 55},
        shape::windowVariant(context, recentCount, std::move(measurement), held));
    if (observation) return observation;
  }

  if (recentCount < 3 || !recent) return std::nullopt;
  return shape::recentObservation(
      context, lists.recent,
      shape::ClaimFrame{"focus.kind." + std::string(workTypeRawValue(recent->kind)),
                        YouProfileSectionID::focus,
                        YouProfileObservationFinding{YouProfileFocusKind{recent->kind, recent->share}},
                        "The kind of work done in long stretches of focus over the last two weeks",
                        YouProfileCalculation::consistentAcrossHalves, 55});
}

std::vector<YouProfileObservation> observations(const YouProfileChapterClaimContext& context) {
  std::vector<YouProfileObservation> result;
  if (auto observation = timeInFocus(context)) result.push_back(std::move(*observation));
  if (auto observation = focusKind(context)) result.push_back(std::move(*observation));
  return result;
}

}  // namespace orlune::YouProfileFocusClaims
