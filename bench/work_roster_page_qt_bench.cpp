// The Streams roster on a year's snapshot (300 streams, 60 stopped): the
// first frame after the snapshot arrives with its search texts, as the
// store hands them over (the list built, laid out and the visible part
// painted), one card painted, one card's calendar made and its picture, one scrolling frame, and the memory
// the page adds to a window already on screen (resident set, megabytes; run alone).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <fstream>
#include <memory>

#include "model/work/work_roster_search_texts.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"
#include "ui/work/views/work_roster_card.h"
#include "ui/work/views/work_roster_list.h"
#include "ui/work/work_roster_year_snapshot.h"

namespace {

using namespace orlune;

QApplication& rosterApp() {
  static int argc = 3;
  static char name[] = "work_roster_page_qt_bench";
  static char platform[] = "-platform";
  static char offscreen[] = "offscreen";
  static char* argv[] = {name, platform, offscreen, nullptr};
  // Never destroyed: at exit Qt's own statics may already be gone.
  static auto* app = new QApplication(argc, argv);
  return *app;
}

double residentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

const std::shared_ptr<const WorkRosterSnapshot>& sharedYearSnapshot() {
  static const auto snapshot = std::make_shared<const WorkRosterSnapshot>(work_testing::yearRosterSnapshot());
  return snapshot;
}

const WorkRosterSnapshot& yearSnapshot() { return *sharedYearSnapshot(); }

// What the store folds beside the snapshot, off the main thread.
const std::shared_ptr<const WorkRosterSearchTexts>& yearSearchTexts() {
  static const auto texts =
      std::make_shared<const WorkRosterSearchTexts>(WorkRosterSearchTexts::of(yearSnapshot()));
  return texts;
}

void paintInto(QWidget& widget, QImage& image) {
  image.fill(Qt::white);
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
}

void BM_WorkRosterFirstPaint(benchmark::State& state) {
  rosterApp();
  QtTheme qt;
  LiveTheme theme(qt);
  Localizer localizer;
  const auto& snapshot = sharedYearSnapshot();
  const auto& texts = yearSearchTexts();
  QImage image(1194, 938, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    WorkRosterList list(theme, localizer, StreamRosterPeriod::twoWeeks);
    list.resize(1194, 938);
    list.show();
    list.setData(snapshot, texts, StreamRosterPeriod::twoWeeks, true, false);
    QApplication::processEvents();
    paintInto(list, image);
  }
}
BENCHMARK(BM_WorkRosterFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WorkRosterCardPaint(benchmark::State& state) {
  rosterApp();
  QtTheme qt;
  LiveTheme theme(qt);
  Localizer localizer;
  const WorkRosterSnapshot& snapshot = yearSnapshot();
  WorkRosterCard card(theme, localizer);
  WorkRosterCard::Content content;
  content.stream = snapshot.roster.active.front();
  content.facts = snapshot.facts.at(content.stream.id);
  card.setContent(content);
  card.resize(1154, card.heightForWidth(1154));
  QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) paintInto(card, image);
}
BENCHMARK(BM_WorkRosterCardPaint)->Unit(benchmark::kMicrosecond);

// One card's participation calendar painted into its picture, as a card's
// first paint makes it: its run shapes copied from one fill each (0) or
// every cell filled (1).
void BM_StreamCalendarPicture(benchmark::State& state) {
  rosterApp();
  QtTheme qt;
  LiveTheme theme(qt);
  const WorkRosterSnapshot& snapshot = yearSnapshot();
  const StreamCardFacts& facts = snapshot.facts.at(snapshot.roster.active.front().id);
  const StreamParticipationCalendarPainter calendar(facts.allObservationDays, facts.observationDays, false);
  const double width = 1114;
  const QSize size = calendar.size(theme, width).toSize().expandedTo(QSize(1, 1));
  const auto fills = state.range(0) == 0 ? StreamParticipationCalendarPainter::RunFills::copied
                                         : StreamParticipationCalendarPainter::RunFills::each;
  for (auto _ : state) {
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    calendar.paint(painter, theme, QPointF(0, 0), width, fills);
  }
}
// One card's participation calendar made from its stream's days, as a new
// card makes it: its months, and the texts a screen reader reads of it.
void BM_StreamCalendarBuild(benchmark::State& state) {
  const WorkRosterSnapshot& snapshot = yearSnapshot();
  const StreamCardFacts& facts = snapshot.facts.at(snapshot.roster.active.front().id);
  for (auto _ : state) {
    StreamParticipationCalendarPainter calendar(facts.allObservationDays, facts.observationDays, false);
    benchmark::DoNotOptimize(calendar);
  }
}
BENCHMARK(BM_StreamCalendarBuild)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_StreamCalendarPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_WorkRosterScrollFrame(benchmark::State& state) {
  rosterApp();
  QtTheme qt;
  LiveTheme theme(qt);
  Localizer localizer;
  WorkRosterList list(theme, localizer, StreamRosterPeriod::twoWeeks);
  list.resize(1194, 938);
  list.show();
  list.setData(sharedYearSnapshot(), yearSearchTexts(), StreamRosterPeriod::twoWeeks, true, false);
  QApplication::processEvents();
  QScrollBar* bar = list.scrollArea()->verticalScrollBar();
  QWidget* viewport = list.scrollArea()->viewport();
  QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
  int value = 0;
  for (auto _ : state) {
    value = (value + 40) % std::max(bar->maximum(), 1);
    bar->setValue(value);
    paintInto(*viewport, image);
  }
}
BENCHMARK(BM_WorkRosterScrollFrame)->Unit(benchmark::kMillisecond);

// The page inside a window already on screen, as in the app: the window's
// backing store and the first use of the theme's fonts are counted apart
// (window_MB), then what the list adds (added_MB).
void BM_WorkRosterMemory(benchmark::State& state) {
  rosterApp();
  QtTheme qt;
  LiveTheme theme(qt);
  Localizer localizer;
  const auto& snapshot = sharedYearSnapshot();
  const auto& texts = yearSearchTexts();
  QImage image(1194, 938, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    const double start = residentMegabytes();
    QWidget window;
    window.resize(1194, 938);
    {
      // Another page of the window, painted once.
      WorkRosterList other(theme, localizer, StreamRosterPeriod::twoWeeks);
      other.setParent(&window);
      other.resize(window.size());
      window.show();
      QApplication::processEvents();
      paintInto(window, image);
    }
    QApplication::processEvents();
    const double before = residentMegabytes();
    auto* list = new WorkRosterList(theme, localizer, StreamRosterPeriod::twoWeeks, &window);
    list->resize(window.size());
    list->show();
    list->setData(snapshot, texts, StreamRosterPeriod::twoWeeks, true, false);
    QApplication::processEvents();
    paintInto(window, image);
    state.counters["window_MB"] = before - start;
    state.counters["added_MB"] = residentMegabytes() - before;
  }
}
BENCHMARK(BM_WorkRosterMemory)->Iterations(1);

}  // namespace
