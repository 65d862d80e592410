#include "ui/history/day/history_insight_gutter_preference.h"

#include <gtest/gtest.h>

#include "base/logger.h"
#include "base/main_executor.h"
#include "base/memory_log_backend.h"
#include "base/serial_executor.h"
#include "settings/meta_store.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

class HistoryInsightGutterPreferenceTest : public ::testing::Test {
 protected:
  // Runs the background work, then the main thread's answers.
  void settle() {
    background.submit([] {}).wait();
    main.runPending();
  }
  std::optional<bool> load() {
    std::optional<bool> loaded;
    preference.load([&](bool collapsed) { loaded = collapsed; });
    settle();
    return loaded;
  }
  std::optional<bool> save(bool collapsed) {
    std::optional<bool> saved;
    preference.save(collapsed, [&](bool ok) { saved = ok; });
    settle();
    return saved;
  }

  testing::MigratedTestDatabase database;
  SerialExecutor background{"gutter test"};
  ManualMainExecutor main;
  std::shared_ptr<MemoryLogBackend> log = std::make_shared<MemoryLogBackend>();
  Logger logger{log};
  HistoryInsightGutterPreference preference{database.queue(), &background, main, &logger};
};

TEST_F(HistoryInsightGutterPreferenceTest, OnlyAStoredOneReadsCollapsed) {
  EXPECT_EQ(load(), std::optional<bool>(false));
  const std::vector<std::pair<std::string, bool>> stored = {
      {"1", true}, {"0", false}, {"true", false}, {"", false}, {" 1", false}};
  for (const auto& [text, collapsed] : stored) {
    MetaStore(database.queue()).write(MetaKey::historyInsightGutterCollapsed, text);
    EXPECT_EQ(load(), std::optional<bool>(collapsed)) << text;
  }
}

TEST_F(HistoryInsightGutterPreferenceTest, SavesOneOrZero) {
  EXPECT_EQ(save(true), std::optional<bool>(true));
  EXPECT_EQ(MetaStore(database.queue()).read(MetaKey::historyInsightGutterCollapsed),
            std::optional<std::string>("1"));
  EXPECT_EQ(save(false), std::optional<bool>(true));
  EXPECT_EQ(MetaStore(database.queue()).read(MetaKey::historyInsightGutterCollapsed),
            std::optional<std::string>("0"));
  EXPECT_TRUE(log->records().empty());
}

TEST_F(HistoryInsightGutterPreferenceTest, AFailedSaveIsLoggedOnceAndChangesNothing) {
  MetaStore(database.queue()).write(MetaKey::historyInsightGutterCollapsed, std::string("0"));
  database.queue().failStatementAfter(1, 10);  // SQLITE_IOERR
  EXPECT_EQ(save(true), std::optional<bool>(false));
  database.queue().clearInjectedFailure();
  ASSERT_EQ(log->records().size(), 1u);
  EXPECT_EQ(log->records()[0].category, LogCategory::History);
  EXPECT_EQ(log->records()[0].message, "History insight gutter preference could not be saved (SqlError)");
  EXPECT_EQ(MetaStore(database.queue()).read(MetaKey::historyInsightGutterCollapsed),
            std::optional<std::string>("0"));
}

TEST_F(HistoryInsightGutterPreferenceTest, AFailedLoadReadsExpandedAndIsLogged) {
  MetaStore(database.queue()).write(MetaKey::historyInsightGutterCollapsed, std::string("1"));
  database.queue().failStatementAfter(1, 10);
  EXPECT_EQ(load(), std::optional<bool>(false));
  database.queue().clearInjectedFailure();
  ASSERT_EQ(log->records().size(), 1u);
  EXPECT_EQ(log->records()[0].message, "History insight gutter preference could not be loaded (SqlError)");
}

TEST(HistoryInsightGutterPreference, AnswersForADroppedPreferenceAreDropped) {
  testing::MigratedTestDatabase database;
  SerialExecutor background{"gutter test"};
  ManualMainExecutor main;
  bool answered = false;
  {
    HistoryInsightGutterPreference preference(database.queue(), &background, main, nullptr);
    preference.save(true, [&](bool) { answered = true; });
    background.submit([] {}).wait();
  }
  main.runPending();
  EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace orlune
