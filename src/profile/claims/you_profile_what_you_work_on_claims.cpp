#include "profile/claims/you_profile_what_you_work_on_claims.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "profile/claims/you_profile_chapter_claim_shape.h"
#include "profile/claims/you_profile_what_you_work_on.h"
#include "profile/engine/you_profile_days.h"

namespace orlune {

namespace YouProfileWhatYouWorkOnClaims {

namespace {

namespace work_on_shape = you_profile_chapter_claims;

// The week sets and eligibility of the day lists.
struct WorkOnLists {
  work_on_shape::DayLists lists;
  Days both;
  std::set<std::string> olderWeeks;
  std::set<std::string> newerWeeks;
  std::set<std::string> bothWeeks;
  std::set<std::string> recentWeeks;

  bool halvesEligible() const {
    return lists.older.size() >= 5 && olderWeeks.size() >= 2 && lists.newer.size() >= 5 &&
           newerWeeks.size() >= 2;
  }
};

WorkOnLists workOnLists(const YouProfileChapterClaimContext& context) {
  WorkOnLists result;
  result.lists = work_on_shape::dayLists(context);
  result.both = result.lists.both();
  result.olderWeeks = weeks(result.lists.older, context.calendar);
  result.newerWeeks = weeks(result.lists.newer, context.calendar);
  result.bothWeeks = weeks(result.both, context.calendar);
  result.recentWeeks = weeks(result.lists.recent, context.calendar);
  return result;
}

std::int64_t workOnWeekly(WorkType kind, const Days& days, std::size_t weekCount) {
  if (weekCount == 0) return 0;
  return kindMs(kind, days) / static_cast<std::int64_t>(weekCount);
}

// The recent window counts as fourteen days, however many were recorded.
std::int64_t workOnRecentWeekly(WorkType kind, const Days& recent) { return kindMs(kind, recent) * 7 / 14; }

std::string workOnKindID(WorkType kind) {
  std::string id = "work.kind.";
  for (const char c : workTypeRawValue(kind))
    id += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return id;
}

double workOnStreamsAWeek(const std::set<std::string>& weekKeys, const StreamsByWeek& streamsByWeek) {
  if (weekKeys.empty()) return 0;
  double sum = 0;
  for (const auto& week : weekKeys) {
    if (const auto found = streamsByWeek.find(week); found != streamsByWeek.end()) sum += found->second;
  }
  return sum / static_cast<double>(weekKeys.size());
}

bool workOnRatioAgrees(double a, double b) { return std::max(a, b) / std::min(a, b) <= 1.5; }

YouProfileObservationFinding workOnFinding(YouProfileWorkOnFinding finding) {
  return YouProfileObservationFinding{std::move(finding)};
}

YouProfileWindowMeasurement workOnMeasurement(YouProfileWorkOnFinding finding) {
  return YouProfileWindowMeasurement{YouProfileWindowMeasurement::WhatYouWorkOn{std::move(finding)}};
}

}  // namespace

std::set<std::string> weeks(const Days& days, const Calendar& calendar) {
  std::set<std::string> result;
  for (const auto& day : days) {
    if (auto week = you_profile_engine::weekStartDay(day.fact->day, calendar))
      result.insert(std::move(*week));
  }
  return result;
}

std::int64_t kindMs(WorkType kind, const Days& days) {
  const std::string raw(workTypeRawValue(kind));
  std::int64_t total = 0;
  for (const auto& day : days) {
    if (const auto found = day.chapter->kinds.find(raw); found != day.chapter->kinds.end())
      total += found->second.focusMs + found->second.otherMs;
  }
  return total;
}

std::int64_t totalKindMs(const Days& days) {
  std::int64_t total = 0;
  for (const auto& day : days) {
    for (const auto& [raw, time] : day.chapter->kinds) total += time.focusMs + time.otherMs;
  }
  return total;
}

std::vector<WorkType> mainKinds(const Days& days) {
  const std::int64_t total = totalKindMs(days);
  if (total < 1) return {};
  std::vector<std::pair<WorkType, std::int64_t>> kept;
  for (const auto kind : YouProfileWhatYouWorkOn::workKinds()) {
    const std::int64_t ms = kindMs(kind, days);
    if (ms >= 1 && static_cast<double>(ms) >= 0.2 * static_cast<double>(total)) kept.emplace_back(kind, ms);
  }
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
    return YouProfileWhatYouWorkOn::kindTimeBefore(a.first, a.second, b.first, b.second);
  });
  std::vector<WorkType> result;
  for (const auto& [kind, ms] : kept) result.push_back(kind);
  return result;
}

std::vector<YouProfileObservation> kindClaims(const YouProfileChapterClaimContext& context) {
  const auto lists = workOnLists(context);
  const auto& recent = lists.lists.recent;
  const int observedDays = static_cast<int>(recent.size());
  std::vector<YouProfileObservation> result;
  std::set<WorkType> claimed;

  if (lists.halvesEligible()) {
    const auto kinds = mainKinds(lists.both);
    for (std::size_t index = 0; index < kinds.size(); ++index) {
      const auto kind = kinds[index];
      const std::int64_t older = workOnWeekly(kind, lists.lists.older, lists.olderWeeks.size());
      const std::int64_t newer = workOnWeekly(kind, lists.lists.newer, lists.newerWeeks.size());
      if (older < 1 || newer < 1 || !YouProfileChapterClaimContext::similarDurations(older, newer)) continue;
      const std::int64_t all = workOnWeekly(kind, lists.both, lists.bothWeeks.size());

      std::optional<YouProfileWindowMeasurement> measurement;
      bool held = false;
      if (observedDays >= 5) {
        const std::int64_t weekly = workOnRecentWeekly(kind, recent);
        held = YouProfileChapterClaimContext::similarDurations(weekly, all);
        measurement = workOnMeasurement({YouProfileWorkOnFinding::Kind{kind, weekly}});
      }
      auto observation = work_on_shape::recurringObservation(
          context, static_cast<int>(lists.lists.older.size()), static_cast<int>(lists.lists.newer.size()),
          work_on_shape::ClaimFrame{workOnKindID(kind), YouProfileSectionID::whatYouWorkOn,
                                    workOnFinding({YouProfileWorkOnFinding::Kind{kind, all}}),
                                    "Hours a week in each kind of work, older half against newer half",
                                    YouProfileCalculation::consistentAcrossHalves,
                                    85 - static_cast<int>(index)},
          work_on_shape::windowVariant(context, observedDays, std::move(measurement), held));
      // Without a split period no kind can be claimed recurring.
      if (!observation) break;
      claimed.insert(kind);
      result.push_back(std::move(*observation));
    }
  }

  if (recent.size() >= 3) {
    const auto kinds = mainKinds(recent);
    for (std::size_t index = 0; index < kinds.size(); ++index) {
      const auto kind = kinds[index];
      if (claimed.contains(kind)) continue;
      auto observation = work_on_shape::recentObservation(
          context, recent,
          work_on_shape::ClaimFrame{
              workOnKindID(kind), YouProfileSectionID::whatYouWorkOn,
              workOnFinding({YouProfileWorkOnFinding::Kind{kind, workOnRecentWeekly(kind, recent)}}),
              "Hours a week in each kind of work over the last two weeks",
              YouProfileCalculation::consistentAcrossHalves, 85 - static_cast<int>(index)});
      if (!observation) break;
      result.push_back(std::move(*observation));
    }
  }
  return result;
}

std::optional<YouProfileObservation> streamsClaim(const YouProfileChapterClaimContext& context,
                                                  const StreamsByWeek& streamsByWeek) {
  const auto lists = workOnLists(context);
  const int observedDays = static_cast<int>(lists.lists.recent.size());
  const double recent = workOnStreamsAWeek(lists.recentWeeks, streamsByWeek);

  if (lists.halvesEligible()) {
    const double older = workOnStreamsAWeek(lists.olderWeeks, streamsByWeek);
    const double newer = workOnStreamsAWeek(lists.newerWeeks, streamsByWeek);
    if (older > 0 && newer > 0 && workOnRatioAgrees(older, newer)) {
      const double all = workOnStreamsAWeek(lists.bothWeeks, streamsByWeek);
      std::optional<YouProfileWindowMeasurement> measurement;
      bool held = false;
      if (observedDays >= 5) {
        measurement = workOnMeasurement({YouProfileWorkOnFinding::Streams{recent}});
        held = recent > 0 && all > 0 && workOnRatioAgrees(recent, all);
      }
      auto observation = work_on_shape::recurringObservation(
          context, static_cast<int>(lists.lists.older.size()), static_cast<int>(lists.lists.newer.size()),
          work_on_shape::ClaimFrame{"work.streams", YouProfileSectionID::whatYouWorkOn,
                                    workOnFinding({YouProfileWorkOnFinding::Streams{all}}),
                                    "Streams worked on a week, older half against newer half",
                                    YouProfileCalculation::consistentAcrossHalves, 90},
          work_on_shape::windowVariant(context, observedDays, std::move(measurement), held));
      if (observation) return observation;
    }
  }

  if (lists.lists.recent.size() < 3 || !(recent > 0)) return std::nullopt;
  return work_on_shape::recentObservation(
      context, lists.lists.recent,
      work_on_shape::ClaimFrame{"work.streams", YouProfileSectionID::whatYouWorkOn,
                                workOnFinding({YouProfileWorkOnFinding::Streams{recent}}),
                                "Streams worked on a week over the last two weeks",
                                YouProfileCalculation::consistentAcrossHalves, 90});
}

std::vector<YouProfileObservation> observations(const YouProfileChapterClaimContext& context,
                                                const StreamsByWeek& streamsByWeek) {
  auto result = kindClaims(context);
  if (auto streams = streamsClaim(context, streamsByWeek)) result.push_back(std::move(*streams));
  return result;
}

}  // namespace YouProfileWhatYouWorkOnClaims

YouProfileClaimTemplate youProfileWorkOnFindingTemplate(const YouProfileWorkOnFinding& finding) {
  if (const auto* kind = std::get_if<YouProfileWorkOnFinding::Kind>(&finding.value)) {
    return YouProfileClaimTemplate{"whatYouWorkOn.kind",
                                   {{"kind", std::string(workTypeRawValue(kind->kind))},
                                    {"msPerWeek", std::to_string(kind->msPerWeek)}}};
  }
  const auto& streams = std::get<YouProfileWorkOnFinding::Streams>(finding.value);
  return YouProfileClaimTemplate{"whatYouWorkOn.streams",
                                 {{"streamTenths", std::to_string(std::llround(streams.perWeek * 10))}}};
}

}  // namespace orlune
