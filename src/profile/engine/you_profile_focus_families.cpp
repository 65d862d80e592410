#include "profile/engine/you_profile_focus_families.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/rounding.h"
#include "profile/engine/cohort_statistics.h"
#include "profile/engine/insight_direction.h"
#include "profile/engine/you_profile_recurring_observation.h"

namespace orlune::you_profile_recurring_evidence {

namespace {

constexpr int kFocusSlots = YouProfileAnalytics::kHalfHourSlots;

bool focusHigher(double value, double baseline) {
  return compareInsightDirection(InsightDirectionRule::duration, value, baseline).direction ==
         InsightDirection::higher;
}

bool durationDiffers(double value, double baseline) {
  return compareInsightDirection(InsightDirectionRule::duration, value, baseline).direction.has_value();
}

bool ratioDiffers(double value, double baseline) {
  return compareInsightDirection(InsightDirectionRule::ratio, value, baseline).direction.has_value();
}

std::vector<YouProfileFact> factsOfBothHalves(const YouProfileEvidenceSplit& split) {
  std::vector<YouProfileFact> both = split.discovery;
  both.insert(both.end(), split.confirmation.begin(), split.confirmation.end());
  return both;
}

YouProfileFocusShape focusShapeFinding(const FocusShapeMeasure& measure) {
  return YouProfileFocusShape{measure.typicalMeetingFreeMs, measure.typicalStreamCount,
                              measure.typicalLongestSustainedMs};
}

// One day's focus slots as prefix sums: window [a, a + L) is prefix[a + L] − prefix[a].
using FocusPrefix = std::array<std::int64_t, kFocusSlots + 1>;

FocusPrefix focusPrefixOf(const YouProfileAnalytics::HalfHourTotals& slots) {
  FocusPrefix prefix{};
  for (int slot = 0; slot < kFocusSlots; ++slot)
    prefix[static_cast<std::size_t>(slot + 1)] =
        prefix[static_cast<std::size_t>(slot)] + slots[static_cast<std::size_t>(slot)];
  return prefix;
}

std::int64_t focusWindowSum(const FocusPrefix& prefix, int start, int length) {
  return prefix[static_cast<std::size_t>(start + length)] - prefix[static_cast<std::size_t>(start)];
}

// The days the focus window values weigh: a focus summary and at least 1 ms
// of weight.
struct WeightedFocusDay {
  FocusPrefix prefix;
  std::int64_t weight = 0;
};

std::vector<WeightedFocusDay> weightedFocusDays(const std::vector<YouProfileFact>& facts,
                                                std::int64_t standardDayMs) {
  std::vector<WeightedFocusDay> days;
  for (const auto& fact : facts) {
    if (!fact.focusSupport) continue;
    const std::int64_t weight = dayWeightMs(fact, fact.recordedMs, standardDayMs);
    if (weight < 1) continue;
    days.push_back(WeightedFocusDay{focusPrefixOf(fact.focusSupport->millisecondsByHalfHour), weight});
  }
  return days;
}

WindowValues windowValuesOfDays(int start, int length, const std::vector<WeightedFocusDay>& days) {
  WindowValues values;
  if (days.empty() || length < 1 || length > kFocusSlots || start < 0 || start + length > kFocusSlots)
    return values;
  const int windows = kFocusSlots - length + 1;
  const int alternatives = windows - 1;
  double weightTotal = 0;
  double candidateTotal = 0;
  double baselineTotal = 0;
  for (const auto& day : days) {
    const std::int64_t candidateSum = focusWindowSum(day.prefix, start, length);
    std::int64_t alternativeTotal = 0;
    bool anyAlternative = false;
    for (int other = 0; other < windows; ++other) {
      if (other == start) continue;
      const std::int64_t sum = focusWindowSum(day.prefix, other, length);
      alternativeTotal += sum;
      if (sum > 0) anyAlternative = true;
    }
    const double alternativeMean =
        alternatives > 0 ? static_cast<double>(alternativeTotal) / static_cast<double>(alternatives) : 0.0;
    const auto weight = static_cast<double>(day.weight);
    weightTotal += weight;
    candidateTotal += weight * static_cast<double>(candidateSum);
    baselineTotal += weight * alternativeMean;
    if (candidateSum > 0) ++values.candidateCases;
    if (anyAlternative) ++values.baselineCases;
  }
  values.candidate = candidateTotal / weightTotal;
  values.baseline = baselineTotal / weightTotal;
  return values;
}

std::optional<RecentCandidate> bestWindowOfDays(const std::vector<WeightedFocusDay>& days, int minimumCases) {
  std::optional<RecentCandidate> best;
  for (int length = 2; length <= 6; ++length) {
    for (int start = 0; start <= kFocusSlots - length; ++start) {
      const WindowValues values = windowValuesOfDays(start, length, days);
      if (values.candidateCases < minimumCases || values.baselineCases < minimumCases) continue;
      const auto comparison =
          compareInsightDirection(InsightDirectionRule::duration, values.candidate, values.baseline);
      if (comparison.direction != InsightDirection::higher) continue;
      const double strength = std::max(comparison.absoluteDelta, comparison.relativeDelta);
      if (!best || candidateComesFirst(strength, length, start, best->strength, best->length, best->start))
        best = RecentCandidate{start, length, values, strength};
    }
  }
  return best;
}

std::string reliableFocusID(int start, int length) {
  return "focus.reliable." + std::to_string(start) + "." + std::to_string(length);
}

FamilyClaim reliableFocusClaim(int start, int length, const YouProfileReliableFocus& focus,
                               std::string comparison) {
  FamilyClaim claim;
  claim.id = reliableFocusID(start, length);
  claim.section = YouProfileSectionID::focus;
  claim.finding.payload = focus;
  claim.comparison = std::move(comparison);
  claim.calculation = YouProfileCalculation::focusWindowVersusEqualWindows;
  claim.relevance = 100;
  return claim;
}

}  // namespace

FocusShapeMeasure focusShapeMeasure(const std::vector<YouProfileFact>& facts, std::int64_t standardDayMs) {
  FocusShapeMeasure measure;
  std::vector<std::pair<double, std::int64_t>> streamCounts;
  std::vector<std::pair<std::int64_t, std::int64_t>> longest;
  std::vector<std::pair<std::int64_t, std::int64_t>> meetingFree;
  for (const auto& fact : facts) {
    if (fact.streamSupport) {
      const std::int64_t weight = dayWeightMs(fact, fact.recordedMs, standardDayMs);
      streamCounts.emplace_back(static_cast<double>(fact.streamSupport->distinctCount), weight);
      longest.emplace_back(fact.streamSupport->longestSustainedMs, weight);
      ++measure.streamDays;
    }
    if (fact.meetingFreeMs)
      meetingFree.emplace_back(*fact.meetingFreeMs, dayWeightMs(fact, fact.coveredMs, standardDayMs));
  }
  measure.typicalStreamCount = you_profile_cohorts::weightedMean(streamCounts);
  measure.typicalLongestSustainedMs = you_profile_cohorts::weightedMedian(std::move(longest));
  measure.typicalMeetingFreeMs = you_profile_cohorts::weightedMedian(std::move(meetingFree));
  return measure;
}

std::optional<YouProfileObservation> focusShapeAcrossHalves(
    const YouProfileEvidenceSplit& split, const YouProfileClaimTenure& tenure,
    const std::optional<YouProfileRecentWindow>& recentWindow) {
  const std::int64_t standardDay = split.weighting.standardDayMs;
  const FocusShapeMeasure older = focusShapeMeasure(split.discovery, standardDay);
  const FocusShapeMeasure newer = focusShapeMeasure(split.confirmation, standardDay);
  if (older.streamDays < 5 || newer.streamDays < 5) return std::nullopt;
  if (older.typicalLongestSustainedMs < 1 || newer.typicalLongestSustainedMs < 1) return std::nullopt;
  if (durationDiffers(static_cast<double>(older.typicalLongestSustainedMs),
                      static_cast<double>(newer.typicalLongestSustainedMs)) ||
      ratioDiffers(older.typicalStreamCount, newer.typicalStreamCount))
    return std::nullopt;
  const FocusShapeMeasure all = focusShapeMeasure(factsOfBothHalves(split), standardDay);

  std::optional<YouProfileWindowVariant> variant;
  if (recentWindow) {
    const FocusShapeMeasure recent =
        focusShapeMeasure(recentWindow->facts, recentWindow->weighting.standardDayMs);
    if (recent.streamDays < 5) {
      variant = variantFrame(*recentWindow);
    } else {
      const bool differed = durationDiffers(static_cast<double>(recent.typicalLongestSustainedMs),
                                            static_cast<double>(all.typicalLongestSustainedMs)) ||
                            ratioDiffers(recent.typicalStreamCount, all.typicalStreamCount);
      variant = measuredVariant(*recentWindow, !differed,
                                YouProfileWindowMeasurement{YouProfileWindowMeasurement::FocusShape{
                                    recent.typicalStreamCount, recent.typicalLongestSustainedMs}});
    }
  }
  FamilyClaim claim;
  claim.id = "focus.shape";
  claim.section = YouProfileSectionID::focus;
  claim.finding.payload = focusShapeFinding(all);
  claim.comparison =
      "Workstreams per day and longest stretch of sustained work, older half against newer half";
  claim.calculation = YouProfileCalculation::consistentAcrossHalves;
  claim.relevance = 95;
  claim.candidateCases = older.streamDays;
  claim.baselineCases = newer.streamDays;
  return halvesObservation(
      {split.discovery, split.confirmation, split.discoveryWeeks, split.confirmationWeeks}, tenure,
      std::move(claim), std::move(variant));
}

std::optional<YouProfileObservation> focusShapeRecent(const RecentContext& context) {
  const FocusShapeMeasure recent =
      focusShapeMeasure(context.window.facts, context.window.weighting.standardDayMs);
  if (recent.streamDays < 3 || recent.typicalLongestSustainedMs < 1) return std::nullopt;
  FamilyClaim claim;
  claim.id = "focus.shape";
  claim.section = YouProfileSectionID::focus;
  claim.finding.payload = focusShapeFinding(recent);
  claim.comparison = "Workstreams per day and longest stretch of sustained work over the last two weeks";
  claim.calculation = YouProfileCalculation::consistentAcrossHalves;
  claim.relevance = 95;
  claim.candidateCases = recent.streamDays;
  return recentObservation(context, std::move(claim));
}

WindowValues focusWindowValues(int startSlot, int lengthSlots, const std::vector<YouProfileFact>& facts,
                               std::int64_t standardDayMs) {
  return windowValuesOfDays(startSlot, lengthSlots, weightedFocusDays(facts, standardDayMs));
}

std::optional<RecentCandidate> bestFocusWindow(const std::vector<YouProfileFact>& facts, int minimumCases,
                                               std::int64_t standardDayMs) {
  return bestWindowOfDays(weightedFocusDays(facts, standardDayMs), minimumCases);
}

std::optional<ReliableFocusClaim> reliableFocusAcrossHalves(
    const YouProfileEvidenceSplit& split, const YouProfileClaimTenure& tenure,
    const std::optional<YouProfileRecentWindow>& recentWindow) {
  const std::int64_t standardDay = split.weighting.standardDayMs;
  const auto best = bestFocusWindow(split.discovery, 5, standardDay);
  if (!best) return std::nullopt;
  const HalvesCandidate candidate{best->start, best->length, best->values.candidateCases, best->strength};
  const WindowValues confirmed =
      focusWindowValues(candidate.start, candidate.length, split.confirmation, standardDay);
  if (confirmed.candidateCases < 5 || confirmed.baselineCases < 5 ||
      !focusHigher(confirmed.candidate, confirmed.baseline))
    return std::nullopt;
  const YouProfileReliableFocus focus{30 * candidate.start, 30 * (candidate.start + candidate.length),
                                      roundedMs(confirmed.candidate), roundedMs(confirmed.baseline)};

  std::optional<YouProfileWindowVariant> variant;
  if (recentWindow) {
    const auto focusDays =
        std::count_if(recentWindow->facts.begin(), recentWindow->facts.end(),
                      [](const YouProfileFact& fact) { return fact.focusSupport.has_value(); });
    if (focusDays < 5) {
      variant = variantFrame(*recentWindow);
    } else {
      const WindowValues recent = focusWindowValues(candidate.start, candidate.length, recentWindow->facts,
                                                    recentWindow->weighting.standardDayMs);
      variant = measuredVariant(*recentWindow, focusHigher(recent.candidate, recent.baseline),
                                YouProfileWindowMeasurement{YouProfileWindowMeasurement::ReliableFocus{
                                    roundedMs(recent.candidate), roundedMs(recent.baseline)}});
    }
  }
  FamilyClaim claim =
      reliableFocusClaim(candidate.start, candidate.length, focus,
                         "Mean daily sustained work versus equal-duration local-time windows");
  claim.candidateCases = candidate.discoveryCases + confirmed.candidateCases;
  claim.baselineCases = static_cast<int>(split.discovery.size() + split.confirmation.size());
  auto observation =
      halvesObservation({split.discovery, split.confirmation, split.discoveryWeeks, split.confirmationWeeks},
                        tenure, std::move(claim), std::move(variant));
  if (!observation) return std::nullopt;
  return ReliableFocusClaim{focus, std::move(*observation)};
}

std::optional<ReliableFocusClaim> reliableFocusRecent(const RecentContext& context) {
  const auto best = bestFocusWindow(context.window.facts, 3, context.window.weighting.standardDayMs);
  if (!best) return std::nullopt;
  const YouProfileReliableFocus focus{30 * best->start, 30 * (best->start + best->length),
                                      roundedMs(best->values.candidate), roundedMs(best->values.baseline)};
  FamilyClaim claim = reliableFocusClaim(
      best->start, best->length, focus,
      "Mean daily sustained work versus equal-duration local-time windows over the last two weeks");
  claim.candidateCases = best->values.candidateCases;
  claim.baselineCases = static_cast<int>(context.window.facts.size());
  return ReliableFocusClaim{focus, recentObservation(context, std::move(claim))};
}

std::optional<DayContribution> focusBaselineDay(const YouProfileFact& fact, int lengthSlots, int startSlot) {
  if (!fact.focusSupport || lengthSlots < 1 || lengthSlots > kFocusSlots) return std::nullopt;
  const FocusPrefix prefix = focusPrefixOf(fact.focusSupport->millisecondsByHalfHour);
  std::int64_t total = 0;
  std::int64_t count = 0;
  bool anyFocus = false;
  for (int start = 0; start <= kFocusSlots - lengthSlots; ++start) {
    if (start == startSlot) continue;
    const std::int64_t sum = focusWindowSum(prefix, start, lengthSlots);
    total += sum;
    ++count;
    if (sum >= 1) anyFocus = true;
  }
  if (!anyFocus || count == 0) return std::nullopt;
  return DayContribution{
      1, {YouProfileContributionMetric::integer(YouProfileContributionMetricKind::focusMs, total / count)}};
}

YouProfileContributionArm assembleArm(YouProfileContributionRole role, const PeriodRange& fallbackPeriod,
                                      std::vector<YouProfileContributionMetric> values,
                                      std::vector<YouProfileContributionDay> days) {
  std::stable_sort(
      days.begin(), days.end(),
      [](const YouProfileContributionDay& a, const YouProfileContributionDay& b) { return a.day < b.day; });
  YouProfileContributionArm arm;
  arm.role = role;
  arm.period = days.empty() ? fallbackPeriod : PeriodRange{days.front().day, days.back().day};
  for (const auto& day : days) arm.caseCount += day.cases;
  arm.values = std::move(values);
  arm.days = std::move(days);
  return arm;
}

YouProfileContributionArm focusBaselineArm(YouProfileContributionRole role,
                                           const std::vector<YouProfileFact>& facts,
                                           const PeriodRange& fallbackPeriod,
                                           std::vector<YouProfileContributionMetric> values, int lengthSlots,
                                           int startSlot) {
  std::vector<YouProfileContributionDay> days;
  for (const auto& fact : facts) {
    if (auto contribution = focusBaselineDay(fact, lengthSlots, startSlot))
      days.push_back(
          YouProfileContributionDay{fact.day, contribution->cases, std::move(contribution->metrics)});
  }
  return assembleArm(role, fallbackPeriod, std::move(values), std::move(days));
}

}  // namespace orlune::you_profile_recurring_evidence
