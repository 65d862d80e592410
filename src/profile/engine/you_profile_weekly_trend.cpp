#include "profile/engine/you_profile_weekly_trend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <utility>

#include "base/calendar.h"
#include "profile/engine/cohort_statistics.h"
#include "profile/engine/you_profile_days.h"

namespace orlune::YouProfileWeeklyTrend {
namespace {

constexpr int kTrendMinimumWeeks = 8;
constexpr std::size_t kTrendMaximumClaims = 3;
constexpr std::size_t kTrendMaximumPoints = 54;
constexpr std::int64_t kTrendStartThresholdMs = 1'800'000;
constexpr double kTrendDurationThresholdMs = 900'000.0;
constexpr double kTrendRelativeThreshold = 0.2;
constexpr std::int64_t kTrendMinuteMs = 60'000;

YouProfileContributionMetricKind trendContributionKind(YouProfileChangeMetric metric) {
  switch (metric) {
    case YouProfileChangeMetric::activeTime:
      return YouProfileContributionMetricKind::activeMs;
    case YouProfileChangeMetric::startTime:
      return YouProfileContributionMetricKind::startMinute;
    case YouProfileChangeMetric::focusTime:
      return YouProfileContributionMetricKind::focusMs;
    case YouProfileChangeMetric::meetingTime:
      return YouProfileContributionMetricKind::meetingsMs;
    case YouProfileChangeMetric::personalTime:
      return YouProfileContributionMetricKind::personalMs;
  }
  return YouProfileContributionMetricKind::activeMs;
}

// The value an arm shows: minutes for the start, ms otherwise.
std::int64_t trendShownValue(YouProfileChangeMetric metric, std::int64_t valueMs) {
  return metric == YouProfileChangeMetric::startTime ? valueMs / kTrendMinuteMs : valueMs;
}

std::int64_t trendSum(const std::vector<std::int64_t>& values) {
  return std::accumulate(values.begin(), values.end(), std::int64_t{0});
}

// The part of a day's chapter material the trend measures (what dayValue
// reads): a trend day keeps only this, not the day's kinds, plans and work
// items, which over a long history would be copied for every week twice.
YouProfileClaimChapterFacts trendMaterial(const YouProfileClaimChapterFacts& facts) {
  YouProfileClaimChapterFacts material;
  material.activeMs = facts.activeMs;
  material.firstActivityMinute = facts.firstActivityMinute;
  material.longStretchesMs = facts.longStretchesMs;
  material.recordedMeetings.durationMs = facts.recordedMeetings.durationMs;
  material.workClassByHalfHour.personal = facts.workClassByHalfHour.personal;
  return material;
}

// The weeks' ranges and the days of their facts, in order.
std::vector<YouProfileWeekDays> trendWeekDays(const std::vector<YouProfileWeekMetric>& weeks) {
  std::vector<YouProfileWeekDays> out;
  out.reserve(weeks.size());
  for (const auto& week : weeks) {
    YouProfileWeekDays days{week.range, {}};
    days.days.reserve(week.facts.size());
    for (const auto& fact : week.facts) days.days.push_back(fact.day);
    out.push_back(std::move(days));
  }
  return out;
}

}  // namespace

std::vector<Week> trendWeeks(const std::vector<YouProfileWeekDays>& weeks,
                             const YouProfileChapterFactsIndex& chapterFacts) {
  std::vector<Week> out;
  for (const auto& week : weeks) {
    Week trend{week.range, {}};
    for (const auto& day : week.days) {
      const auto found = chapterFacts.find(day);
      if (found == chapterFacts.end() || found->second->activeMs <= 0) continue;
      trend.days.push_back(Day{day, trendMaterial(*found->second)});
    }
    if (!trend.days.empty()) out.push_back(std::move(trend));
  }
  return out;
}

std::vector<Week> trendWeeks(const std::vector<YouProfileWeekMetric>& weeks,
                             const YouProfileChapterFactsIndex& chapterFacts) {
  return trendWeeks(trendWeekDays(weeks), chapterFacts);
}

std::optional<Periods> calendarPeriods(const std::vector<Week>& weeks) {
  const std::size_t n = weeks.size();
  if (n < 4) return std::nullopt;
  Periods periods;
  for (std::size_t i = 0; i < n; ++i) {
    periods[std::min<std::size_t>(3, 4 * i / n)].push_back(weeks[i]);
  }
  for (const auto& period : periods) {
    if (period.empty()) return std::nullopt;
  }
  return periods;
}

std::optional<std::int64_t> dayValue(YouProfileChangeMetric metric,
                                     const YouProfileClaimChapterFacts& facts) {
  switch (metric) {
    case YouProfileChangeMetric::activeTime:
      return facts.activeMs;
    case YouProfileChangeMetric::startTime:
      if (!facts.firstActivityMinute) return std::nullopt;
      return static_cast<std::int64_t>(*facts.firstActivityMinute) * kTrendMinuteMs;
    case YouProfileChangeMetric::focusTime:
      return trendSum(facts.longStretchesMs);
    case YouProfileChangeMetric::meetingTime:
      return facts.recordedMeetings.durationMs;
    case YouProfileChangeMetric::personalTime:
      return trendSum(facts.workClassByHalfHour.personal);
  }
  return std::nullopt;
}

std::optional<WeekValue> weekValue(YouProfileChangeMetric metric, const std::vector<Day>& days) {
  std::vector<std::int64_t> values;
  for (const auto& day : days) {
    if (const auto value = dayValue(metric, day.facts)) values.push_back(*value);
  }
  if (values.empty()) return std::nullopt;
  const int count = static_cast<int>(values.size());
  if (metric == YouProfileChangeMetric::startTime) {
    std::vector<std::pair<std::int64_t, std::int64_t>> pairs;
    pairs.reserve(values.size());
    for (const auto value : values) pairs.emplace_back(value, 1);
    return WeekValue{you_profile_cohorts::weightedMedian(std::move(pairs)), count};
  }
  return WeekValue{trendSum(values) / count, count};
}

std::optional<std::int64_t> periodValue(YouProfileChangeMetric metric, const std::vector<Week>& period) {
  std::vector<std::pair<std::int64_t, std::int64_t>> pairs;
  for (const auto& week : period) {
    if (const auto value = weekValue(metric, week.days)) pairs.emplace_back(value->valueMs, value->days);
  }
  if (pairs.empty()) return std::nullopt;
  return you_profile_cohorts::weightedMedian(std::move(pairs));
}

std::optional<Effect> effect(YouProfileChangeMetric metric, std::optional<std::int64_t> earlier,
                             std::optional<std::int64_t> later) {
  if (!earlier || !later) return std::nullopt;
  if (metric == YouProfileChangeMetric::startTime) {
    const std::int64_t delta = *later - *earlier;
    const std::int64_t magnitude = delta < 0 ? -delta : delta;
    if (magnitude <= kTrendStartThresholdMs) return std::nullopt;
    return Effect{delta < 0 ? InsightDirection::lower : InsightDirection::higher,
                  static_cast<double>(magnitude) / static_cast<double>(kTrendStartThresholdMs)};
  }
  const auto comparison = compareInsightDirection(InsightDirectionRule::duration, static_cast<double>(*later),
                                                  static_cast<double>(*earlier));
  if (!comparison.direction) return std::nullopt;
  return Effect{*comparison.direction, std::min(comparison.absoluteDelta / kTrendDurationThresholdMs,
                                                comparison.relativeDelta / kTrendRelativeThreshold)};
}

std::vector<YouProfileWeeklyPoint> points(const std::vector<Week>& weeks, YouProfileChangeMetric metric,
                                          const Calendar& calendar) {
  std::vector<YouProfileWeeklyPoint> out;
  if (weeks.empty()) return out;
  std::map<std::string, const Week*> byMonday;
  for (const auto& week : weeks) byMonday.emplace(week.range.start, &week);
  const std::string& last = weeks.back().range.start;
  std::string monday = weeks.front().range.start;
  while (monday <= last) {
    const auto sunday = you_profile_engine::addingDays(monday, 6, calendar);
    if (!sunday) break;
    YouProfileWeeklyPoint point{PeriodRange{monday, *sunday}, std::nullopt};
    if (const auto found = byMonday.find(monday); found != byMonday.end()) {
      if (const auto value = weekValue(metric, found->second->days)) point.valueMs = value->valueMs;
    }
    out.push_back(std::move(point));
    const auto next = you_profile_engine::addingDays(monday, 7, calendar);
    if (!next || *next <= monday) break;
    monday = *next;
  }
  if (out.size() > kTrendMaximumPoints) {
    out.erase(out.begin(), out.end() - static_cast<std::ptrdiff_t>(kTrendMaximumPoints));
  }
  return out;
}

std::optional<YouProfileContributionArm> arm(const std::vector<Week>& period, YouProfileContributionRole role,
                                             YouProfileChangeMetric metric) {
  if (period.empty()) return std::nullopt;
  const auto kind = trendContributionKind(metric);
  YouProfileContributionArm out;
  out.role = role;
  out.period = PeriodRange{period.front().range.start, period.back().range.end};
  for (const auto& week : period) {
    for (const auto& day : week.days) {
      const auto value = dayValue(metric, day.facts);
      if (!value) continue;
      out.days.push_back(YouProfileContributionDay{
          day.day, 1, {YouProfileContributionMetric::integer(kind, trendShownValue(metric, *value))}});
    }
  }
  std::stable_sort(
      out.days.begin(), out.days.end(),
      [](const YouProfileContributionDay& a, const YouProfileContributionDay& b) { return a.day < b.day; });
  out.caseCount = static_cast<int>(out.days.size());
  if (const auto value = periodValue(metric, period)) {
    out.values.push_back(YouProfileContributionMetric::integer(kind, trendShownValue(metric, *value)));
  }
  return out;
}

int dayCount(const Periods& periods, int first, int last) {
  int count = 0;
  for (int index = std::max(first, 0); index <= std::min(last, 3); ++index) {
    for (const auto& week : periods[static_cast<std::size_t>(index)])
      count += static_cast<int>(week.days.size());
  }
  return count;
}

std::optional<YouProfileObservation> observation(YouProfileChangeMetric metric, InsightDirection direction,
                                                 int k, const std::vector<Week>& weeks,
                                                 const Periods& periods, const Calendar& calendar) {
  const auto earlier = periodValue(metric, periods[2]);
  const auto later = periodValue(metric, periods[3]);
  if (!earlier || !later || weeks.empty()) return std::nullopt;

  std::vector<std::string> allDays;
  for (const auto& week : weeks) {
    for (const auto& day : week.days) allDays.push_back(day.day);
  }
  const auto [smallest, largest] = std::minmax_element(allDays.begin(), allDays.end());
  const std::string since = *smallest;
  const std::string through = *largest;

  auto chart = points(weeks, metric, calendar);
  const auto missing = std::count_if(chart.begin(), chart.end(),
                                     [](const YouProfileWeeklyPoint& point) { return !point.valueMs; });

  YouProfileClaimContributors contributors;
  contributors.family = YouProfileContributionFamily::weeklyChange;
  contributors.selection.value = YouProfileContributionSelection::Weekly{metric};
  const std::array<YouProfileContributionRole, 4> roles = {
      YouProfileContributionRole::discoveryEarlier, YouProfileContributionRole::discoveryLater,
      YouProfileContributionRole::confirmationEarlier, YouProfileContributionRole::confirmationLater};
  for (std::size_t index = 0; index < periods.size(); ++index) {
    if (auto made = arm(periods[index], roles[index], metric)) contributors.arms.push_back(std::move(*made));
  }

  YouProfileWeeklyChange change;
  change.metric = metric;
  change.earlierMs = *earlier;
  change.laterMs = *later;
  change.direction = direction;
  change.earlierPeriod = PeriodRange{periods[2].front().range.start, periods[2].back().range.end};
  change.laterPeriod = PeriodRange{periods[3].front().range.start, periods[3].back().range.end};
  change.points = std::move(chart);

  YouProfileObservation out;
  out.id = "changing." + std::string(youProfileChangeMetricText(metric)) + "." +
           std::string(insightDirectionText(direction));
  out.section = YouProfileSectionID::whatIsChanging;
  out.finding.payload = std::move(change);
  auto& evidence = out.evidence;
  evidence.contributors = std::move(contributors);
  evidence.period = PeriodRange{weeks.front().range.start, weeks.back().range.end};
  evidence.comparison = "The first two calendar periods compared with the next two";
  evidence.eligibleDays = static_cast<int>(allDays.size());
  evidence.eligibleWeeks = static_cast<int>(weeks.size());
  evidence.discoveryDays = dayCount(periods, 0, 1);
  evidence.discoveryWeeks = static_cast<int>(periods[0].size() + periods[1].size());
  evidence.confirmationDays = dayCount(periods, 2, 3);
  evidence.confirmationWeeks = static_cast<int>(periods[2].size() + periods[3].size());
  evidence.calculation = YouProfileCalculation::orderedWeekCohorts;
  if (missing > 0) {
    evidence.exceptions.push_back(
        YouProfileEvidenceException{YouProfileEvidenceExceptionKind::incomparableWeeks, missing});
  }
  out.tier = YouProfileClaimTier::recurring;
  out.tenure = YouProfileClaimTenure{since, through, static_cast<int>(weeks.size())};
  out.relevance = 100 - k;
  return out;
}

std::vector<YouProfileObservation> observations(const std::vector<YouProfileWeekMetric>& weeks,
                                                const YouProfileChapterFactsIndex& chapterFacts,
                                                const Calendar& calendar) {
  return observations(trendWeekDays(weeks), chapterFacts, calendar);
}

std::vector<YouProfileObservation> observations(const std::vector<YouProfileWeekDays>& weeks,
                                                const YouProfileChapterFactsIndex& chapterFacts,
                                                const Calendar& calendar) {
  const auto trend = trendWeeks(weeks, chapterFacts);
  if (static_cast<int>(trend.size()) < kTrendMinimumWeeks) return {};
  const auto periods = calendarPeriods(trend);
  if (!periods) return {};

  std::vector<Candidate> candidates;
  for (const auto metric : kAllYouProfileChangeMetrics) {
    if (const auto found =
            effect(metric, periodValue(metric, (*periods)[0]), periodValue(metric, (*periods)[1]))) {
      candidates.push_back(Candidate{metric, *found});
    }
  }
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.effect.strength != b.effect.strength) return a.effect.strength > b.effect.strength;
    return youProfileChangeMetricText(a.metric) < youProfileChangeMetricText(b.metric);
  });
  if (candidates.size() > kTrendMaximumClaims) candidates.resize(kTrendMaximumClaims);

  std::vector<Candidate> accepted;
  for (const auto& candidate : candidates) {
    const auto confirmation = effect(candidate.metric, periodValue(candidate.metric, (*periods)[2]),
                                     periodValue(candidate.metric, (*periods)[3]));
    if (confirmation && confirmation->direction == candidate.effect.direction) accepted.push_back(candidate);
  }

  std::vector<YouProfileObservation> out;
  for (std::size_t k = 0; k < accepted.size(); ++k) {
    if (auto made = observation(accepted[k].metric, accepted[k].effect.direction, static_cast<int>(k), trend,
                                *periods, calendar)) {
      out.push_back(std::move(*made));
    }
  }
  return out;
}

}  // namespace orlune::YouProfileWeeklyTrend
