#include "ui/worksummary/work_summary_clock.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/clock_text.h"
#include "base/list_format.h"
#include "database/days/duration_labels.h"
#include "model/work/work_global_metrics.h"
#include "ui/worksummary/work_summary_presentation.h"

namespace orlune {

namespace {

constexpr LocalizedString kNothingInPeriod{"Recorded time by hour of day: nothing recorded in this period",
                                           "Recorded time by hour of day: nothing recorded in this period",
                                           "Spoken dial when no hour has recorded time"};
constexpr LocalizedString kDialSentence{"Recorded time by hour of day, %@ in total. Most recorded: %@",
                                        "Recorded time by hour of day, %@ in total. Most recorded: %@",
                                        "Spoken dial. Placeholders: the period's total, the busiest hours"};
constexpr LocalizedString kDialNothingRecorded{"Nothing recorded", "Nothing recorded",
                                               "Under the dial, when no hour has recorded time"};
constexpr LocalizedString kCannotBePlaced{
    "%@ from older days cannot be placed by hour after raw activity was pruned or its time zone was not "
    "recorded.",
    "%@ from older days cannot be placed by hour after raw activity was pruned or its time zone was not "
    "recorded.",
    "Under the dial. Placeholder: a recorded duration"};

constexpr double kTwoPi = 2 * std::numbers::pi;

}  // namespace

WorkTimeOfDayMap workPeriodTimeOfDay(const WorkGlobalMetrics& metrics) {
  WorkTimeOfDayMap map = metrics.historicalTimeOfDay;
  map.add(metrics.timeOfDay);
  return map;
}

namespace WorkSummaryPresentation {

std::vector<ClockPoint> clockPoints(const WorkTimeOfDayMap& map) {
  std::int64_t most = 0;
  for (const WorkClockHour& hour : map.hours) most = std::max(most, hour.recordedMs);
  std::vector<ClockPoint> points;
  points.reserve(map.hours.size());
  for (const WorkClockHour& hour : map.hours) {
    const double radius = most >= 1 ? static_cast<double>(std::max<std::int64_t>(hour.recordedMs, 0)) /
                                          static_cast<double>(most)
                                    : 0.0;
    points.push_back(ClockPoint{hour.hour, kTwoPi * hour.hour / 24.0, radius});
  }
  return points;
}

std::vector<ClockCurveSample> clockCurve(const std::vector<ClockPoint>& points) {
  std::vector<ClockCurveSample> samples;
  const auto n = static_cast<long>(points.size());
  if (n < 3) return samples;
  samples.reserve(static_cast<std::size_t>(n) * 8);
  const auto r = [&](long i) { return points[static_cast<std::size_t>(((i % n) + n) % n)].radius; };
  for (long i = 0; i < n; ++i) {
    const double p0 = r(i - 1);
    const double p1 = r(i);
    const double p2 = r(i + 1);
    const double p3 = r(i + 2);
    for (int k = 0; k < 8; ++k) {
      const double t = k / 8.0;
      double v = 0.5 * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t +
                        (3 * p1 - p0 - 3 * p2 + p3) * t * t * t);
      v = std::clamp(v, 0.0, 1.0);
      samples.push_back(ClockCurveSample{kTwoPi * (static_cast<double>(i) + t) / static_cast<double>(n), v});
    }
  }
  return samples;
}

std::vector<int> busiestHours(const std::vector<WorkClockHour>& hours) {
  std::vector<const WorkClockHour*> recorded;
  for (const WorkClockHour& hour : hours) {
    if (hour.recordedMs >= 1) recorded.push_back(&hour);
  }
  std::stable_sort(recorded.begin(), recorded.end(), [](const WorkClockHour* a, const WorkClockHour* b) {
    if (a->recordedMs != b->recordedMs) return a->recordedMs > b->recordedMs;
    return a->hour < b->hour;
  });
  std::vector<int> result;
  for (std::size_t i = 0; i < recorded.size() && i < 3; ++i) result.push_back(recorded[i]->hour);
  return result;
}

ClockHourLabeler::ClockHourLabeler(std::string_view locale) : locale_(locale) {}

std::string ClockHourLabeler::label(int hour) const { return clockHourText(hour, locale_); }

std::string clockHourLabel(int hour, std::string_view locale) { return ClockHourLabeler(locale).label(hour); }

std::string clockAccessibilityLabel(const std::vector<WorkClockHour>& hours, std::int64_t totalMs,
                                    const ClockHourLabeler& labeler, const Localizer& localizer) {
  const std::vector<int> busiest = busiestHours(hours);
  if (busiest.empty()) return localizer.text(kNothingInPeriod);
  std::vector<std::string> labels;
  labels.reserve(busiest.size());
  for (const int hour : busiest) labels.push_back(labeler.label(hour));
  return localizer.format(kDialSentence, {durationText(totalMs, localizer), joinedListText(labels)});
}

std::optional<std::string> clockRetainedHistoryNote(std::int64_t unmappedRecordedMs,
                                                    const Localizer& localizer) {
  if (unmappedRecordedMs < 1) return std::nullopt;
  return localizer.format(kCannotBePlaced, {compactDuration(unmappedRecordedMs, localizer)});
}

std::string clockNothingRecordedText(const Localizer& localizer) {
  return localizer.text(kDialNothingRecorded);
}

ClockDialGeometry::Point ClockDialGeometry::at(double angle, double distance) const {
  return Point{cx + std::sin(angle) * distance, cy - std::cos(angle) * distance};
}

std::vector<ClockDialGeometry::Point> ClockDialGeometry::outline(
    const std::vector<ClockCurveSample>& curve) const {
  std::vector<Point> points;
  points.reserve(curve.size());
  for (const ClockCurveSample& sample : curve)
    points.push_back(at(sample.angle, radius + bandWidth * sample.value));
  return points;
}

std::vector<ClockDialGeometry::Tick> ClockDialGeometry::ticks() const {
  std::vector<Tick> result;
  result.reserve(24);
  for (int h = 0; h < 24; ++h) {
    const double length = h % 6 == 0 ? 7 : 4;
    const double angle = kTwoPi * h / 24.0;
    result.push_back(Tick{at(angle, radius - length), at(angle, radius - 2)});
  }
  return result;
}

ClockDialGeometry::Point ClockDialGeometry::labelCentre(int hour) const {
  const double inset = hour % 12 == 0 ? 17 : 24;
  return at(kTwoPi * hour / 24.0, radius - inset);
}

ClockDialGeometry clockDialGeometry(double side, double width, double height) {
  ClockDialGeometry geometry;
  geometry.cx = width / 2;
  geometry.cy = height / 2;
  geometry.bandWidth = side / 196.0 * 30.0;
  geometry.radius = side / 2 - geometry.bandWidth - 2;
  return geometry;
}

}  // namespace WorkSummaryPresentation

}  // namespace orlune
