// The stores every settings page reads, over a migrated database: settings,
// appearance and the login item, with the write queue and main deliveries
// that move their values, driven by hand.
#pragma once

#include <cstdint>
#include <string>

#include "base/calendar.h"
#include "base/main_executor.h"
#include "base/manual_clock.h"
#include "base/serial_executor.h"
#include "database/sql/connection.h"
#include "services/login_item/login_item_service.h"
#include "settings/appearance_store.h"
#include "settings/settings_store.h"
#include "settings_event_pump.h"
#include "testing/database/migrated_test_database.h"
#include "ui/shell/history_selection_store.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune::testing_settings {

// `LoginItem` stands in for the desktop's login item.
template <typename LoginItem>
struct SettingsStoresRig {
  explicit SettingsStoresRig(std::string queueName)
      : queue{std::move(queueName)},
        settings(db.queue(), {}, main,
                 SettingsStore::defaultSaveSchedule(
                     db.queue(), {&clock, [](std::int64_t, const Calendar&, bool, Connection&) {}},
                     [] { return Calendar::utc(); })),
        appearance(MetaStore(db.queue()), [this](AppearanceTheme theme) { theme_.setStoredTheme(theme); }),
        logins(MetaStore(db.queue()), loginItem) {}

  // Runs the main thread's deliveries and Qt's events until `done`.
  template <typename F>
  bool pumpUntil(F done) {
    return pumpMainUntil(main, done);
  }
  void pump() { pumpQueueThenMain(queue, main); }

  std::string meta(const char* key) {
    return db.text(std::string("SELECT value FROM meta WHERE key = '") + key + "'").value_or("-");
  }

  testing::MigratedTestDatabase db;
  ManualMainExecutor main;
  SerialExecutor queue;
  ManualClock clock;
  QtTheme qt;
  LiveTheme theme_{qt};
  Localizer localizer;
  HistorySelectionStore selection{HistorySelection::settings(), SettingsSection{},
                                  [] { return std::string("2025-01-06"); }};
  SettingsStore settings;
  AppearanceStore appearance;
  LoginItem loginItem;
  LoginItemService logins;
};

}  // namespace orlune::testing_settings
