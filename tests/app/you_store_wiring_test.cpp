#include "app/you_store_wiring.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "base/main_executor.h"
#include "stores/you_store.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

TEST(YouStoreWiring, AnEmptyDatabaseGivesThePageItsEightSectionsOffTheMainThread) {
  testing::MigratedTestDatabase database;
  ManualMainExecutor main;
  YouStoreWiring you(database.queue(), nullptr, main, nullptr);
  YouStore& store = you.store();
  store.setBoundaryDay(store.todayDayKey());
  store.startObservation();
  EXPECT_TRUE(store.loadState().isLoading());

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (store.loadState().isLoading() && std::chrono::steady_clock::now() < deadline) {
    main.runPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const YouProfileSnapshot* page = store.loadState().ready();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->sections.size(), 8u);
  ASSERT_TRUE(store.sourceSummary());
  EXPECT_EQ(store.sourceSummary()->today, store.boundaryDay());
  store.stopObservation();
}

}  // namespace
}  // namespace orlune
