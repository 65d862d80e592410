#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "profile/narration/you_profile_article.h"
#include "ui/components/geometry.h"

namespace orlune {

// The fixed measures of the You page's charts, in pixels.
struct YouChartMetrics {
  static constexpr double plotHeight = 72;
  static constexpr double trendInset = 2.5;
  static constexpr double trendDotDiameter = 5;
  static constexpr double lineWidth = 2;
  static constexpr double planInset = 2;
  static constexpr double stripColumnGap = 4;
  static constexpr double stripAxisGap = 8;
};

// An open polyline: one run of consecutive weeks that have a value.
using YouPolyline = std::vector<PointF>;

// The compact trend: a line per run of valued weeks and a dot on every
// valued week. The lowest value lies on the bottom of the plot area, the
// highest on its top; equal values all lie on the bottom.
struct YouTrendGeometry {
  std::vector<YouPolyline> lines;  // runs of one point draw no line but are kept
  std::vector<PointF> dots;
  bool operator==(const YouTrendGeometry&) const = default;
};
YouTrendGeometry youTrendGeometry(const std::vector<std::optional<std::int64_t>>& values, double width,
                                  double height);
YouTrendGeometry youTrendGeometry(const YouProfileTrendCopy& trend, double width, double height);

// The plan-versus-record chart: both series against one scale, the larger
// of the two maxima (1 when below 2 or when nothing has a value).
double youPlanVsRecordScale(const YouProfilePlanVsRecordCopy& chart);
std::vector<YouPolyline> youPlanVsRecordLines(const std::vector<std::optional<std::int64_t>>& values,
                                              double scale, double width, double height);
struct YouPlanVsRecordGeometry {
  std::vector<YouPolyline> planned;   // dashed, under
  std::vector<YouPolyline> recorded;  // solid, over
  bool operator==(const YouPlanVsRecordGeometry&) const = default;
};
YouPlanVsRecordGeometry youPlanVsRecordGeometry(const YouProfilePlanVsRecordCopy& chart, double width,
                                                double height);

// One cell of a week-strip column, top first.
struct YouStripCell {
  RectF rect;
  double cornerRadius = 0;
  // SelectionFill at this opacity; none: Hairline as it is.
  std::optional<double> selectionOpacity;
  bool operator==(const YouStripCell&) const = default;
};
// The strip's shared scale: its largest value, 1 when below 2.
double youWeekStripScale(const YouProfileWeekStripCopy& strip);
std::vector<YouStripCell> youWeekStripCells(const std::vector<std::int64_t>& values, double scale,
                                            double width, double height);

}  // namespace orlune
