#pragma once

#include <QApplication>
#include <QDir>
#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "base/calendar.h"
#include "settings/meta_store.h"
#include "stores/store_test_support.h"
#include "ui/history/day/views/day_page_view.h"
#include "ui/shell/history_selection_store.h"
#include "ui/theme/views/live_theme.h"

namespace orlune::day_page_test {

inline constexpr std::int64_t kDayPageNow = 1709650800000;     // Tuesday 2024-03-05T15:00Z
inline constexpr std::int64_t kDayPageMarch5 = 1709596800000;  // 2024-03-05T00:00Z
inline constexpr std::int64_t kDayPageDayMs = 86'400'000;

inline QApplication& dayPageTestApp() {
  static int argc = 1;
  static char name[] = "ui_history_day_views_tests";
  static char* argv[] = {name, nullptr};
  // Kept to the end of the process: destroyed among the exit handlers, the
  // application would take its input devices down after the platform.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

inline void insertDayPageBlock(Connection& c, std::int64_t start, std::int64_t end, const std::string& day,
                               const std::string& app = "Editor") {
  c.runWith(
      "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) "
      "VALUES (?, ?, ?, 'org.editor', 'Development', 'Coding', ?)",
      start, end, app, day);
}

// Two streams on March 5: "Writing" from 9:00 for 50 minutes, then "Review"
// for 30 minutes, in 5-minute blocks of their documents.
inline void writeDayPageStreamDay(Connection& c) {
  const std::int64_t nine = kDayPageMarch5 + 9 * 3'600'000;
  c.execute(
      "INSERT INTO things (id, identity_key, label, kind) VALUES (1, 'doc:a', 'Draft', 'document'), "
      "(2, 'doc:b', 'Pull request', 'document');"
      "INSERT INTO streams (id, anchor_key, name, created_ts, last_evidence_ts) VALUES (7, 'a', 'Writing', "
      "0, 0), "
      "(8, 'b', 'Review', 0, 0);"
      "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES "
      "(7, 1, 'anchor', 0), (8, 2, 'anchor', 0);");
  const auto block = [&c](std::int64_t start, std::int64_t thing, const char* title) {
    c.runWith(
        "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, window_title, category, activity_type, "
        "day, "
        "thing_id, work_type, active_seconds) VALUES (?, ?, 'Editor', 'org.editor', ?, 'Development', "
        "'Coding', "
        "'2024-03-05', ?, 'Writing', 300)",
        start, start + 300'000, std::string(title), thing);
  };
  for (int i = 0; i < 10; ++i) block(nine + i * 300'000, 1, "Draft");
  for (int i = 0; i < 6; ++i) block(nine + 3'000'000 + i * 300'000, 2, "Pull request");
}

// A day page on a migrated database at a fixed clock, with the main
// window's selection store driving its day as the home view does.
struct DayPageRig {
  explicit DayPageRig(std::string day = "2024-03-04") {
    selection.addObserver([this](HistorySelectionStore::Field field) {
      if (field == HistorySelectionStore::Field::current && page &&
          selection.current().kind == HistorySelection::Kind::day)
        page->setDay(selection.current().day);
    });
    selection.setCurrent(HistorySelection::dayPage(day));
    page = std::make_unique<DayPageView>(std::move(day), environment());
  }

  DayPageEnvironment environment() {
    return DayPageEnvironment{context, theme,     [] { return Calendar::utc(); }, [this] { return now; },
                              nullptr, &selection};
  }

  // Lets the event loop and the stores' deliveries run until both are idle
  // (a model built in one turn shows in the next, and its rows lay out in
  // the one after).
  void settle() {
    for (int round = 0; round < 20; ++round) {
      QCoreApplication::processEvents();
      if (stores.deliver() == 0) {
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
        if (stores.deliver() == 0) return;
      }
    }
  }

  void show(QSize size = QSize(1194, 938)) {
    page->resize(size);
    page->show();
    settle();
  }

  QApplication& app = dayPageTestApp();
  testing::StoreTestRig stores;
  ValueObservationContext context = stores.context();
  QtTheme qtTheme;
  LiveTheme theme{qtTheme};
  std::int64_t now = kDayPageNow;
  HistorySelectionStore selection{HistorySelection::dayPage("2024-03-05"), SettingsSection{},
                                  [] { return std::string("2024-03-05"); }};
  std::unique_ptr<DayPageView> page;
};

// Writes a picture to $ORLUNE_GRAB_DIR (when set) for a person to look at.
inline void keepDayPageGrab(const QImage& image, const QString& name) {
  const char* folder = std::getenv("ORLUNE_GRAB_DIR");
  if (folder == nullptr || *folder == '\0') return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  image.save(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
}

}  // namespace orlune::day_page_test
