// The Insights summary on a heavy period (30 tool categories, 12
// activities, 40 sources each, compared with four windows; a year of days
// with runs, sessions and switches on each, as a million blocks give
// them): the minute's refresh with its relayout (target ≤ 4 ms), the
// first paint of every card once the store's value is there (≤ 100 ms),
// the dial's paint (≤ 2 ms; also afresh after new figures), one frame of the switches and continuity
// cards (≤ 8 ms together), and what the page adds to the process's memory
// (≤ 10 MB).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <chrono>
#include <fstream>
#include <memory>

#include "database/days/day_key.h"
#include "offscreen_application.h"
#include "ui/theme/views/live_theme.h"
#include "ui/work/views/work_global_summary_view.h"
#include "ui/worksummary/views/work_summary_clock_view.h"
#include "ui/worksummary/views/work_summary_day_sections.h"
#include "ui/worksummary/views/work_summary_stats_row.h"
#include "ui/worksummary/work_summary_clock.h"

namespace {

using namespace orlune;

QApplication& insightsBenchApp() { return bench::offscreenApplication(); }

constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kHour = 60 * kMinute;

std::vector<WorkGlobalMixBucket> heavyMix(const std::vector<std::string>& labels) {
  std::vector<WorkGlobalMixBucket> mix;
  std::int64_t ms = 400 * kHour;
  for (const std::string& label : labels) {
    WorkGlobalMixBucket bucket{label, ms, {}};
    for (int i = 0; i < 40; ++i) {
      bucket.contributors.push_back(HistoryContribution{HistoryContribution::Kind::app,
                                                        "app." + std::to_string(i),
                                                        "App " + std::to_string(i), ms / 50, i});
    }
    mix.push_back(std::move(bucket));
    ms = ms * 3 / 4;
  }
  return mix;
}

WorkGlobalMetrics heavyMetrics(std::int64_t todayMs) {
  WorkGlobalMetrics m;
  std::vector<std::string> categories;
  for (int i = 0; i < 30; ++i) categories.push_back("Category " + std::to_string(i));
  m.categoryMix = heavyMix(categories);
  m.workTypeMix = heavyMix({"Coding", "Meetings", "Writing", "Reading", "Planning", "Designing", "Chatting",
                            "Video meeting", "Other", "Unclassified", "Research", "Review"});
  m.totalMs = 1600 * kHour + todayMs;
  m.retainedDetailMs = 1500 * kHour + todayMs;
  m.detailUnavailableMs = 100 * kHour;
  m.creditedMs = 900 * kHour;
  for (int h = 0; h < 24; ++h)
    m.historicalTimeOfDay.hours[static_cast<std::size_t>(h)].recordedMs = (h % 12) * kHour;
  m.timeOfDay.hours[14].recordedMs = todayMs;
  // A year of days, each with its runs, sessions and switches.
  constexpr std::int64_t kJan1 = 1'704'067'200'000;  // 2024-01-01T00:00Z
  for (int d = 0; d < 366; ++d) {
    const std::string key = dayKey(kJan1 + d * 24 * kHour, Calendar::utc());
    WorkGlobalDay day;
    day.day = key;
    day.totalMs = (d % 7 == 5 || d % 7 == 6) ? 0 : 5 * kHour + d * kMinute;
    day.hourDetailUnavailable = d < 30;
    m.daily.push_back(day);
    if (day.totalMs == 0) continue;
    m.continuity.runMsByDay[key] = (40 + d % 90) * kMinute;
    m.continuity.sessionActiveMsByDay[key] = (70 + d % 150) * kMinute;
    m.transitions.appSiteTransitionsByDay[key] = 200 + d % 300;
  }
  m.continuity.runCount = 900;
  m.continuity.longestRunMs = 3 * kHour;
  m.continuity.sessionCount = 700;
  m.continuity.longestSessionActiveMs = 4 * kHour;
  m.continuity.streamSessionCount = 400;
  m.continuity.appOrSiteSessionCount = 300;
  return m;
}

WorkPeriodComparison heavyComparison(const WorkGlobalMetrics& m) {
  WorkPeriodComparison c;
  c.period = StreamRosterPeriod::threeMonths;
  c.windowDays = 90;
  c.expectedMeasured = 60;
  c.windows.resize(4);
  for (auto& w : c.windows) w.measuredDayCount = 60;
  for (const auto& b : m.categoryMix) {
    c.categoryRows[b.label] = {{0.1, 0.2, std::nullopt, 0.15, 0.18},
                               WorkPeriodComparison::Movement{kHour, 2}};
  }
  for (const auto& b : m.workTypeMix) {
    c.workTypeRows[b.label] = {{0.1, 0.2, 0.3, 0.15, 0.18}, WorkPeriodComparison::Movement{-kHour, -1}};
  }
  return c;
}

struct SummaryBench {
  QApplication& app = insightsBenchApp();
  QtTheme qtTheme;
  LiveTheme theme{qtTheme};
  WorkGlobalSummaryView summary{theme};
  SummaryBench() { summary.resize(1154, 1400); }
  void set(std::int64_t todayMs, const WorkPeriodComparison& comparison) {
    summary.setInputs({heavyMetrics(todayMs), comparison, true, false, "2024-03-05"});
  }
};

// One minute's tick: new figures (today grew), the cards refreshed and the
// page laid out again.
void BM_InsightsMinuteTick(benchmark::State& state) {
  SummaryBench bench;
  const WorkPeriodComparison comparison = heavyComparison(heavyMetrics(0));
  bench.set(0, comparison);
  bench.summary.show();
  QCoreApplication::processEvents();
  std::int64_t today = kMinute;
  for (auto _ : state) {
    state.PauseTiming();
    WorkGlobalMetrics metrics = heavyMetrics(today);
    state.ResumeTiming();
    bench.summary.setInputs({std::move(metrics), comparison, true, false, "2024-03-05"});
    bench.summary.layout()->activate();
    today += kMinute;
  }
}
BENCHMARK(BM_InsightsMinuteTick)->Unit(benchmark::kMillisecond);

// From the store's first value to the page drawn.
void BM_InsightsFirstPaint(benchmark::State& state) {
  insightsBenchApp();
  const WorkGlobalMetrics metrics = heavyMetrics(kHour);
  const WorkPeriodComparison comparison = heavyComparison(metrics);
  QtTheme qtTheme;
  LiveTheme theme(qtTheme);
  for (auto _ : state) {
    WorkGlobalSummaryView summary(theme);
    summary.resize(1154, 1400);
    summary.show();
    QCoreApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    summary.setInputs({metrics, comparison, true, false, "2024-03-05"});
    const QImage painted = summary.grab().toImage();
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(painted.constBits());
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}
BENCHMARK(BM_InsightsFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_InsightsDialPaint(benchmark::State& state) {
  insightsBenchApp();
  QtTheme qtTheme;
  LiveTheme theme(qtTheme);
  WorkSummaryPresentation::ClockHourLabeler labeler;
  WorkSummaryClockDial dial(theme, labeler, 150);
  dial.setMap(workPeriodTimeOfDay(heavyMetrics(kHour)), 1600 * kHour);
  QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(2);
  for (auto _ : state) {
    // Clearing the picture is the backing store's, not the dial's.
    state.PauseTiming();
    image.fill(Qt::transparent);
    state.ResumeTiming();
    QPainter painter(&image);
    dial.paintDial(painter);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_InsightsDialPaint)->Unit(benchmark::kMillisecond);

// The dial's paint right after new figures (the minute's tick): the band,
// ticks and labels drawn afresh, not the kept picture.
void BM_InsightsDialPaintNewFigures(benchmark::State& state) {
  insightsBenchApp();
  QtTheme qtTheme;
  LiveTheme theme(qtTheme);
  WorkSummaryPresentation::ClockHourLabeler labeler;
  WorkSummaryClockDial dial(theme, labeler, 150);
  const WorkTimeOfDayMap map = workPeriodTimeOfDay(heavyMetrics(kHour));
  QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(2);
  for (auto _ : state) {
    state.PauseTiming();
    image.fill(Qt::transparent);
    dial.setMap(map, 1600 * kHour);
    state.ResumeTiming();
    QPainter painter(&image);
    dial.paintDial(painter);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_InsightsDialPaintNewFigures)->Unit(benchmark::kMillisecond);

// One frame of the day cards: the switches chart and panel and the two
// continuity rows, figures given beforehand.
void BM_InsightsDayCardsPaint(benchmark::State& state) {
  insightsBenchApp();
  QtTheme qtTheme;
  LiveTheme theme(qtTheme);
  WorkSummaryDaySections sections(theme);
  sections.setFigures(heavyMetrics(kHour), "2024-12-31");
  sections.resize(1154, sections.layout()->totalHeightForWidth(1154));
  sections.show();
  QCoreApplication::processEvents();
  QImage image(sections.size() * 2, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(2);
  for (auto _ : state) {
    state.PauseTiming();
    image.fill(Qt::transparent);
    state.ResumeTiming();
    sections.render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_InsightsDayCardsPaint)->Unit(benchmark::kMillisecond);

double residentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// What one shown page adds to the process, figures included. The first
// page ever shown also pays the process's one-time costs (ICU's formatters
// and list patterns, the fonts' glyph caches, the icons): reported apart as
// first_page_MB; added_MB is a second page shown beside the first, what
// each page holds of its own.
void BM_InsightsMemory(benchmark::State& state) {
  insightsBenchApp();
  QtTheme qtTheme;
  LiveTheme theme(qtTheme);
  {
    // Qt's own first-use costs (fonts, the raster engine) are the app's,
    // not the page's.
    QWidget warm;
    warm.resize(200, 100);
    warm.show();
    (void)warm.grab();
  }
  const auto showPage = [&theme] {
    auto summary = std::make_unique<WorkGlobalSummaryView>(theme);
    const WorkGlobalMetrics metrics = heavyMetrics(kHour);
    summary->setInputs({metrics, heavyComparison(metrics), true, false, "2024-03-05"});
    summary->resize(1154, 1400);
    summary->show();
    const QImage painted = summary->grab().toImage();
    benchmark::DoNotOptimize(painted.constBits());
    return summary;
  };
  double first = 0;
  double added = 0;
  for (auto _ : state) {
    double before = residentMegabytes();
    const auto firstPage = showPage();
    first = residentMegabytes() - before;
    before = residentMegabytes();
    const auto secondPage = showPage();
    added = residentMegabytes() - before;
  }
  state.counters["first_page_MB"] = first;
  state.counters["added_MB"] = added;
}
BENCHMARK(BM_InsightsMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
