// The chronology's card rows of a busy day built in memory: one frame of
// the rows a window shows (target under 8 ms), and what a 5,000-block
// day's rows cost once laid out and painted: the memory they add (target
// under 30 MB) and their widgets (no more than the rows, the cards inside
// meetings and one view and pane per list).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <fstream>
#include <string>

#include "history_day_busy_day.h"
#include "offscreen_application.h"
#include "ui/history/chronology/history_activity_thread_builder.h"
#include "ui/history/chronology/history_activity_thread_row_assembly.h"
#include "ui/history/day/history_day_presentation_builder.h"
#include "ui/history/day/views/history_chronology_rows_view.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {
namespace {

double residentMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

std::vector<HistoryActivityThreadRow> busyRows(int blockCount) {
  const auto day = history_day_bench::busyHistoryDay(blockCount);
  const HistoryDayPresentationSources sources{day.streams, day.ownership, day.weeklyStreams,
                                              day.meetingSpans};
  const HistoryDayPresentation presentation = buildHistoryDayPresentation(day.day, day.blocks, sources);
  std::vector<const Block*> blocks;
  for (const Block& block : day.blocks) blocks.push_back(&block);
  const HistoryActivityThreadPresentation thread =
      buildHistoryActivityThread({blocks,
                                  presentation.presentableStretches,
                                  presentation.meetings,
                                  {},
                                  DayCoverage::Availability::known,
                                  false,
                                  false});
  std::vector<const StreamStretch*> stretches;
  for (const StreamStretch& s : presentation.presentableStretches) stretches.push_back(&s);
  std::vector<const HistoryActivityThreadAnnotation*> notes;
  for (const HistoryActivityThreadItem& item : thread.thread->items) {
    if (const auto* note = item.asAnnotation()) notes.push_back(note);
  }
  return historyActivityThreadRows(stretches, notes, presentation.meetings,
                                   HistoryRowSources::of(presentation, day.streams, {}));
}

std::size_t embeddedCards(const std::vector<HistoryActivityThreadRow>& rows, std::size_t& lists) {
  std::size_t cards = 0;
  lists = 1;
  for (const auto& row : rows) {
    if (const auto* m = row.asMeeting(); m && !m->embeddedRows.empty()) {
      cards += m->embeddedRows.size();
      ++lists;
    }
  }
  return cards;
}

void BM_ChronologyRowsVisibleFrame(benchmark::State& state) {
  bench::offscreenApplication();
  QtTheme qtTheme;
  LiveTheme theme(qtTheme);
  const auto rows = busyRows(2000);
  QWidget window;
  auto* view = new HistoryChronologyRowsView(theme, &window);
  view->setRows(rows);
  window.resize(954, 938);
  view->setGeometry(0, 0, 954, view->heightForWidth(954));
  window.show();
  QCoreApplication::processEvents();
  QImage frame(QSize(954, 938), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    view->render(&painter, QPoint(), QRegion(0, 0, 954, 938));
    painter.end();
    benchmark::DoNotOptimize(frame.constBits());
  }
  state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_ChronologyRowsVisibleFrame)->Unit(benchmark::kMillisecond);

void BM_ChronologyRowsFiveThousandBlocks(benchmark::State& state) {
  bench::offscreenApplication();
  QtTheme qtTheme;
  LiveTheme theme(qtTheme);
  for (auto _ : state) {
    const double before = residentMegabytes();
    const auto rows = busyRows(5000);
    QWidget window;
    auto* view = new HistoryChronologyRowsView(theme, &window);
    view->setRows(rows);
    window.resize(954, 938);
    view->setGeometry(0, 0, 954, view->heightForWidth(954));
    window.show();
    QCoreApplication::processEvents();
    // Every row painted once, as scrolling down the whole day would.
    QImage frame(QSize(954, 938), QImage::Format_ARGB32_Premultiplied);
    for (int top = 0; top < view->height(); top += 938) {
      QPainter painter(&frame);
      view->render(&painter, QPoint(), QRegion(0, top, 954, 938));
    }
    const double after = residentMegabytes();
    std::size_t lists = 0;
    const std::size_t inside = embeddedCards(rows, lists);
    state.counters["added_mb"] = after - before;
    state.counters["rows"] = static_cast<double>(rows.size());
    state.counters["widgets"] = static_cast<double>(window.findChildren<QWidget*>().size());
    state.counters["widget_budget"] = static_cast<double>(rows.size() + inside + 2 * lists);
  }
}
BENCHMARK(BM_ChronologyRowsFiveThousandBlocks)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orlune
