#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/localization.h"
#include "model/streams/stream_roster.h"
#include "model/work/work_period_comparison.h"

namespace orlune {

// Why the period is not compared with the window just before it.
struct WorkNotComparedReason {
  enum class Kind { noEarlierPeriod, retention, noEvidence, measuredDays };
  Kind kind = Kind::noEarlierPeriod;
  int current = 0;  // measuredDays: this period's measured days, then the window's
  int previous = 0;
  bool operator==(const WorkNotComparedReason&) const = default;
};

// Nothing when the period is compared with its most recent window.
std::optional<WorkNotComparedReason> workNotComparedReason(const WorkPeriodComparison& comparison);

namespace WorkSummaryPresentation {

// The name of the earlier period ("last week"…); nothing for all time or
// without a period.
std::optional<std::string> comparisonBaseline(std::optional<StreamRosterPeriod> period,
                                              const Localizer& localizer = Localizer{});
// What a mix card says under its heading: what it is compared with, or why
// it is not.
std::string mixComparisonCaption(const WorkPeriodComparison& comparison,
                                 const Localizer& localizer = Localizer{});
// "+1h 5m · −3 pts"; under a minute "Same time".
std::string mixChangeText(std::int64_t deltaMs, std::optional<int> deltaSharePoints,
                          const Localizer& localizer = Localizer{});
// The change as a screen reader says it; nothing without a baseline.
std::optional<std::string> mixChangeAccessibilityText(
    const std::optional<WorkPeriodComparison::Movement>& movement, std::optional<StreamRosterPeriod> period,
    const Localizer& localizer = Localizer{});

// One point of a share sparkline, x and y in 0…1; a gap stands for an
// unknown share and is not drawn.
struct SparklinePoint {
  double x = 0;
  double y = 0;
  bool isGap = false;
  bool operator==(const SparklinePoint&) const = default;
};
// Nothing when fewer than two shares are known. Gaps keep their place.
std::optional<std::vector<SparklinePoint>> sparklinePoints(const std::vector<std::optional<double>>& shares);

// A sparkline drawn in a w × h box: one polyline per run of known points
// (a lone point is a run of one), and the dot on the last entry when it is
// known. Coordinates in the box's pixels.
struct SparklineGeometry {
  struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
  };
  std::vector<std::vector<Point>> runs;
  std::optional<Point> dot;
  bool operator==(const SparklineGeometry&) const = default;
};
SparklineGeometry sparklineGeometry(const std::vector<std::optional<double>>& shares, double width,
                                    double height);

}  // namespace WorkSummaryPresentation

}  // namespace orlune
