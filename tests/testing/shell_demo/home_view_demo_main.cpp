// Shows the main window's home view on a fresh database: with --badge the
// history holds time filed under Other (the rail's dot shows), with --dark
// the dark appearance, with --open-detail the day page (today holds an hour
// of work) opens its day detail once the day is loaded. Each change of the selection or the Settings section
// is appended to the file after --report as one line: "<page> <section>";
// the detail's showing and closing as "detail shown" and "detail closed".
#include <QApplication>
#include <QDateTime>
#include <QMetaObject>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "base/main_executor.h"
#include "base/serial_executor.h"
#include "database/days/day_key.h"
#include "stores/observation_retry_timer.h"
#include "stores/uncategorized_store.h"
#include "testing/database/migrated_test_database.h"
#include "ui/history/chronology/history_day_interaction.h"
#include "ui/history/day/views/day_page_view.h"
#include "ui/shell/shell_meta_writes.h"
#include "ui/shell/views/history_window.h"
#include "ui/shell/views/home_view.h"

namespace {

using namespace orlune;

class DemoMainExecutor final : public MainExecutor {
 public:
  void post(std::function<void()> fn) override {
    QMetaObject::invokeMethod(qApp, std::move(fn), Qt::QueuedConnection);
  }
};

class DemoNoRetry final : public ObservationRetryTimer {
 public:
  void after(std::chrono::milliseconds, std::function<void()>) override {}
};

std::string demoPageName(const HistorySelection& selection) {
  switch (selection.kind) {
    case HistorySelection::Kind::week:
      return "week:" + selection.day;
    case HistorySelection::Kind::day:
      return "day:" + selection.day;
    case HistorySelection::Kind::thing:
      return "thing:" + std::to_string(selection.thingID);
    case HistorySelection::Kind::stream:
      return "stream:" + selection.anchorKey;
    case HistorySelection::Kind::streams:
      return "streams";
    case HistorySelection::Kind::insights:
      return "insights";
    case HistorySelection::Kind::craft:
      return "craft";
    case HistorySelection::Kind::settings:
      return "settings";
  }
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  bool badge = false;
  bool dark = false;
  bool openDetail = false;
  std::string reportPath;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--badge") == 0) badge = true;
    if (std::strcmp(argv[i], "--dark") == 0) dark = true;
    if (std::strcmp(argv[i], "--open-detail") == 0) openDetail = true;
    if (std::strcmp(argv[i], "--report") == 0 && i + 1 < argc) reportPath = argv[++i];
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orlune"));
  QApplication::setQuitOnLastWindowClosed(true);

  testing::MigratedTestDatabase database;
  if (badge) {
    database.execute(
        "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) VALUES "
        "(0, 600000, 'Files', 'org.example.files', 'Other', 'app', '1970-01-01')");
  }
  if (openDetail) {
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    database.execute(
        "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) VALUES (" +
        std::to_string(now - 7'200'000) + ", " + std::to_string(now - 3'600'000) +
        ", 'Text Editor', 'org.example.editor', 'Development', 'app', '" + dayKey(now, Calendar::current()) +
        "')");
  }
  DemoMainExecutor main;
  DemoNoRetry retry;
  SerialExecutor background("home-view-demo");
  QtTheme qt;
  LiveTheme theme(qt);
  if (dark) theme.setStoredTheme(AppearanceTheme::dark);
  const auto today = [] { return dayKey(QDateTime::currentMSecsSinceEpoch(), Calendar::current()); };
  HistorySelectionStore selection(HistorySelection::dayPage(today()), SettingsSection{}, today);
  const ValueObservationContext context{database.queue(), main, retry, nullptr, &background};
  UncategorizedStore uncategorized(context, {});
  ShellMetaWrites metaWrites(database.queue(), background, main);

  HomeView::Dependencies deps{theme, selection, uncategorized, metaWrites};
  deps.now = [] { return QDateTime::currentMSecsSinceEpoch(); };
  deps.calendar = [] { return Calendar::current(); };
  deps.onboardingCompleted = true;
  if (openDetail) {
    deps.makeDayPage = [&](const std::string& day, QWidget* parent) {
      return new DayPageView(
          day,
          DayPageEnvironment{context, theme, [] { return Calendar::current(); },
                             [] { return QDateTime::currentMSecsSinceEpoch(); }, &background, &selection},
          parent);
    };
  }
  auto* home = new HomeView(std::move(deps));
  const auto report = [&] {
    if (reportPath.empty()) return;
    if (std::FILE* file = std::fopen(reportPath.c_str(), "a")) {
      std::fprintf(file, "%s %s\n", demoPageName(selection.current()).c_str(),
                   std::string(rawValue(selection.settingsSection().body)).c_str());
      std::fclose(file);
    }
  };
  selection.addObserver([&](HistorySelectionStore::Field) { report(); });
  HistoryWindow::Options options;
  HistoryWindow window(home, selection, options);
  window.controller().show();
  report();
  QTimer opener;
  if (DayPageView* page = home->dayPage(); page != nullptr && openDetail) {
    const auto line = [&](const char* text) {
      if (std::FILE* file = std::fopen(reportPath.c_str(), "a")) {
        std::fprintf(file, "%s\n", text);
        std::fclose(file);
      }
    };
    QObject::connect(page, &DayPageView::detailScrimChanged, [line](bool shown, bool closing) {
      if (!shown) line("detail closed");
      if (shown && !closing) line("detail shown");
    });
    // Opens once the day's activity is on the page.
    QObject::connect(&opener, &QTimer::timeout, [&, page] {
      if (!page->sourceSnapshot().hasRecordedActivity) return;
      opener.stop();
      page->interaction().openDayDetail();
    });
    opener.start(50);
  }
  return app.exec();
}
