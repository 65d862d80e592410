#include "ui/you/you_chart_geometry.h"

#include <algorithm>

namespace orlune {

namespace {

// The x of position i of n across a plot that starts at `inset` and is
// `plotWidth` wide; the one position of a single point is the middle.
double chartX(std::size_t i, std::size_t n, double width, double inset, double plotWidth) {
  if (n == 1) return width * 0.5;
  return inset + plotWidth * static_cast<double>(i) / static_cast<double>(n - 1);
}

// Runs of consecutive present values as polylines, each point placed by `at`.
template <typename At>
std::vector<YouPolyline> runs(const std::vector<std::optional<std::int64_t>>& values, At at) {
  std::vector<YouPolyline> result;
  YouPolyline open;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!values[i]) {
      if (!open.empty()) result.push_back(std::move(open));
      open = {};
      continue;
    }
    open.push_back(at(i, *values[i]));
  }
  if (!open.empty()) result.push_back(std::move(open));
  return result;
}

}  // namespace

YouTrendGeometry youTrendGeometry(const std::vector<std::optional<std::int64_t>>& values, double width,
                                  double height) {
  YouTrendGeometry geometry;
  std::optional<std::int64_t> lo;
  std::optional<std::int64_t> hi;
  for (const auto& value : values) {
    if (!value) continue;
    lo = lo ? std::min(*lo, *value) : *value;
    hi = hi ? std::max(*hi, *value) : *value;
  }
  if (!lo) return geometry;
  // The range of two 64-bit values needs 65 bits.
  const __int128 span = static_cast<__int128>(*hi) - static_cast<__int128>(*lo);
  const double range = span < 1 ? 1.0 : static_cast<double>(span);
  const double inset = YouChartMetrics::trendInset;
  const double plotWidth = std::max(0.0, width - 2 * inset);
  const double plotHeight = std::max(0.0, height - 2 * inset);
  const std::size_t n = values.size();
  geometry.lines = runs(values, [&](std::size_t i, std::int64_t value) {
    const double offset = static_cast<double>(static_cast<__int128>(value) - static_cast<__int128>(*lo));
    return PointF{chartX(i, n, width, inset, plotWidth), inset + plotHeight - plotHeight * offset / range};
  });
  for (const auto& line : geometry.lines) geometry.dots.insert(geometry.dots.end(), line.begin(), line.end());
  return geometry;
}

YouTrendGeometry youTrendGeometry(const YouProfileTrendCopy& trend, double width, double height) {
  std::vector<std::optional<std::int64_t>> values;
  values.reserve(trend.points.size());
  for (const auto& point : trend.points) values.push_back(point.valueMs);
  return youTrendGeometry(values, width, height);
}

double youPlanVsRecordScale(const YouProfilePlanVsRecordCopy& chart) {
  std::optional<std::int64_t> largest;
  for (const auto& week : chart.weeks) {
    for (const auto& value : {week.plannedMs, week.recordedMs}) {
      if (value) largest = largest ? std::max(*largest, *value) : *value;
    }
  }
  if (!largest || *largest < 2) return 1;
  return static_cast<double>(*largest);
}

std::vector<YouPolyline> youPlanVsRecordLines(const std::vector<std::optional<std::int64_t>>& values,
                                              double scale, double width, double height) {
  const double inset = YouChartMetrics::planInset;
  const double innerWidth = std::max(width - 2 * inset, 0.0);
  const double innerHeight = std::max(height - 2 * inset, 0.0);
  const std::size_t n = values.size();
  return runs(values, [&](std::size_t i, std::int64_t value) {
    return PointF{chartX(i, n, width, inset, innerWidth),
                  inset + innerHeight - innerHeight * (static_cast<double>(value) / scale)};
  });
}

YouPlanVsRecordGeometry youPlanVsRecordGeometry(const YouProfilePlanVsRecordCopy& chart, double width,
                                                double height) {
  const double scale = youPlanVsRecordScale(chart);
  std::vector<std::optional<std::int64_t>> planned;
  std::vector<std::optional<std::int64_t>> recorded;
  for (const auto& week : chart.weeks) {
    planned.push_back(week.plannedMs);
    recorded.push_back(week.recordedMs);
  }
  return {youPlanVsRecordLines(planned, scale, width, height),
          youPlanVsRecordLines(recorded, scale, width, height)};
}

double youWeekStripScale(const YouProfileWeekStripCopy& strip) {
  std::int64_t largest = 0;
  for (const auto& column : strip.columns) {
    for (const std::int64_t value : column.values) largest = std::max(largest, value);
  }
  return largest < 2 ? 1.0 : static_cast<double>(largest);
}

std::vector<YouStripCell> youWeekStripCells(const std::vector<std::int64_t>& values, double scale,
                                            double width, double height) {
  std::vector<YouStripCell> cells;
  if (values.empty()) return cells;
  const double row = height / static_cast<double>(values.size());
  const double inset = std::min(row * 0.25, 0.5);
  const double cellHeight = std::max(0.0, row - 2 * inset);
  for (std::size_t i = 0; i < values.size(); ++i) {
    YouStripCell cell;
    cell.rect = {0, row * static_cast<double>(i) + inset, width, cellHeight};
    cell.cornerRadius = std::min(cellHeight / 2, 2.0);
    if (values[i] >= 1) {
      cell.selectionOpacity = 0.2 + 0.8 * std::min(static_cast<double>(values[i]) / scale, 1.0);
    }
    cells.push_back(cell);
  }
  return cells;
}

}  // namespace orlune
