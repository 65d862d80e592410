#include "testing/year_history/year_history_plan.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/calendar.h"
#include "database/days/day_key.h"

namespace orlune::testing {

namespace {

int scaledCount(int full, double factor, int minimum) {
  return std::max(minimum, static_cast<int>(std::lround(full * factor)));
}

}  // namespace

YearHistoryShape YearHistoryShape::scaled(double factor) {
  const YearHistoryShape full;
  YearHistoryShape s;
  s.activeDays = scaledCount(full.activeDays, factor, 3);
  s.blocks = scaledCount(full.blocks, factor, 3 * 600);
  s.peakDayBlocks = std::min(full.peakDayBlocks, s.blocks / 2);
  s.pages = scaledCount(full.pages, factor, 40);
  s.documents = scaledCount(full.documents, factor, 40);
  s.repositories = scaledCount(full.repositories, factor, 10);
  s.otherThings = scaledCount(full.otherThings, factor, 40);
  s.anchoredThings = scaledCount(full.anchoredThings, factor, 40);
  s.qualifiedAnchors = scaledCount(full.qualifiedAnchors, factor, 3);
  s.copyEdges = scaledCount(full.copyEdges, factor, 10);
  s.pins = scaledCount(full.pins, factor, 4);
  s.meetingSpans = scaledCount(full.meetingSpans, factor, 3);
  s.events = std::max(scaledCount(full.events, factor, 10), s.meetingSpans);
  return s;
}

namespace year_history_detail {

namespace {

// Weekdays off: a summer holiday and the turn of the year.
bool isHolidayKey(const std::string& key) {
  return (key >= "2025-08-04" && key <= "2025-08-15") || (key >= "2025-12-22" && key <= "2026-01-02");
}

// The Sundays the clocks change in the zone: worked, so both changes are in
// the history.
bool isWorkedSunday(const std::string& key) { return key == "2025-03-30" || key == "2025-10-26"; }

std::vector<int> spreadEvenly(int total, std::size_t days) {
  std::vector<int> out(days, days == 0 ? 0 : total / static_cast<int>(days));
  for (std::size_t i = 0; i < days && i < static_cast<std::size_t>(total) % days; ++i) ++out[i];
  return out;
}

}  // namespace

YearPlan planYearHistory(const YearHistoryShape& shape) {
  YearPlan plan;
  const Calendar calendar = yearHistoryCalendar();
  // A small history sits around the spring change; the full one starts with
  // the year.
  const int startMonth = shape.activeDays < 100 ? 3 : 1;
  const int startDay = shape.activeDays < 100 ? 27 : 2;
  for (int offset = 0; static_cast<int>(plan.days.size()) < shape.activeDays; ++offset) {
    const auto midnight = dayStartMs(formatDayKey(2025, startMonth, startDay + offset), calendar);
    if (!midnight) break;
    const std::string key = dayKey(*midnight + 12 * 3'600'000LL, calendar);
    const int weekday = weekdayOfDayKey(key).value_or(1);
    const bool weekend = weekday == 1 || weekday == 7;
    if ((weekend && !isWorkedSunday(key)) || isHolidayKey(key)) continue;
    plan.days.push_back(PlannedDay{key, *midnight});
  }
  const std::size_t dayCount = plan.days.size();
  plan.peakIndex = dayCount * 3 / 5;
  // Blocks: the peak day has its share, every other day 60 %–140 % of the mean.
  YearRandom random(shape.seed ^ 0x5eedULL);
  const int peak = dayCount == 1 ? shape.blocks : std::min(shape.peakDayBlocks, shape.blocks);
  const int rest = shape.blocks - peak;
  std::vector<double> weights(dayCount, 0.0);
  double weightSum = 0;
  for (std::size_t i = 0; i < dayCount; ++i) {
    if (i == plan.peakIndex) continue;
    weights[i] = 0.6 + 0.8 * random.unit();
    weightSum += weights[i];
  }
  int assigned = 0;
  for (std::size_t i = 0; i < dayCount; ++i) {
    if (i == plan.peakIndex) continue;
    plan.days[i].blocks = std::min(peak - 1, static_cast<int>(rest * weights[i] / weightSum));
    assigned += plan.days[i].blocks;
  }
  for (std::size_t i = 0; assigned < rest; i = (i + 1) % dayCount) {
    if (i == plan.peakIndex || plan.days[i].blocks >= peak - 1) continue;
    ++plan.days[i].blocks;
    ++assigned;
  }
  plan.days[plan.peakIndex].blocks = peak;
  const auto meetings = spreadEvenly(shape.meetingSpans, dayCount);
  const auto events = spreadEvenly(shape.events, dayCount);
  const auto edges = spreadEvenly(shape.copyEdges, dayCount);
  for (std::size_t i = 0; i < dayCount; ++i) {
    plan.days[i].meetings = std::min(meetings[i], plan.days[i].blocks / 4);
    plan.days[i].events = std::max(events[i], plan.days[i].meetings);
    plan.days[i].copyEdges = edges[i];
  }

  // Pins: a few merges of project anchors, splits, goal changes, and unlinks.
  plan.mergePins = shape.pins >= 3 ? std::max(1, static_cast<int>(std::lround(shape.pins * 0.066))) : 0;
  plan.mergePins = std::min(plan.mergePins, shape.qualifiedAnchors / 2);
  plan.splitPins = static_cast<int>(std::lround(shape.pins * 0.1));
  plan.goalPins = static_cast<int>(std::lround(shape.pins * 0.1));
  plan.unlinkPins = std::max(0, shape.pins - plan.mergePins - plan.splitPins - plan.goalPins);
  plan.activeAnchors = shape.qualifiedAnchors + plan.mergePins;
  plan.thinAnchors = std::max(1, plan.activeAnchors / 7);

  YearHistorySummary& s = plan.summary;
  s.zone = kYearHistoryZone;
  for (const auto& day : plan.days) s.days.push_back(day.key);
  s.firstDay = s.days.front();
  s.lastDay = s.days.back();
  s.peakDay = plan.days[plan.peakIndex].key;
  s.peakDayBlocks = peak;
  for (const auto& day : plan.days) {
    s.blocks += day.blocks;
    s.meetingSpans += day.meetings;
    s.events += day.events;
    s.copyEdges += day.copyEdges;
  }
  s.pages = shape.pages;
  s.documents = shape.documents;
  s.repositories = shape.repositories;
  s.things = shape.pages + shape.documents + shape.repositories + shape.otherThings;
  s.anchoredThings = shape.anchoredThings;
  s.anchors = plan.activeAnchors + plan.thinAnchors;
  s.qualifiedAnchors = shape.qualifiedAnchors;
  s.pins = shape.pins;
  s.mergePins = plan.mergePins;
  return plan;
}

}  // namespace year_history_detail
}  // namespace orlune::testing
