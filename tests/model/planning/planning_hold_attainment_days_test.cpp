#include "model/planning/planning_hold_attainment_days.h"

#include <gtest/gtest.h>

#include "craft_test_database.h"
#include "database/sql/connection.h"
#include "hold_attainment_fixtures.h"

namespace orlune {
namespace {

using namespace attainment_testing;

constexpr std::int64_t kHoldDaysNow = 1'736'400'000'000;  // after both days

TEST(PlanningHoldAttainmentDaysTest, MeasuresOnlyTheDaysThatHaveBlocks) {
  testing::CraftTestDatabase db;
  db.queue().write([](Connection& c) {
    for (const auto& [id, day, offset] : {std::tuple{1, kAttainDay, 0}, std::tuple{2, "2025-01-08", 24}}) {
      c.runWith(
          "INSERT INTO events (id, event_key, calendar_id, source_id, title, anchors, start_ts, end_ts, day, "
          "attendee_count, availability, self_organized, updated_at) "
          "VALUES (?, ?, 'cal', 'src', 'Deep work', '[]', ?, ?, ?, 3, 'free', 0, 0)",
          id, "key-" + std::to_string(id), attainAt(9 + offset), attainAt(10 + offset), std::string(day));
    }
    c.runWith(
        "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) "
        "VALUES (?, ?, 'Editor', 'com.editor', 'Development', 'other', ?)",
        attainAt(9), attainAt(9.5), std::string(kAttainDay));
  });
  PlanningHoldAttainmentDays holds(PlanningHoldAttainmentDays::DaysWithoutBlocks::skip);
  db.queue().write([&](Connection& c) { holds.updateDays({kAttainDay, "2025-01-08"}, kHoldDaysNow, c); });
  EXPECT_EQ(db.text("SELECT group_concat(event_id || ':' || active_ms) FROM hold_attainment"), "1:1800000");
}

}  // namespace
}  // namespace orlune
