// The stores of the Personal and work, Goals and Categories pages over a
// migrated database of their own, with the queues and main deliveries that
// move their values driven by hand, and blocks added a few at a time.
#pragma once

#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/calendar.h"
#include "base/main_executor.h"
#include "base/manual_clock.h"
#include "base/serial_executor.h"
#include "database/derived_day_writers.h"
#include "database/sql/connection.h"
#include "database/upkeep/block_recategorization.h"
#include "model/streams/candidate_category_filing.h"
#include "model/streams/designation_store.h"
#include "model/streams/goal_pins.h"
#include "settings/category_override_store.h"
#include "settings_event_pump.h"
#include "stores/store_test_support.h"
#include "stores/uncategorized_store.h"
#include "testing/database/migrated_test_database.h"
#include "testing/qt_test_application.h"
#include "ui/settings/settings_write.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune::testing_settings {

inline constexpr std::int64_t kDesignationNow = 1'710'000'000'000;  // 2024-03-09

struct DesignationRig {
  DesignationRig() { testing::qtTestApplication(); }

  template <typename F>
  bool pumpUntil(F done) {
    return testing_settings::pumpMainUntil(main, done);
  }
  void pump() { testing_settings::pumpQueueThenMain(queue, main); }

  void block(std::int64_t minutes, std::string_view app, std::string_view bundle,
             std::optional<std::string> site, std::string_view category,
             std::optional<std::string> workType = std::nullopt) {
    const std::int64_t start = nextStart;
    nextStart += minutes * 60'000 + 1000;
    db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
          "site_domain, "
          "work_type) VALUES (?, ?, ?, ?, ?, 'app', '2024-03-08', ?, ?)",
          start, start + minutes * 60'000, app, bundle, category, site, workType);
    });
  }
  std::int64_t count(const std::string& sql) { return db.count(sql); }

  testing::MigratedTestDatabase db;
  ManualMainExecutor main;
  SerialExecutor queue{"designation-test"};
  ManualClock clock{kDesignationNow};
  QtTheme qt;
  LiveTheme theme{qt};
  Localizer localizer;
  NoDerivedDayWriters writers;
  CategoryOverrideStore overrides{
      db.queue(), [this](Connection& c, const std::string& name, const std::string& cat) {
        return recategorizeAppBlocks(c, name, cat, kDesignationNow, Calendar::utc(), writers);
      }};
  StoredCategoryFiling filing{db.queue(), overrides, writers, [] { return kDesignationNow; },
                              [] { return Calendar::utc(); }};
  DesignationStore designations{db.queue(), {}, [] { return kDesignationNow; }, {}, main, filing};
  GoalPins goals{db.queue(), clock};
  testing::ManualRetryTimer retry;
  UncategorizedStore uncategorized{ValueObservationContext{db.queue(), main, retry, nullptr, nullptr}, {}};
  SettingsWrite write = queuedSettingsWrite(queue, main);
  std::int64_t nextStart = kDesignationNow - 86'400'000;
  QStringList chosenFolders;
};

}  // namespace orlune::testing_settings
