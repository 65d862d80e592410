#include "ui/worksummary/work_summary_comparison.h"

#include <algorithm>
#include <cstdlib>

#include "ui/worksummary/work_summary_presentation.h"

namespace orlune {

namespace {

constexpr LocalizedString kLastWeek{"last week", "last week", "The baseline for This week"};
constexpr LocalizedString kPreviousTwoWeeks{"previous 2 weeks", "previous 2 weeks",
                                            "The baseline for Last 2 weeks"};
constexpr LocalizedString kPreviousMonth{"previous 30 days", "previous 30 days",
                                         "The baseline for Last month"};
constexpr LocalizedString kPreviousThreeMonths{"previous 90 days", "previous 90 days",
                                               "The baseline for Last 3 months"};
constexpr LocalizedString kNoEarlierPeriod{"No earlier period to compare", "No earlier period to compare",
                                           "Mix caption: all time, or nothing to compare with"};
constexpr LocalizedString kVersus{"vs %@", "vs %@", "Mix caption: compared with. Placeholder: the baseline"};
constexpr LocalizedString kMeasuredDays{
    "Not compared: %lld against %lld measured days", "Not compared: %lld against %lld measured days",
    "Mix caption. Placeholders: measured days of this period, then of the one before"};
constexpr LocalizedString kLostToRetention{"Not compared: the %@ lost detail to retention",
                                           "Not compared: the %@ lost detail to retention",
                                           "Mix caption. Placeholder: the baseline"};
constexpr LocalizedString kCaptionNothingRecorded{"Not compared: nothing recorded in the %@",
                                           "Not compared: nothing recorded in the %@",
                                           "Mix caption. Placeholder: the baseline"};
constexpr LocalizedString kSameTimeVisible{"Same time", "Same time", "Mix row change under a minute"};
constexpr LocalizedString kSharePoints{"%@%lld pts", "%@%lld pts",
                                       "Mix row share change. Placeholders: sign, whole points"};
constexpr LocalizedString kSameShare{"same share", "same share", "Mix row share unchanged"};
constexpr LocalizedString kSameTimeSpoken{"same time", "same time", "Spoken mix change under a minute"};
constexpr LocalizedString kUp{"up %@", "up %@", "Spoken time gained. Placeholder: duration"};
constexpr LocalizedString kDown{"down %@", "down %@", "Spoken time lost. Placeholder: duration"};
constexpr LocalizedString kShareUp{"share up %lld points", "share up %lld points",
                                   "Spoken share gained. Placeholder: points"};
constexpr LocalizedString kShareDown{"share down %lld points", "share down %lld points",
                                     "Spoken share lost. Placeholder: points"};
constexpr LocalizedString kFromThe{"%@ from the %@", "%@ from the %@",
                                   "Spoken mix change. Placeholders: the change, the baseline"};
constexpr LocalizedString kNotCompared{"not compared with the period before",
                                       "not compared with the period before",
                                       "Spoken mix row without a change"};

constexpr const char* kMinus = "\u2212";
constexpr std::int64_t kMinuteMs = 60'000;

// |v| of a signed 64-bit value, without overflow at the lowest value.
std::uint64_t magnitude(std::int64_t v) {
  return v < 0 ? static_cast<std::uint64_t>(-(v + 1)) + 1 : static_cast<std::uint64_t>(v);
}

std::int64_t clampedMagnitude(std::int64_t v) {
  const std::uint64_t m = magnitude(v);
  return m > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(m);
}

}  // namespace

std::optional<WorkNotComparedReason> workNotComparedReason(const WorkPeriodComparison& comparison) {
  using Kind = WorkNotComparedReason::Kind;
  if (!comparison.period || comparison.windows.empty()) return WorkNotComparedReason{Kind::noEarlierPeriod};
  const WorkPeriodComparison::Window& recent = comparison.windows.back();
  if (recent.omission) {
    return WorkNotComparedReason{
        recent.omission == WorkPeriodComparison::Omission::retention ? Kind::retention : Kind::noEvidence};
  }
  if (!comparison.expectedMeasured) return std::nullopt;
  if (WorkPeriodComparison::measuredDaysComparable(*comparison.expectedMeasured, recent.measuredDayCount,
                                                   comparison.windowDays)) {
    return std::nullopt;
  }
  return WorkNotComparedReason{Kind::measuredDays, *comparison.expectedMeasured, recent.measuredDayCount};
}

namespace WorkSummaryPresentation {

std::optional<std::string> comparisonBaseline(std::optional<StreamRosterPeriod> period,
                                              const Localizer& localizer) {
  if (!period) return std::nullopt;
  switch (*period) {
    case StreamRosterPeriod::thisWeek:
      return localizer.text(kLastWeek);
    case StreamRosterPeriod::twoWeeks:
      return localizer.text(kPreviousTwoWeeks);
    case StreamRosterPeriod::month:
      return localizer.text(kPreviousMonth);
    case StreamRosterPeriod::threeMonths:
      return localizer.text(kPreviousThreeMonths);
    case StreamRosterPeriod::all:
      return std::nullopt;
  }
  return std::nullopt;
}

std::string mixComparisonCaption(const WorkPeriodComparison& comparison, const Localizer& localizer) {
  const std::optional<std::string> baseline = comparisonBaseline(comparison.period, localizer);
  if (!baseline) return localizer.text(kNoEarlierPeriod);
  const std::optional<WorkNotComparedReason> reason = workNotComparedReason(comparison);
  if (!reason) return localizer.format(kVersus, {*baseline});
  switch (reason->kind) {
    case WorkNotComparedReason::Kind::measuredDays:
      return localizer.format(kMeasuredDays, {static_cast<std::int64_t>(reason->current),
                                              static_cast<std::int64_t>(reason->previous)});
    case WorkNotComparedReason::Kind::retention:
      return localizer.format(kLostToRetention, {*baseline});
    case WorkNotComparedReason::Kind::noEvidence:
      return localizer.format(kCaptionNothingRecorded, {*baseline});
    case WorkNotComparedReason::Kind::noEarlierPeriod:
      break;
  }
  return localizer.text(kNoEarlierPeriod);
}

std::string mixChangeText(std::int64_t deltaMs, std::optional<int> deltaSharePoints,
                          const Localizer& localizer) {
  std::string text;
  if (magnitude(deltaMs) < static_cast<std::uint64_t>(kMinuteMs)) {
    text = localizer.text(kSameTimeVisible);
  } else {
    text = deltaMs > 0 ? "+" : kMinus;
    text += durationText(clampedMagnitude(deltaMs), localizer);
  }
  if (!deltaSharePoints) return text;
  text += " \u00B7 ";
  if (*deltaSharePoints == 0) {
    text += localizer.text(kSameShare);
  } else {
    text += localizer.format(
        kSharePoints, {std::string(*deltaSharePoints > 0 ? "+" : kMinus),
                       static_cast<std::int64_t>(std::abs(static_cast<std::int64_t>(*deltaSharePoints)))});
  }
  return text;
}

std::optional<std::string> mixChangeAccessibilityText(
    const std::optional<WorkPeriodComparison::Movement>& movement, std::optional<StreamRosterPeriod> period,
    const Localizer& localizer) {
  const std::optional<std::string> baseline = comparisonBaseline(period, localizer);
  if (!baseline) return std::nullopt;
  if (!movement) return localizer.text(kNotCompared);
  std::string phrases;
  if (magnitude(movement->deltaMs) < static_cast<std::uint64_t>(kMinuteMs)) {
    phrases = localizer.text(kSameTimeSpoken);
  } else {
    phrases = localizer.format(movement->deltaMs > 0 ? kUp : kDown,
                               {durationText(clampedMagnitude(movement->deltaMs), localizer)});
  }
  if (const std::optional<int> points = movement->deltaSharePoints) {
    phrases += ", ";
    if (*points == 0) {
      phrases += localizer.text(kSameShare);
    } else {
      phrases += localizer.format(*points > 0 ? kShareUp : kShareDown,
                                  {static_cast<std::int64_t>(std::abs(static_cast<std::int64_t>(*points)))});
    }
  }
  return localizer.format(kFromThe, {std::move(phrases), *baseline});
}

std::optional<std::vector<SparklinePoint>> sparklinePoints(const std::vector<std::optional<double>>& shares) {
  std::size_t known = 0;
  double largest = 0;
  for (const std::optional<double>& share : shares) {
    if (!share) continue;
    largest = known == 0 ? *share : std::max(largest, *share);
    ++known;
  }
  if (known < 2) return std::nullopt;
  std::vector<SparklinePoint> points;
  points.reserve(shares.size());
  const double last = static_cast<double>(shares.size() - 1);
  for (std::size_t i = 0; i < shares.size(); ++i) {
    if (!shares[i]) {
      points.push_back(SparklinePoint{0, 0, true});
      continue;
    }
    points.push_back(
        SparklinePoint{static_cast<double>(i) / last, largest > 0 ? *shares[i] / largest : 0, false});
  }
  return points;
}

SparklineGeometry sparklineGeometry(const std::vector<std::optional<double>>& shares, double width,
                                    double height) {
  SparklineGeometry geometry;
  const std::optional<std::vector<SparklinePoint>> points = sparklinePoints(shares);
  if (!points) return geometry;
  bool afterGap = true;
  for (const SparklinePoint& point : *points) {
    if (point.isGap) {
      afterGap = true;
      continue;
    }
    const SparklineGeometry::Point at{1.5 + point.x * (width - 3), (height - 1.5) - point.y * (height - 3)};
    if (afterGap) geometry.runs.emplace_back();
    geometry.runs.back().push_back(at);
    afterGap = false;
  }
  if (!points->back().isGap) geometry.dot = geometry.runs.back().back();
  return geometry;
}

}  // namespace WorkSummaryPresentation

}  // namespace orlune
