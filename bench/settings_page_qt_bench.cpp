// The Settings page over real stores on a migrated database: opening it to
// its first paint (target ≤ 100 ms) with what it adds to the resident set
// (target ≤ 10 MB), and switching between two sections to the next paint
// (target ≤ 30 ms). Its writes run on a queue of their own, so the main
// loop never waits on the database.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <fstream>
#include <memory>

#include "base/calendar.h"
#include "base/main_executor.h"
#include "base/manual_clock.h"
#include "base/serial_executor.h"
#include "database/sql/connection.h"
#include "offscreen_application.h"
#include "services/login_item/login_item_service.h"
#include "settings/appearance_store.h"
#include "settings/settings_store.h"
#include "testing/database/migrated_test_database.h"
#include "ui/settings/views/settings_page_builder.h"
#include "ui/shell/history_selection_store.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace {

using namespace orlune;

QApplication& settingsBenchApp() { return bench::offscreenApplication(); }

double residentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

class BenchLoginItem final : public LoginItemControlling {
 public:
  LoginItemStatus status() const override { return LoginItemStatus::notRegistered; }
  void registerLoginItem() override {}
  void unregisterLoginItem() override {}
};

struct SettingsBenchRig {
  SettingsBenchRig()
      : settings(db.queue(), {}, main,
                 SettingsStore::defaultSaveSchedule(
                     db.queue(), {&clock, [](std::int64_t, const Calendar&, bool, Connection&) {}},
                     [] { return Calendar::utc(); })),
        appearance(MetaStore(db.queue()), [](AppearanceTheme) {}),
        logins(MetaStore(db.queue()), loginItem) {}
  SettingsPageServices services() {
    return SettingsPageServices{theme,  localizer,  selection, settings, appearance,
                                logins, db.queue(), queue,     main};
  }
  testing::MigratedTestDatabase db;
  ManualMainExecutor main;
  SerialExecutor queue{"settings-bench"};
  ManualClock clock;
  QtTheme qt;
  LiveTheme theme{qt};
  Localizer localizer;
  HistorySelectionStore selection{HistorySelection::settings(), SettingsSection{},
                                  [] { return std::string("2025-01-06"); }};
  SettingsStore settings;
  AppearanceStore appearance;
  BenchLoginItem loginItem;
  LoginItemService logins;
};

void BM_SettingsOpenToFirstPaint(benchmark::State& state) {
  settingsBenchApp();
  SettingsBenchRig rig;
  rig.selection.setSettingsSection(SettingsSection::of(SettingsSection::Body::recording));
  // One page first, so fonts and styles are warm as they are in the app.
  {
    std::unique_ptr<SettingsPage> warm(makeSettingsPage(rig.services()));
    warm->resize(1194, 938);
    (void)warm->grab();
  }
  // What one open page adds, measured once while it stands.
  const double before = residentMegabytes();
  double added = 0;
  {
    std::unique_ptr<SettingsPage> page(makeSettingsPage(rig.services()));
    page->resize(1194, 938);
    (void)page->grab();
    added = residentMegabytes() - before;
  }
  for (auto _ : state) {
    std::unique_ptr<SettingsPage> page(makeSettingsPage(rig.services()));
    page->resize(1194, 938);
    const QImage image = page->grab().toImage();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["added_MB"] = added;
}
BENCHMARK(BM_SettingsOpenToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_SettingsSectionSwitch(benchmark::State& state) {
  settingsBenchApp();
  SettingsBenchRig rig;
  std::unique_ptr<SettingsPage> page(makeSettingsPage(rig.services()));
  page->resize(1194, 938);
  (void)page->grab();
  bool appearance = false;
  for (auto _ : state) {
    appearance = !appearance;
    rig.selection.setSettingsSection(SettingsSection::of(appearance ? SettingsSection::Body::appearance
                                                                    : SettingsSection::Body::recording));
    const QImage image = page->grab().toImage();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_SettingsSectionSwitch)->Unit(benchmark::kMillisecond);

}  // namespace
