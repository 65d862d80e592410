#include "ui/shell/main_window_commands.h"

#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "testing/database/migrated_test_database.h"
#include "ui/shell/latest_history_day.h"

namespace orlune {
namespace {

constexpr const char* kCommandsToday = "2026-03-10";

// The main window as the commands see it, with the database behind the
// latest-day read. Reads answer only when `answerReads` runs, as the main
// thread would hear them later.
struct MainWindowCommandsRig {
  testing::MigratedTestDatabase database;
  HistorySelectionStore selection{HistorySelection::streams(), SettingsSection{},
                                  [] { return std::string(kCommandsToday); }};
  bool visible = false;
  int shows = 0;
  std::vector<UsageScreen> counted;
  std::vector<SettingsSection::Body> remembered;
  std::vector<std::function<void()>> pendingReads;
  bool hasDatabase = true;
  MainWindowCommands commands{dependencies()};

  MainWindowCommandsRig() {
    selection.onScreenOpened = [this](UsageScreen screen) { counted.push_back(screen); };
  }

  MainWindowCommands::Dependencies dependencies() {
    MainWindowCommands::Dependencies d{selection};
    d.today = [] { return std::string(kCommandsToday); };
    d.readLatestDay = [this](std::function<void(std::optional<std::string>)> answer) {
      if (!hasDatabase) return answer(std::nullopt);
      pendingReads.push_back([this, answer] {
        std::optional<std::string> latest;
        try {
          latest = database.queue().read([](Connection& c) { return readLatestRecordedDay(c); });
        } catch (const std::exception&) {
        }
        answer(latest);
      });
    };
    d.rememberSettingsSection = [this](SettingsSection::Body body) { remembered.push_back(body); };
    d.windowIsVisible = [this] { return visible; };
    d.showWindow = [this](HistorySelection s) {
      selection.setCurrent(std::move(s));
      visible = true;
      ++shows;
    };
    return d;
  }

  void answerReads() {
    auto reads = std::move(pendingReads);
    pendingReads.clear();
    for (auto& read : reads) read();
  }

  void recordDay(const std::string& day) {
    database.execute(
        "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) VALUES "
        "(0, 600000, 'Files', 'org.example.files', 'Other', 'app', '" +
        day + "')");
  }
};

TEST(MainWindowCommandsTest, OpenHistoryShowsTheLatestRecordedDayNeverOneAfterToday) {
  struct Case {
    const char* name;
    std::vector<std::string> days;
    bool dropBlocks;
    std::string opened;
  };
  for (const Case& c : {
           Case{"empty history", {}, false, kCommandsToday},
           Case{"yesterday only", {"2026-03-08", "2026-03-09"}, false, "2026-03-09"},
           Case{"today recorded", {"2026-03-09", kCommandsToday}, false, kCommandsToday},
           Case{"clock set back", {"2026-03-09", "2026-04-01"}, false, kCommandsToday},
           Case{"failed read", {}, true, kCommandsToday},
       }) {
    SCOPED_TRACE(c.name);
    MainWindowCommandsRig rig;
    for (const auto& day : c.days) rig.recordDay(day);
    if (c.dropBlocks) rig.database.execute("DROP TABLE blocks");
    rig.commands.openHistory();
    EXPECT_EQ(rig.shows, 0);  // nothing shows before the read answers
    rig.answerReads();
    EXPECT_EQ(rig.shows, 1);
    EXPECT_EQ(rig.selection.current(), HistorySelection::dayPage(c.opened));
  }
}

TEST(MainWindowCommandsTest, WithoutADatabaseOpenHistoryAndOpenTodayShowToday) {
  MainWindowCommandsRig rig;
  rig.hasDatabase = false;
  rig.commands.openHistory();
  EXPECT_EQ(rig.selection.current(), HistorySelection::dayPage(kCommandsToday));
  rig.selection.setCurrent(HistorySelection::streams());
  rig.recordDay("2026-03-01");
  rig.hasDatabase = true;
  rig.commands.openToday();
  EXPECT_TRUE(rig.pendingReads.empty());
  EXPECT_EQ(rig.selection.current(), HistorySelection::dayPage(kCommandsToday));
}

TEST(MainWindowCommandsTest, AReopenedWindowCountsItsScreenOnceWhetherOrNotThePageChanges) {
  struct Case {
    const char* name;
    bool visible;
    HistorySelection before;
    HistorySelection shown;
    std::vector<UsageScreen> counted;
  };
  const auto day = HistorySelection::dayPage("2026-03-09");
  const auto history = usageScreen(day);
  const auto settings = usageScreen(HistorySelection::settings());
  for (const Case& c : {
           // Hidden, same page: the store sees no change, so the command counts.
           Case{"hidden, same page", false, day, day, {history}},
           // Hidden, same screen on another day: still one count.
           Case{"hidden, another day", false, day, HistorySelection::dayPage(kCommandsToday), {history}},
           // Hidden, another screen: the store counts it, the command does not.
           Case{"hidden, another screen", false, day, HistorySelection::settings(), {settings}},
           // Already on screen: only a change of screen counts.
           Case{"visible, same page", true, day, day, {}},
           Case{"visible, another screen", true, day, HistorySelection::settings(), {settings}},
       }) {
    SCOPED_TRACE(c.name);
    MainWindowCommandsRig rig;
    rig.selection.setCurrent(c.before);
    rig.counted.clear();
    rig.visible = c.visible;
    rig.commands.showHistory(c.shown);
    EXPECT_EQ(rig.counted, c.counted);
  }
}

TEST(MainWindowCommandsTest, OnlyASettingsSectionCommandRemembersTheSection) {
  MainWindowCommandsRig rig;
  const SettingsSection before = rig.selection.settingsSection();
  rig.commands.openSettings();
  EXPECT_EQ(rig.selection.current(), HistorySelection::settings());
  EXPECT_EQ(rig.selection.settingsSection(), before);
  EXPECT_TRUE(rig.remembered.empty());

  rig.commands.openSettingsSection(SettingsSection::of(SettingsSection::Body::permissions));
  EXPECT_EQ(rig.selection.current(), HistorySelection::settings());
  EXPECT_EQ(rig.selection.settingsSection().label, "Permissions");
  EXPECT_EQ(rig.remembered, std::vector<SettingsSection::Body>{SettingsSection::Body::permissions});
  EXPECT_EQ(rawValue(rig.remembered.front()), "permissions");
}

TEST(MainWindowCommandsTest, AReadAnsweringAfterTheCommandsAreGoneChangesNothing) {
  HistorySelectionStore selection{HistorySelection::streams(), SettingsSection{},
                                  [] { return std::string(kCommandsToday); }};
  std::function<void(std::optional<std::string>)> late;
  int shows = 0;
  {
    MainWindowCommands::Dependencies d{selection};
    d.today = [] { return std::string(kCommandsToday); };
    d.readLatestDay = [&](auto answer) { late = std::move(answer); };
    d.showWindow = [&](HistorySelection) { ++shows; };
    MainWindowCommands commands(std::move(d));
    commands.openHistory();
  }
  late(std::string("2026-03-01"));
  EXPECT_EQ(shows, 0);
}

}  // namespace
}  // namespace orlune
