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

// Every day but the last final, so the last one lies in the target week.
std::vector<std::string> finalizeAllButLastDay(DatabaseQueue& queue, const std::vector<std::string>& days) {
  queue.write([&](Connection& c) {
    for (const std::string& day : days) {
      c.runWith(
          "INSERT INTO day_summaries (day, tense, source, segments, signature, updated_at) "
          "VALUES (?, 'past', 'test', '[]', 'final', 0)",
          day);
    }
  });
  return {days.begin(), days.end() - 1};
}

struct CachedRunChange {
  const char* name;
  const char* sql;  // one bound argument: the day changed
};

// Each change alters the runs of a finalized day (or which days are
// finalized) after the cache kept the history; the cached read must see it
// like a fresh one.
TEST(CraftFocusHistoryTest, CachedRunsFollowEveryChangeOfADaysBlocks) {
  testing::YearHistoryCopy copy(testing::YearHistoryShape::small());
  auto queue = DatabaseQueue::open(copy.path());
  const Calendar calendar = testing::yearHistoryCalendar();
  const auto& days = copy.summary().days;
  ASSERT_GE(days.size(), 4u);
  finalizeAllButLastDay(*queue, days);
  const std::string target = days.back();
  const std::string day = days[1];
  const std::string otherDay = days[2];
  const std::vector<CachedRunChange> changes = {
      {"work type",
       "UPDATE blocks SET work_type = CASE WHEN work_type IS NULL THEN 'Coding' ELSE NULL END "
       "WHERE id = (SELECT id FROM blocks WHERE day = ?1 ORDER BY start_ts LIMIT 1 OFFSET 2)"},
      {"application", "UPDATE blocks SET bundle_id = 'com.example.one', site_domain = NULL WHERE day = ?1"},
      {"site", "UPDATE blocks SET site_domain = 'site' || (id % 2) || '.example' WHERE day = ?1"},
      {"end",
       "UPDATE blocks SET end_ts = end_ts + 60000 "
       "WHERE id = (SELECT id FROM blocks WHERE day = ?1 ORDER BY start_ts LIMIT 1 OFFSET 5)"},
      {"deleted",
       "DELETE FROM blocks WHERE id = (SELECT id FROM blocks WHERE day = ?1 ORDER BY start_ts "
       "LIMIT 1 OFFSET 6)"},
      {"inserted",
       "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) "
       "SELECT MAX(end_ts) + 3600000, MAX(end_ts) + 7200000, 'Late', 'com.example.late', 'Other', "
       "'app', ?1 FROM blocks WHERE day = ?1"},
      // Not a block: the day's meetings, which decide whether its runs count.
      {"meeting",
       "INSERT INTO meeting_spans (source, start_ts, end_ts, day) "
       "SELECT 'calendar', MIN(end_ts) + 1000, MIN(end_ts) + 1801000, ?1 FROM blocks WHERE day = ?1"},
      {"day finalized",
       "UPDATE day_summaries SET signature = CASE signature WHEN 'final' THEN 'provisional' ELSE 'final' END "
       "WHERE day = ?1"},
  };
  for (const CachedRunChange& change : changes) {
    SCOPED_TRACE(change.name);
    const auto before = queue->read([&](Connection& c) {
      return CraftFocusHistory::read(c, target, calendar, queue->derivedState<CraftFocusRunCache>());
    });
    queue->write([&](Connection& c) { c.run(change.sql, sqlArguments(day)); });
    const auto [cached, fresh] = queue->read([&](Connection& c) {
      return std::make_pair(
          CraftFocusHistory::read(c, target, calendar, queue->derivedState<CraftFocusRunCache>()),
          CraftFocusHistory::read(c, target, calendar));
    });
    EXPECT_FALSE(before == fresh);
    EXPECT_TRUE(cached == fresh);
  }

  // A block moved to another day changes both days.
  const auto before = queue->read([&](Connection& c) {
    return CraftFocusHistory::read(c, target, calendar, queue->derivedState<CraftFocusRunCache>());
  });
  queue->write([&](Connection& c) {
    c.run(
        "UPDATE blocks SET day = ?2 WHERE id = (SELECT id FROM blocks WHERE day = ?1 ORDER BY start_ts "
        "LIMIT 1 OFFSET 1)",
        sqlArguments(day, otherDay));
  });
  const auto [cached, fresh] = queue->read([&](Connection& c) {
    return std::make_pair(
        CraftFocusHistory::read(c, target, calendar, queue->derivedState<CraftFocusRunCache>()),
        CraftFocusHistory::read(c, target, calendar));
  });
  EXPECT_FALSE(before == fresh);
  EXPECT_TRUE(cached == fresh);
}

TEST(CraftFocusHistoryTest, CachedRunsFollowTheCalendarAndIgnoreRolledBackWrites) {
  testing::YearHistoryCopy copy(testing::YearHistoryShape::small());
  auto queue = DatabaseQueue::open(copy.path());
  const Calendar calendar = testing::yearHistoryCalendar();
  const auto& days = copy.summary().days;
  finalizeAllButLastDay(*queue, days);
  const std::string target = days.back();
  CraftFocusRunCache cache;

  // Another zone moves the runs' weekdays and buckets.
  const Calendar elsewhere = *Calendar::inZone(
      calendar.zoneIdentifier() == "Pacific/Auckland" ? "America/Los_Angeles" : "Pacific/Auckland");
  queue->read([&](Connection& c) { CraftFocusHistory::read(c, target, calendar, cache); });
  EXPECT_TRUE(cache.holdsHistory());
  queue->read([&](Connection& c) {
    EXPECT_TRUE(CraftFocusHistory::read(c, target, elsewhere, cache) ==
                CraftFocusHistory::read(c, target, elsewhere));
  });

  // What a write transaction reads is not kept: after its rollback the
  // cache must not hold the changed runs under the day's new revision.
  cache.clear();
  struct RolledBack {};
  try {
    queue->write([&](Connection& c) {
      c.run("UPDATE blocks SET bundle_id = 'com.example.rolled-back' WHERE day = ?", sqlArguments(days[1]));
      EXPECT_TRUE(CraftFocusHistory::read(c, target, calendar, cache) ==
                  CraftFocusHistory::read(c, target, calendar));
      throw RolledBack{};
    });
  } catch (const RolledBack&) {
  }
  EXPECT_FALSE(cache.holdsHistory());
  queue->write([&](Connection& c) {
    c.run("UPDATE blocks SET bundle_id = 'com.example.committed' WHERE day = ?", sqlArguments(days[1]));
  });
  queue->read([&](Connection& c) {
    EXPECT_TRUE(CraftFocusHistory::read(c, target, calendar, cache) ==
                CraftFocusHistory::read(c, target, calendar));
  });
}

}  // namespace
}  // namespace orlune
