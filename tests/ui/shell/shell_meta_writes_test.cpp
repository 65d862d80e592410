#include "ui/shell/shell_meta_writes.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/logger.h"
#include "base/main_executor.h"
#include "base/memory_log_backend.h"
#include "base/serial_executor.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

struct ShellMetaWritesTest : ::testing::Test {
  testing::MigratedTestDatabase database;
  SerialExecutor background{"shell-meta-test"};
  ManualMainExecutor main;
  std::shared_ptr<MemoryLogBackend> log = std::make_shared<MemoryLogBackend>();
  Logger logger{log};
  ShellMetaWrites writes{database.queue(), background, main, &logger};

  void settle() {
    background.submit([] {}).wait();
    main.runPending();
  }
};

TEST_F(ShellMetaWritesTest, TheSectionIsStoredByItsRawValueInTheOrderChosen) {
  writes.storeSettingsSection(SettingsSection::Body::goals);
  writes.storeSettingsSection(SettingsSection::Body::personalAndWork);
  settle();
  EXPECT_EQ(database.text("SELECT value FROM meta WHERE key = 'lastSettingsSection'"), "personalAndWork");
  // What the next launch restores.
  EXPECT_EQ(SettingsSection::fromStoredValue(
                database.text("SELECT value FROM meta WHERE key = 'lastSettingsSection'")),
            SettingsSection::of(SettingsSection::Body::personalAndWork));
}

TEST_F(ShellMetaWritesTest, OnboardingIsReportedFinishedOnTheMainThreadOnlyOnceStored) {
  std::vector<bool> answers;
  writes.storeOnboardingCompleted([&](bool stored) { answers.push_back(stored); });
  background.submit([] {}).wait();
  EXPECT_TRUE(answers.empty());  // not before the main thread runs it
  main.runPending();
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(database.text("SELECT value FROM meta WHERE key = 'onboardingCompleted'"), "1");
}

TEST_F(ShellMetaWritesTest, FailedWritesAreLoggedAndReportedAsNotStored) {
  database.execute("DROP TABLE meta");
  std::vector<bool> answers;
  writes.storeOnboardingCompleted([&](bool stored) { answers.push_back(stored); });
  writes.storeSettingsSection(SettingsSection::Body::data);
  settle();
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_EQ(log->records().size(), 2u);
  for (const auto& record : log->records()) EXPECT_EQ(record.category, LogCategory::History);
}

}  // namespace
}  // namespace orlune
