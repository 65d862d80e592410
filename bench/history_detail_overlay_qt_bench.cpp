// The detail card's first frame for a stretch of 3,000 blocks: laying the
// card out at its resting frame and rendering the picture the morph starts
// from (target: under 16 ms). The activity log derives only the lines in
// view.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>

#include "offscreen_application.h"
#include "ui/history/day/views/history_day_detail_overlay_view.h"
#include "ui/theme/views/live_theme.h"

namespace {

using namespace orlune;

HistoryDayPresentation longStretch(int blocks) {
  const std::int64_t start = 1'709'629'200'000;
  std::vector<Block> log;
  log.reserve(static_cast<std::size_t>(blocks));
  for (int i = 0; i < blocks; ++i) {
    Block block;
    block.id = i + 1;
    block.start = start + i * 10'000;
    block.end = block.start + 9'000;
    block.appName = "Editor";
    block.bundleID = "org.editor";
    block.windowTitle = "Design notes " + std::to_string(i % 300);
    block.activityType = "Coding";
    log.push_back(std::move(block));
  }
  HistoryStretchDetail detail;
  detail.identity = {7, start};
  detail.name = "Writing";
  detail.start = start;
  detail.end = start + blocks * 10'000;
  detail.summary.durationMs = blocks * 9'000;
  detail.summary.observationCount = blocks;
  detail.logEntries = HistoryLogEntries(std::move(log));
  HistoryDayPresentation presentation;
  presentation.day = "2024-03-05";
  presentation.blockCount = blocks;
  presentation.stretchDetails = {std::move(detail)};
  return presentation;
}

void BM_DetailOverlayFirstFrame(benchmark::State& state) {
  bench::offscreenApplication();
  QtTheme qtTheme;
  LiveTheme theme(qtTheme);
  const HistoryDayPresentation presentation = longStretch(3'000);
  const HistoryDayDetailAnchor anchor =
      HistoryDayDetailAnchor::stretchCard(presentation.stretchDetails[0].identity);
  std::size_t derived = 0;
  for (auto _ : state) {
    HistoryDayDetailOverlayView overlay(theme, nullptr, [](std::int64_t) { return std::string("9:00 AM"); });
    overlay.resize(1394, 938);
    overlay.open(anchor, presentation, "2024-03-05", QRectF(100, 200, 600, 120));
    const QPixmap picture = overlay.renderCard();
    benchmark::DoNotOptimize(picture.cacheKey());
    derived = overlay.content()->derivedLogLines();
  }
  state.counters["log_lines_derived"] = static_cast<double>(derived);
}
BENCHMARK(BM_DetailOverlayFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
