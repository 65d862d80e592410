#include "ui/plan/craft_week_timeline.h"

#include <algorithm>
#include <cmath>

#include "base/rounding.h"

namespace orlune {

namespace {

// Display minutes far outside any calendar are held to a range in which the
// timeline's sums cannot overflow.
constexpr double kTimelineMinuteLimit = 1e15;

struct TimelineBounds {
  bool hasStart = false;
  bool hasEnd = false;
  double smallestStart = 0;
  double largestEnd = 0;

  void addStart(double minute) {
    if (!std::isfinite(minute)) return;
    minute = std::clamp(minute, -kTimelineMinuteLimit, kTimelineMinuteLimit);
    smallestStart = hasStart ? std::min(smallestStart, minute) : minute;
    hasStart = true;
  }
  void addEnd(double minute) {
    if (!std::isfinite(minute)) return;
    minute = std::clamp(minute, -kTimelineMinuteLimit, kTimelineMinuteLimit);
    largestEnd = hasEnd ? std::max(largestEnd, minute) : minute;
    hasEnd = true;
  }
  void add(const CraftCanvasDayModel& day) {
    if (day.timeRange) {
      addStart(static_cast<double>(day.timeRange->startMinute));
      addEnd(static_cast<double>(day.timeRange->endMinute));
    }
    for (const CraftCanvasBlockModel& block : day.blocks) {
      if (block.isAllDay) continue;
      addStart(block.displayStartMinute);
      addEnd(block.displayEndMinute);
    }
  }
  CraftWeekTimeline timeline() const {
    CraftWeekTimeline out;
    out.startMinute = hasStart ? std::max<std::int64_t>(truncatedMs(std::floor(smallestStart - 30)), 0) : 510;
    const std::int64_t end = hasEnd ? truncatedMs(std::ceil(largestEnd + 30)) : 1050;
    out.endMinute = std::max(end, out.startMinute + 60);
    return out;
  }
};

}  // namespace

CraftWeekTimeline CraftWeekTimeline::make(const std::vector<CraftCanvasDayModel>& days) {
  TimelineBounds bounds;
  for (const CraftCanvasDayModel& day : days) bounds.add(day);
  return bounds.timeline();
}

CraftWeekTimeline CraftWeekTimeline::make(const CraftCanvasDayModel& day) {
  TimelineBounds bounds;
  bounds.add(day);
  return bounds.timeline();
}

std::int64_t CraftWeekTimeline::span() const { return std::max<std::int64_t>(endMinute - startMinute, 1); }

double CraftWeekTimeline::timedHeight(double minimum) const {
  return std::max(static_cast<double>(span()) / 60.0 * kHourHeight, minimum);
}

std::int64_t CraftWeekTimeline::minimumVisualDurationMs(double height) const {
  if (!(height > 0)) return 0;
  return truncatedMs(std::ceil(static_cast<double>(span()) * kMinimumBlockHeight / height * 60'000.0));
}

double CraftWeekTimeline::fraction(double minute) const {
  const double f = (minute - static_cast<double>(startMinute)) / static_cast<double>(span());
  if (!(f > 0)) return 0;  // NaN included
  return std::min(f, 1.0);
}

int craftAllDayRowCount(const std::vector<CraftCanvasDayModel>& days) {
  int most = 0;
  for (const CraftCanvasDayModel& day : days) {
    const auto count = std::count_if(day.blocks.begin(), day.blocks.end(),
                                     [](const CraftCanvasBlockModel& b) { return b.isAllDay; });
    most = std::max(most, static_cast<int>(count));
  }
  return most;
}

double craftWeekCanvasPreferredHeight(const std::vector<CraftCanvasDayModel>& days) {
  const double n = craftAllDayRowCount(days);
  double top = 78.5;
  if (n > 0) top += 0.5 + 32 * n + (28 * n + 8 + 2 * (n - 1));
  return top + CraftWeekTimeline::make(days).timedHeight(CraftWeekTimeline::kWeekTimedMinimum);
}

double craftDayCanvasPreferredHeight(const CraftCanvasDayModel& day, double minimumTimedHeight) {
  const double n = static_cast<double>(std::count_if(
      day.blocks.begin(), day.blocks.end(), [](const CraftCanvasBlockModel& b) { return b.isAllDay; }));
  return 28 * n + 8 * (n + 1) + 72 + CraftWeekTimeline::make(day).timedHeight(minimumTimedHeight);
}

}  // namespace orlune
