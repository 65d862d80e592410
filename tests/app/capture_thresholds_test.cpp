#include "app/capture_thresholds.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>

#include "database/sql/database_queue.h"
#include "settings/meta_store.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

TEST(CaptureThresholdsTest, TheStoredSettingsGiveTheEnginesThresholdsAtTheirClamps) {
  const struct {
    std::optional<std::string> idle;
    std::optional<std::string> merge;
    std::int64_t idleMs;
    std::int64_t mergeMs;
  } cases[] = {
      {std::nullopt, std::nullopt, 300'000, 20'000},
      {"0", "0", 300'000, 20'000},
      {"45", "5", 1'800'000, 5'000},
      {"1", "1", 60'000, 5'000},
      {"12", "40", 720'000, 40'000},
      {"x", "-3", 300'000, 20'000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.idle.value_or("-") + "/" + c.merge.value_or("-"));
    testing::MigratedTestDatabase db;
    MetaStore meta(db.queue());
    if (c.idle) meta.write(MetaKey::idleMinutes, *c.idle);
    if (c.merge) meta.write(MetaKey::mergeSeconds, *c.merge);
    const CaptureThresholds thresholds = readCaptureThresholds(db.queue());
    EXPECT_EQ(thresholds.idleMs(), c.idleMs);
    EXPECT_EQ(thresholds.mergeMs(), c.mergeMs);
  }
  // A failed read gives the defaults.
  testing::MigratedTestDatabase db;
  MetaStore(db.queue()).write(MetaKey::idleMinutes, std::string("12"));
  db.queue().failStatementAfter(1, SQLITE_IOERR);
  EXPECT_EQ(readCaptureThresholds(db.queue()), CaptureThresholds{});
  db.queue().clearInjectedFailure();
}

}  // namespace
}  // namespace orlune
