// Shows the main window's home view on a fresh database: with --badge the
// history holds time filed under Other (the rail's dot shows), with --dark
// the dark appearance. Each change of the selection or the Settings section
// is appended to the file after --report as one line: "<page> <section>".
#include <QApplication>
#include <QDateTime>
#include <QMetaObject>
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
  std::string reportPath;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--badge") == 0) badge = true;
    if (std::strcmp(argv[i], "--dark") == 0) dark = true;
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
  DemoMainExecutor main;
  DemoNoRetry retry;
  SerialExecutor background("home-view-demo");
  QtTheme qt;
  LiveTheme theme(qt);
  if (dark) theme.setStoredTheme(AppearanceTheme::dark);
  const auto today = [] { return dayKey(QDateTime::currentMSecsSinceEpoch(), Calendar::current()); };
  HistorySelectionStore selection(HistorySelection::dayPage(today()), SettingsSection{}, today);
  UncategorizedStore uncategorized(
      ValueObservationContext{database.queue(), main, retry, nullptr, &background}, {});
  ShellMetaWrites metaWrites(database.queue(), background, main);

  HomeView::Dependencies deps{theme, selection, uncategorized, metaWrites};
  deps.now = [] { return QDateTime::currentMSecsSinceEpoch(); };
  deps.calendar = [] { return Calendar::current(); };
  deps.onboardingCompleted = true;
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
  return app.exec();
}
