#include "model/planning/craft_focus_history.h"

#include <gtest/gtest.h>

#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "model/day/day_block_reads.h"
#include "model/day/focus_bucket.h"
#include "model/day/focus_run.h"
#include "model/planning/craft_queries.h"
#include "testing/year_history/year_history.h"

namespace orlune {
namespace {

// The history as the day model reads it: each finalized day's blocks, its
// runs and its meetings, one day at a time.
CraftFocusHistory focusHistoryDayByDay(Connection& db, const std::vector<std::string>& days,
                                       const Calendar& calendar) {
  CraftFocusHistory out;
  for (const std::string& day : days) {
    std::vector<std::int64_t> meetings;
    db.forEach("SELECT start_ts FROM meeting_spans WHERE day = ? ORDER BY start_ts", sqlArguments(day),
               [&](const Row& row) { meetings.push_back(row.int64("start_ts")); });
    const std::string weekStart = *CraftQueries::weekStartOfDay(day);
    for (const FocusRun& run : FocusRun::runs(DayBlockReads::fetchDay(db, day))) {
      out.add(CraftFocusOutcome{day, weekStart, run.start, run.end, run.ms, true, true, meetings});
      out.add(CraftEvidenceSample{weekStart, calendar.components(run.start).weekday,
                                  std::string(FocusBucket::forTimestamp(run.start, calendar)), run.ms,
                                  run.workTypeDurations});
    }
  }
  return out;
}

TEST(CraftFocusHistoryTest, SameRunsAsTheDayModelOnARecordedHistory) {
  testing::YearHistoryCopy copy(testing::YearHistoryShape::small());
  auto queue = DatabaseQueue::open(copy.path());
  const Calendar calendar = testing::yearHistoryCalendar();
  const auto& days = copy.summary().days;
  ASSERT_GE(days.size(), 4u);
  // Every day but the second final; the last one lies in the target week.
  std::vector<std::string> finalized;
  queue->write([&](Connection& c) {
    for (std::size_t i = 0; i < days.size(); ++i) {
      const bool final = i != 1;
      c.runWith(
          "INSERT INTO day_summaries (day, tense, source, segments, signature, updated_at) "
          "VALUES (?, 'past', 'test', '[]', ?, 0)",
          days[i], final ? "final" : "provisional");
      if (final && i + 1 < days.size()) finalized.push_back(days[i]);
    }
  });
  const auto [read, expected] = queue->read([&](Connection& c) {
    return std::make_pair(CraftFocusHistory::read(c, days.back(), calendar),
                          focusHistoryDayByDay(c, finalized, calendar));
  });
  EXPECT_GT(read.compactOutcomes().size(), 1000u);
  EXPECT_EQ(read.compactOutcomes().size(), expected.compactOutcomes().size());
  EXPECT_TRUE(read == expected);
  EXPECT_TRUE(read.outcomes() == expected.outcomes());
  EXPECT_TRUE(read.samples() == expected.samples());
}

}  // namespace
}  // namespace orlune
