// The stream page of a 500-item stream: from its data to the first paint
// (target ≤ 100 ms), and one re-sort of its item log.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QToolButton>

#include "offscreen_application.h"
#include "ui/components/views/item_icon_source.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"
#include "ui/work/views/stream_item_log_view.h"
#include "ui/work/views/work_stream_detail_page.h"

namespace {

using namespace orlune;

constexpr int kItems = 500;

WorkStreamDetailPage::Data bigStream() {
  WorkStreamDetailPage::Data data;
  StreamSummary stream;
  stream.id = 7;
  stream.anchorKey = "repo:ledger";
  stream.name = "Ledger rewrite";
  stream.summaryOverride = "Moving the ledger onto the new storage";
  data.stream = stream;
  for (int i = 1; i <= kItems; ++i) {
    data.facts.itemMs[i] = 60'000LL * (i % 97 + 1);
    data.facts.itemTitleMs[i] = {{"Page " + std::to_string(i), 30'000},
                                 {"Other " + std::to_string(i), 20'000}};
  }
  data.hasLoaded = true;
  return data;
}

std::vector<StreamMember> bigMembers() {
  std::vector<StreamMember> out;
  for (int i = 1; i <= kItems; ++i) out.push_back({i, "Document " + std::to_string(i), "doc"});
  return out;
}

void BM_StreamPageFirstPaint(benchmark::State& state) {
  bench::offscreenApplication();
  QtTheme qt;
  LiveTheme theme(qt);
  Localizer english;
  ItemIconSource icons([](const std::string&) { return QPixmap(); }, {});
  const auto data = bigStream();
  const auto members = bigMembers();
  QImage target(1140, 800, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    WorkStreamDetailPage page(
        theme, english, StreamEditing::inert(),
        [&](std::int64_t, std::function<void(const std::vector<StreamMember>&, bool)> done) {
          done(members, false);
        },
        &icons, {});
    page.resize(1140, 800);
    page.setData(data);
    page.show();
    QApplication::processEvents();
    QPainter painter(&target);
    page.render(&painter);
    benchmark::DoNotOptimize(target.bits());
  }
}
BENCHMARK(BM_StreamPageFirstPaint)->Unit(benchmark::kMillisecond);

void BM_StreamItemLogResort(benchmark::State& state) {
  bench::offscreenApplication();
  QtTheme qt;
  LiveTheme theme(qt);
  Localizer english;
  ItemIconSource icons([](const std::string&) { return QPixmap(); }, {});
  const auto members = bigMembers();
  WorkStreamDetailPage page(
      theme, english, StreamEditing::inert(),
      [&](std::int64_t, std::function<void(const std::vector<StreamMember>&, bool)> done) {
        done(members, false);
      },
      &icons, {});
  page.setData(bigStream());
  for (auto _ : state) page.itemLog()->heading(WorkItemLogColumn::name)->click();
}
BENCHMARK(BM_StreamItemLogResort)->Unit(benchmark::kMillisecond);

}  // namespace
