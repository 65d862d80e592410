// What one screen-reader query costs on the app's long lists, in the app's
// own process (the accessibility bridge's call turns into one of these):
// the item log of a stream's page (one painted list, a row element per
// row) and the Personal and work lists of Settings (a widget per row in a
// LongListColumn), at 10, 374 and 3,000 rows, each query asked of the last
// row; the thing page's sessions (a list view with Qt's own elements); and
// one Down key on the item log. A query should cost the same
// whatever the list's length.
#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QScrollArea>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "offscreen_application.h"
#include "ui/components/views/item_icon_source.h"
#include "ui/components/views/long_list_column.h"
#include "ui/settings/views/designation_controls.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"
#include "ui/work/views/stream_item_log_view.h"
#include "ui/work/views/thing_session_list.h"
#include "ui/work/views/work_stream_detail_page.h"

namespace {

using namespace orlune;

// The queries a screen reader makes of a row it reads.
enum Query {
  childCount,
  childAtIndex,
  indexInParent,
  name,
  description,
  stateSet,
  relationSet,
  extents,
  focusChild,
};
constexpr const char* kQueryNames[] = {"childCount",  "childAtIndex", "indexInParent",
                                       "name",        "description",  "stateSet",
                                       "relationSet", "extents",      "focusChild"};

void ask(Query query, QAccessibleInterface* list, QAccessibleInterface* row, int index) {
  switch (query) {
    case childCount:
      benchmark::DoNotOptimize(list->childCount());
      break;
    case childAtIndex:
      benchmark::DoNotOptimize(list->child(index));
      break;
    case indexInParent:
      benchmark::DoNotOptimize(row->parent()->indexOfChild(row));
      break;
    case name:
      benchmark::DoNotOptimize(row->text(QAccessible::Name));
      break;
    case description:
      benchmark::DoNotOptimize(row->text(QAccessible::Description));
      break;
    case stateSet:
      benchmark::DoNotOptimize(row->state());
      break;
    case relationSet:
      benchmark::DoNotOptimize(row->relations());
      break;
    case extents:
      benchmark::DoNotOptimize(row->rect());
      break;
    case focusChild:
      benchmark::DoNotOptimize(list->focusChild());
      break;
  }
}

void queryArguments(benchmark::internal::Benchmark* b) {
  b->ArgNames({"query", "rows"});
  for (int query = childCount; query <= focusChild; ++query)
    for (int rows : {10, 374, 3000}) b->Args({query, rows});
}

void label(benchmark::State& state) { state.SetLabel(kQueryNames[state.range(0)]); }

WorkStreamDetailPage::Data streamOf(int items) {
  WorkStreamDetailPage::Data data;
  StreamSummary stream;
  stream.id = 7;
  stream.anchorKey = "repo:ledger";
  stream.name = "Ledger rewrite";
  data.stream = stream;
  for (int i = 1; i <= items; ++i) data.facts.itemMs[i] = 60'000LL * (i % 97 + 1);
  data.hasLoaded = true;
  return data;
}

void BM_StreamItemRowQuery(benchmark::State& state) {
  bench::offscreenApplication();
  const auto query = static_cast<Query>(state.range(0));
  const int rows = static_cast<int>(state.range(1));
  QtTheme qt;
  LiveTheme theme(qt);
  Localizer english;
  ItemIconSource icons([](const std::string&) { return QPixmap(); }, {});
  std::vector<StreamMember> members;
  for (int i = 1; i <= rows; ++i) members.push_back({i, "Document " + std::to_string(i), "doc"});
  WorkStreamDetailPage page(
      theme, english, StreamEditing::inert(),
      [&](std::int64_t, std::function<void(const std::vector<StreamMember>&, bool)> done) {
        done(members, false);
      },
      &icons, {});
  page.resize(1140, 800);
  page.setData(streamOf(rows));
  page.show();
  QApplication::processEvents();
  QListView* view = page.itemLog()->list();
  view->setFocus();
  view->setCurrentIndex(view->model()->index(rows - 1, 0));
  QApplication::processEvents();
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
  QAccessibleInterface* row = list != nullptr ? list->child(rows - 1) : nullptr;
  if (row == nullptr || list->childCount() != rows) {
    state.SkipWithError("the item log has no element for its last row");
    return;
  }
  for (auto _ : state) ask(query, list, row, rows - 1);
  label(state);
}
BENCHMARK(BM_StreamItemRowQuery)->Apply(queryArguments)->Unit(benchmark::kMicrosecond);

// The thing page's sessions: a list view read through Qt's own elements.
void BM_ThingSessionRowQuery(benchmark::State& state) {
  bench::offscreenApplication();
  const auto query = static_cast<Query>(state.range(0));
  const int rows = static_cast<int>(state.range(1));
  QtTheme qt;
  LiveTheme theme(qt);
  std::vector<ThingSessionRow> sessions;
  for (int i = 0; i < rows; ++i) {
    ThingSessionRow row;
    row.kind = i % 10 == 0 ? ThingSessionRow::Kind::day : ThingSessionRow::Kind::session;
    row.started = "09:" + std::to_string(10 + i % 50);
    row.title = "Session " + std::to_string(i + 1);
    row.appName = "Editor";
    row.time = std::to_string(i % 59 + 1) + "m";
    row.blockID = i + 1;
    row.spoken = row.title + ", " + row.time;
    sessions.push_back(row);
  }
  QScrollArea page;
  page.resize(1140, 800);
  page.setWidgetResizable(true);
  auto* view = new ThingSessionList(theme, nullptr);
  view->setRows(std::move(sessions));
  page.setWidget(view);
  page.show();
  QApplication::processEvents();
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
  QAccessibleInterface* row = list != nullptr ? list->child(rows - 1) : nullptr;
  if (row == nullptr || list->childCount() != rows) {
    state.SkipWithError("the sessions have no element for their last row");
    return;
  }
  for (auto _ : state) ask(query, list, row, rows - 1);
  label(state);
}
BENCHMARK(BM_ThingSessionRowQuery)->Apply(queryArguments)->Unit(benchmark::kMicrosecond);

// One Down key on the item log: the key's own work on the main thread.
void BM_StreamItemLogDownKey(benchmark::State& state) {
  bench::offscreenApplication();
  const int rows = static_cast<int>(state.range(0));
  QtTheme qt;
  LiveTheme theme(qt);
  Localizer english;
  ItemIconSource icons([](const std::string&) { return QPixmap(); }, {});
  std::vector<StreamMember> members;
  for (int i = 1; i <= rows; ++i) members.push_back({i, "Document " + std::to_string(i), "doc"});
  WorkStreamDetailPage page(
      theme, english, StreamEditing::inert(),
      [&](std::int64_t, std::function<void(const std::vector<StreamMember>&, bool)> done) {
        done(members, false);
      },
      &icons, {});
  page.resize(1140, 800);
  page.setData(streamOf(rows));
  page.show();
  QApplication::processEvents();
  QApplication::setActiveWindow(&page);
  QListView* view = page.itemLog()->list();
  view->setFocus();
  view->setCurrentIndex(view->model()->index(0, 0));
  QApplication::processEvents();
  if (!view->hasFocus()) {
    state.SkipWithError("the item log has no keyboard focus");
    return;
  }
  for (auto _ : state) {
    const bool up = view->currentIndex().row() == rows - 1;
    QKeyEvent press(QEvent::KeyPress, up ? Qt::Key_Home : Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_StreamItemLogDownKey)
    ->ArgName("rows")
    ->Arg(10)
    ->Arg(374)
    ->Arg(3000)
    ->Unit(benchmark::kMicrosecond);

void BM_PersonalWorkRowQuery(benchmark::State& state) {
  bench::offscreenApplication();
  const auto query = static_cast<Query>(state.range(0));
  const int rows = static_cast<int>(state.range(1));
  QtTheme qt;
  LiveTheme theme(qt);
  Localizer english;
  // As on the page: the lists scroll in a window of the page's size.
  QScrollArea page;
  page.resize(1140, 800);
  page.setWidgetResizable(true);
  auto* lists = new LongListColumn;
  auto* layout = new QVBoxLayout(lists);
  DesignationCandidateRow* last = nullptr;
  for (int i = 0; i < rows; ++i) {
    DesignationCandidate candidate;
    candidate.kind = DesignationOverrides::Kind::site;
    candidate.key = "site" + std::to_string(i) + ".example.com";
    candidate.durationMs = 60'000LL * (i + 1);
    candidate.category = "Research";
    last = new DesignationCandidateRow(theme, english, {candidate, {}, {}, {}, true}, lists);
    layout->addWidget(last);
  }
  page.setWidget(lists);
  page.show();
  QApplication::processEvents();
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(lists);
  QAccessibleInterface* row = QAccessible::queryAccessibleInterface(last);
  if (list == nullptr || row == nullptr || list->indexOfChild(row) != rows - 1) {
    state.SkipWithError("the lists have no element for their last row");
    return;
  }
  for (auto _ : state) ask(query, list, row, rows - 1);
  label(state);
}
BENCHMARK(BM_PersonalWorkRowQuery)->Apply(queryArguments)->Unit(benchmark::kMicrosecond);

}  // namespace
