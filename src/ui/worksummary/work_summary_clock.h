#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/localization.h"
#include "model/work/work_time_of_day_map.h"

namespace orlune {

struct WorkGlobalMetrics;

// The map the dial of the period draws: the period's other days with today
// added, so it holds the same time as the headline total and follows today
// as it is refreshed.
WorkTimeOfDayMap workPeriodTimeOfDay(const WorkGlobalMetrics& metrics);

namespace WorkSummaryPresentation {

// One hour on the dial: its angle (radians, clockwise from the top) and its
// time against the busiest hour's, 0…1.
struct ClockPoint {
  int hour = 0;
  double angle = 0;
  double radius = 0;
  bool operator==(const ClockPoint&) const = default;
};

// One sample of the band's outline: angle and value 0…1.
struct ClockCurveSample {
  double angle = 0;
  double value = 0;
  bool operator==(const ClockCurveSample&) const = default;
};

std::vector<ClockPoint> clockPoints(const WorkTimeOfDayMap& map);
// The closed uniform Catmull-Rom curve through the radii, 8 samples per
// point, clamped to 0…1; nothing under 3 points.
std::vector<ClockCurveSample> clockCurve(const std::vector<ClockPoint>& points);
// At most three hours with time, the most recorded first, ties by hour.
std::vector<int> busiestHours(const std::vector<WorkClockHour>& hours);

// Labels clock hours on the user's clock, as every page does
// (clockHourText), so an hour reads as itself in every time zone.
class ClockHourLabeler {
 public:
  // `locale`: an ICU locale identifier; empty for the user's clock locale.
  explicit ClockHourLabeler(std::string_view locale = {});
  // "9 AM", "21:00".
  std::string label(int hour) const;

 private:
  std::string locale_;
};

std::string clockHourLabel(int hour, std::string_view locale = {});
std::string clockAccessibilityLabel(const std::vector<WorkClockHour>& hours, std::int64_t totalMs,
                                    const ClockHourLabeler& labeler,
                                    const Localizer& localizer = Localizer{});
std::optional<std::string> clockRetainedHistoryNote(std::int64_t unmappedRecordedMs,
                                                    const Localizer& localizer = Localizer{});
std::string clockNothingRecordedText(const Localizer& localizer = Localizer{});

// The dial of side S centred at (cx, cy).
struct ClockDialGeometry {
  double cx = 0;
  double cy = 0;
  double bandWidth = 0;  // S / 196 × 30
  double radius = 0;     // S / 2 − band − 2
  struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
  };
  struct Tick {
    Point from;
    Point to;
    bool operator==(const Tick&) const = default;
  };
  Point at(double angle, double distance) const;
  // The band's outline: each curve sample at radius + band × value.
  std::vector<Point> outline(const std::vector<ClockCurveSample>& curve) const;
  // 24 ticks, 7 long at 0, 6, 12 and 18, else 4, ending 2 inside the circle.
  std::vector<Tick> ticks() const;
  // Where the label of hour 0, 6, 12 or 18 is centred.
  Point labelCentre(int hour) const;
};
ClockDialGeometry clockDialGeometry(double side, double width, double height);

}  // namespace WorkSummaryPresentation

}  // namespace orlune
