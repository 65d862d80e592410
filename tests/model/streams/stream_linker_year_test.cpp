#include <gtest/gtest.h>

#include "base/calendar.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "model/streams/stream_linker.h"
#include "testing/streams/stream_model_wiring.h"
#include "testing/year_history/year_history.h"

namespace orlune {
namespace {

// A relink of a few days of a heavy user's history, through the real day
// rollups and task groups.
TEST(StreamLinkerYearTest, RelinkOfRecordedDaysThenNothingNew) {
  testing::YearHistoryCopy year(testing::YearHistoryShape::small());
  auto queue = DatabaseQueue::open(year.path());
  const auto calendar = testing::yearHistoryCalendar();
  const std::int64_t now = static_cast<std::int64_t>(
      calendar.dayInterval(calendar.instantOf(2030, 1, 1)).start);  // after the history
  testing::StreamModelWiring wiring(*queue, calendar, [now] { return now; });

  ASSERT_TRUE(wiring.linker.relinkIfInputsChanged());
  const auto count = [&](const char* sql) {
    return queue->read([&](Connection& c) { return *c.queryInt64(sql); });
  };
  const std::int64_t streams = count("SELECT COUNT(*) FROM streams");
  EXPECT_GT(streams, 0);
  EXPECT_LE(streams, year.summary().qualifiedAnchors);
  EXPECT_EQ(count("SELECT COUNT(*) FROM streams WHERE name = '' OR name_rung IS NULL OR name_rung NOT IN "
                  "('anchor', 'token', 'composite')"),
            0);
  EXPECT_GT(count("SELECT COUNT(*) FROM stream_membership"), streams);
  EXPECT_GT(count("SELECT COUNT(*) FROM stream_membership_evidence"), 0);
  // The rollups of the linked days now credit time to streams.
  EXPECT_GT(count("SELECT COUNT(*) FROM day_rollups WHERE top_streams IS NOT NULL AND top_streams != '[]'"),
            0);
  EXPECT_GT(count("SELECT COUNT(*) FROM stream_profile"), 0);
  EXPECT_GT(count("SELECT COUNT(*) FROM task_group_membership"), 0);

  // Nothing new: the change test passes and the file is left as it was.
  queue.reset();
  const auto digest = testing::yearHistoryContentDigest(year.path());
  queue = DatabaseQueue::open(year.path());
  testing::StreamModelWiring again(*queue, calendar, [now] { return now; });
  EXPECT_FALSE(again.linker.relinkIfInputsChanged());
  queue.reset();
  EXPECT_EQ(testing::yearHistoryContentDigest(year.path()), digest);
}

}  // namespace
}  // namespace orlune
