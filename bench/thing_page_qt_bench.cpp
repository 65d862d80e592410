// The thing page: from a response of 500 blocks (the most the thing store
// lists) to the page drawn at the main window's default page size (target:
// under 100 ms), and one frame of scrolling its session table (target:
// under 8 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include "offscreen_application.h"
#include "ui/components/views/item_icon_source.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"
#include "ui/work/views/thing_detail_view.h"

namespace {

using namespace orlune;

constexpr std::int64_t kThingBenchMarch5 = 1709596800000;  // 2024-03-05T00:00Z
constexpr int kThingBenchWidth = 1194;
constexpr int kThingBenchHeight = 938;

QApplication& thingPageBenchApp() { return bench::offscreenApplication(); }

ThingBlocksResponse thingBenchResponse() {
  ThingBlocksResponse response;
  response.thing.label = "Quarterly planning";
  response.thing.appName = "Text Editor";
  const char* apps[] = {"Text Editor", "Web Browser", "Terminal", "Chat"};
  for (int i = 0; i < 500; ++i) {
    Block b;
    b.id = 100'000 - i;
    b.start = kThingBenchMarch5 - static_cast<std::int64_t>(i) * 170 * 60'000;
    b.durationMs = (5 + (i * 7) % 40) * 60'000;
    b.end = b.start + b.durationMs;
    b.appName = apps[i % 4];
    b.bundleID = "org.example." + std::to_string(i % 4);
    if (i % 4 == 1) b.siteDomain = "docs.example.com";
    b.windowTitle = "planning-" + std::to_string(i) + ".md — a window title of some length";
    response.thing.totalMs += b.durationMs;
    response.blocks.push_back(std::move(b));
  }
  response.thing.sessions = 900;
  response.thing.days = 300;
  response.thing.lastEnd = response.blocks.front().end;
  response.streams = {{1, "a", "Launch plan", 3'600'000}, {2, "b", "Operations", 1'800'000}};
  response.blockCount = 1200;
  return response;
}

struct ThingBenchPage {
  QtTheme qtTheme;
  LiveTheme theme{qtTheme};
  Localizer english;
  ItemIconSource icons{{}, {}};
  ThingDetailView view{theme, english, &icons, {}};
  QImage canvas{kThingBenchWidth, kThingBenchHeight, QImage::Format_ARGB32_Premultiplied};

  ThingBenchPage() { view.resize(kThingBenchWidth, kThingBenchHeight); }
  void draw() {
    QPainter painter(&canvas);
    view.render(&painter);
  }
};

void BM_ThingPageFirstPaint(benchmark::State& state) {
  thingPageBenchApp();
  const ThingBlocksResponse response = thingBenchResponse();
  for (auto _ : state) {
    state.PauseTiming();
    auto page = std::make_unique<ThingBenchPage>();
    state.ResumeTiming();
    page->view.present(
        thingDetailPresentation(response, "Launch plan", "2024-03-05", Calendar::utc(), page->english));
    page->draw();
    state.PauseTiming();
    page.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ThingPageFirstPaint)->Unit(benchmark::kMillisecond);

void BM_ThingPageScrollFrame(benchmark::State& state) {
  thingPageBenchApp();
  ThingBenchPage page;
  page.view.present(thingDetailPresentation(thingBenchResponse(), "Launch plan", "2024-03-05",
                                            Calendar::utc(), page.english));
  page.draw();
  QScrollBar* bar = page.view.verticalScrollBar();
  int step = 24;
  for (auto _ : state) {
    if (bar->value() + step > bar->maximum() || bar->value() + step < 0) step = -step;
    bar->setValue(bar->value() + step);
    page.draw();
  }
  state.counters["range"] = bar->maximum();
}
BENCHMARK(BM_ThingPageScrollFrame)->Unit(benchmark::kMillisecond);

}  // namespace
