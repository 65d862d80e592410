#include "settings/retention_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "settings_test_database.h"

namespace orlune {
namespace {

using testing::SettingsTestDatabase;

TEST(RetentionServiceTest, CutoffsKeepTodayAndTheDaysBeforeIt) {
  struct Case {
    RetentionPolicy policy;
    const char* today;
    std::optional<std::string> cutoff;
  };
  const Case cases[] = {
      {RetentionPolicy::thirtyDays, "2024-03-31", "2024-03-02"},
      {RetentionPolicy::ninetyDays, "2024-03-31", "2024-01-02"},
      {RetentionPolicy::oneYear, "2024-03-31", "2023-04-02"},
      {RetentionPolicy::thirtyDays, "2024-03-01", "2024-02-01"},  // the leap day counts
      {RetentionPolicy::forever, "2024-03-31", std::nullopt},
      {RetentionPolicy::thirtyDays, "not a day", std::nullopt},
      // Keys that name no date: rolling them over would purge real days.
      {RetentionPolicy::thirtyDays, "2024-13-45", std::nullopt},
      {RetentionPolicy::thirtyDays, "2024-02-31", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RetentionService::cutoffDay(c.policy, c.today), c.cutoff) << c.today;
  }
}

class RetentionServicePassTest : public ::testing::Test {
 protected:
  SettingsTestDatabase db;
  std::mutex mutex;
  std::condition_variable called;
  std::vector<std::string> cutoffs;

  std::unique_ptr<RetentionService> service() {
    return std::make_unique<RetentionService>(
        db.queue(), db.meta(), [] { return std::string("2024-03-31"); },
        [this](const std::string& cutoff) {
          std::lock_guard lock(mutex);
          cutoffs.push_back(cutoff);
          called.notify_all();
          return std::int64_t{3};
        });
  }
};

TEST_F(RetentionServicePassTest, AsksForACleanupOnlyWhenTheStoredPolicyKeepsLessThanEverything) {
  auto retention = service();
  for (const char* stored : {"", "7", "0", "forever", "30.0"}) {
    db.put(MetaKey::retentionDays, std::string(stored));
    EXPECT_EQ(retention->enforce(), std::nullopt) << stored;
  }
  db.put(MetaKey::retentionDays, std::nullopt);
  EXPECT_EQ(retention->enforce(), std::nullopt);
  EXPECT_TRUE(cutoffs.empty());

  db.put(MetaKey::retentionDays, std::string("90"));
  EXPECT_EQ(retention->enforce(), std::optional<std::string>("2024-01-02"));
  EXPECT_EQ(cutoffs, (std::vector<std::string>{"2024-01-02"}));
}

TEST_F(RetentionServicePassTest, StartRunsTheFirstPassAtOnceAndOnlyOnce) {
  db.put(MetaKey::retentionDays, std::string("30"));
  auto retention = service();
  retention->start();
  retention->start();
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(called.wait_for(lock, std::chrono::seconds(10), [&] { return !cutoffs.empty(); }));
  }
  retention.reset();  // ends the task while it sleeps
  EXPECT_EQ(cutoffs, (std::vector<std::string>{"2024-03-02"}));
}

}  // namespace
}  // namespace orlune
