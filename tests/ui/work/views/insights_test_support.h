#pragma once

#include <QApplication>
#include <QDir>
#include <QImage>
#include <cstdlib>

#include "model/work/work_global_metrics.h"
#include "model/work/work_period_comparison.h"
#include "testing/qt_test_application.h"

namespace orlune::insights_test {

inline QApplication& insightsTestApp() { return testing::qtTestApplication(); }

inline void keepInsightsGrab(const QImage& image, const QString& name) {
  const char* folder = std::getenv("ORLUNE_GRAB_DIR");
  if (folder == nullptr || *folder == '\0') return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  image.save(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
}

inline constexpr std::int64_t kMinute = 60'000;
inline constexpr std::int64_t kHour = 3'600'000;

inline WorkGlobalMixBucket insightsBucket(std::string label, std::int64_t ms) {
  return WorkGlobalMixBucket{std::move(label), ms, {}};
}

// A two-week period with time in the mornings and afternoons, five
// activities and five tool categories, part of it older than the kept
// detail.
inline WorkGlobalMetrics insightsMetrics() {
  WorkGlobalMetrics m;
  m.totalMs = 41 * kHour + 30 * kMinute;
  m.creditedMs = 27 * kHour + 10 * kMinute;
  m.retainedDetailMs = 38 * kHour;
  m.detailUnavailableMs = m.totalMs - m.retainedDetailMs;
  m.workTypeMix = {insightsBucket("Coding", 17 * kHour),      insightsBucket("Meetings", 8 * kHour),
                   insightsBucket("Writing", 6 * kHour),      insightsBucket("Reading", 4 * kHour),
                   insightsBucket("Unclassified", 2 * kHour), insightsBucket("Planning", 1 * kHour)};
  m.categoryMix = {insightsBucket("Development", 20 * kHour), insightsBucket("Communication", 9 * kHour),
                   insightsBucket("Productivity", 5 * kHour), insightsBucket("Reference", 3 * kHour),
                   insightsBucket("Design", 1 * kHour)};
  const std::int64_t hours[24] = {0,  0,   0,   0,   0,   0,   0,  20, 90, 180, 220, 200,
                                  90, 120, 210, 230, 190, 160, 80, 30, 20, 40,  10,  0};
  for (int h = 0; h < 24; ++h)
    m.historicalTimeOfDay.hours[static_cast<std::size_t>(h)].recordedMs = hours[h] * kMinute;
  m.timeOfDay.hours[14].recordedMs = 40 * kMinute;
  m.timeOfDay.hours[15].recordedMs = 20 * kMinute;
  m.historicalTimeOfDay.unmappedRecordedMs = m.detailUnavailableMs;
  return m;
}

inline WorkPeriodComparison insightsComparison() {
  WorkPeriodComparison c;
  c.period = StreamRosterPeriod::twoWeeks;
  c.windowDays = 14;
  c.expectedMeasured = 10;
  for (int i = 0; i < 4; ++i) {
    WorkPeriodComparison::Window window;
    window.measuredDayCount = 10;
    window.recordedMs = 40 * kHour;
    c.windows.push_back(window);
  }
  c.windows[0].omission = WorkPeriodComparison::Omission::retention;
  using Row = WorkPeriodComparison::Row;
  using M = WorkPeriodComparison::Movement;
  c.workTypeRows["Coding"] = Row{{std::nullopt, 0.38, 0.41, 0.40, 0.45}, M{2 * kHour + 5 * kMinute, 5}};
  c.workTypeRows["Meetings"] = Row{{std::nullopt, 0.25, 0.22, 0.24, 0.21}, M{-75 * kMinute, -3}};
  c.workTypeRows["Writing"] = Row{{std::nullopt, 0.12, 0.15, 0.16, 0.16}, M{30'000, 0}};
  c.categoryRows["Development"] = Row{{std::nullopt, 0.50, 0.55, 0.49, 0.53}, M{90 * kMinute, 4}};
  c.categoryRows["Communication"] = Row{{std::nullopt, 0.20, std::nullopt, 0.26, 0.24}, M{-20 * kMinute, -2}};
  return c;
}

}  // namespace orlune::insights_test
