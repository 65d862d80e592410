#include "app/day_recap_figures.h"

#include <gtest/gtest.h>

#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "testing/database/migrated_test_database.h"

namespace orlune::testing {
namespace {

constexpr std::int64_t kRecapMinute = 60'000;
constexpr std::int64_t kRecapMonday = 1'709'510'400'000;  // 2024-03-04 00:00 UTC

void insertRecapBlock(MigratedTestDatabase& db, std::int64_t start, std::int64_t end,
                      const std::string& bundle, const std::string& category) {
  db.queue().write([&](Connection& c) {
    c.runWith(
        "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) "
        "VALUES (?, ?, ?, ?, ?, 'app', '2024-03-04')",
        start, end, bundle, bundle, category);
  });
}

TEST(DayRecapFiguresTest, TheRecapReadsTheDaysRecordedTimeLargestCategoryAndDeepFocus) {
  MigratedTestDatabase db;
  const auto nine = kRecapMonday + 9 * 60 * kRecapMinute;
  insertRecapBlock(db, nine, nine + 30 * kRecapMinute, "com.editor", "Development");  // one deep run
  insertRecapBlock(db, nine + 30 * kRecapMinute, nine + 40 * kRecapMinute, "com.chat", "Communication");
  const auto figures = db.queue().read([](Connection& c) { return dayRecapFigures(c, "2024-03-04"); });
  EXPECT_EQ(figures.totalActiveMs, 40 * kRecapMinute);
  EXPECT_EQ(figures.topCategory, std::optional<std::string>("Development"));
  EXPECT_EQ(figures.focusMs, 30 * kRecapMinute);

  const auto empty = db.queue().read([](Connection& c) { return dayRecapFigures(c, "2024-03-05"); });
  EXPECT_EQ(empty, RecapFigures{});
}

}  // namespace
}  // namespace orlune::testing
