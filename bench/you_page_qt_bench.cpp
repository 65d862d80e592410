// The You page over a profile of 100 sentences: its first layout (target
// under 30 ms), a relayout at a new width (under 10 ms), the first paint
// from the moment the store holds the profile (under 100 ms) and the memory
// the page adds (under 15 MB). The store's own read is measured with the
// profile's benchmarks.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <fstream>
#include <memory>

#include "offscreen_application.h"
#include "ui/theme/views/live_theme.h"
#include "ui/you/preview/you_preview_data.h"
#include "ui/you/views/you_content_view.h"
#include "ui/you/views/you_page_view.h"

namespace {

using namespace orlune;

QApplication& youPageApp() { return bench::offscreenApplication(); }

class BenchYouStore final : public YouPageStore {
 public:
  const YouLoadState& loadState() const override { return state; }
  bool isObserving() const override { return observing; }
  std::string todayDayKey() const override { return "2026-09-06"; }
  void setBoundaryDay(std::string) override {}
  void startObservation() override {
    observing = true;
    state = YouLoadState{YouLoadState::Loading{}};
  }
  void stopObservation() override { observing = false; }
  void recordEngagement(const YouEngagementEvent&) override {}
  YouLoadState state;
  bool observing = false;
};

double youPageResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

const YouProfileSnapshot& hundredSentences() {
  static const YouProfileSnapshot snapshot = YouPreviewData::snapshotWithSentences(100);
  return snapshot;
}

void BM_YouPageFirstLayout(benchmark::State& state) {
  youPageApp();
  QtTheme qt;
  LiveTheme theme(qt);
  const Localizer localizer;
  for (auto _ : state) {
    YouContentView content(theme, localizer, hundredSentences());
    content.resize(1194, content.heightForWidth(1194));
    benchmark::DoNotOptimize(content.height());
  }
}
BENCHMARK(BM_YouPageFirstLayout)->Unit(benchmark::kMillisecond);

void BM_YouPageRelayout(benchmark::State& state) {
  youPageApp();
  QtTheme qt;
  LiveTheme theme(qt);
  const Localizer localizer;
  YouContentView content(theme, localizer, hundredSentences());
  content.resize(1194, content.heightForWidth(1194));
  int width = 1194;
  for (auto _ : state) {
    width = width == 1194 ? 900 : 1194;
    content.resize(width, content.heightForWidth(width));
    benchmark::DoNotOptimize(content.height());
  }
}
BENCHMARK(BM_YouPageRelayout)->Unit(benchmark::kMillisecond);

// From the store's value to the visible page drawn into a frame.
void BM_YouPageFirstPaint(benchmark::State& state) {
  youPageApp();
  QtTheme qt;
  LiveTheme theme(qt);
  const Localizer localizer;
  QImage frame(1194, 938, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    state.PauseTiming();
    BenchYouStore store;
    auto page = std::make_unique<YouPageView>(theme, localizer, store);
    page->resize(1194, 938);
    page->show();
    state.ResumeTiming();
    store.state = YouLoadState{YouLoadState::Ready{hundredSentences()}};
    page->storeChanged();
    QApplication::sendPostedEvents();
    page->render(&frame);
    benchmark::DoNotOptimize(frame.bits());
    state.PauseTiming();
    page.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_YouPageFirstPaint)->Unit(benchmark::kMillisecond);

void BM_YouPageMemory(benchmark::State& state) {
  youPageApp();
  QtTheme qt;
  LiveTheme theme(qt);
  const Localizer localizer;
  QImage frame(1194, 938, QImage::Format_ARGB32_Premultiplied);
  // Qt's own first-use costs (fonts, styles) are not the page's.
  {
    BenchYouStore warm;
    warm.state = YouLoadState{YouLoadState::Ready{YouPreviewData::snapshot()}};
    YouPageView page(theme, localizer, warm);
    page.resize(1194, 938);
    page.show();
    page.render(&frame);
  }
  double added = 0;
  for (auto _ : state) {
    const double before = youPageResidentMegabytes();
    BenchYouStore store;
    store.state = YouLoadState{YouLoadState::Ready{hundredSentences()}};
    auto page = std::make_unique<YouPageView>(theme, localizer, store);
    page->resize(1194, 938);
    page->show();
    QApplication::sendPostedEvents();
    page->render(&frame);
    added = std::max(added, youPageResidentMegabytes() - before);
    page.reset();
  }
  state.counters["addedMB"] = added;
}
BENCHMARK(BM_YouPageMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
