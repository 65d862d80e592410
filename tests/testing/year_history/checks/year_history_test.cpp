#include "testing/year_history/year_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "base/calendar.h"
#include "database/days/day_key.h"
#include "database/integrity_check.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/sql/row.h"
#include "model/streams/anchor_chains.h"
#include "model/streams/linker_inputs.h"
#include "model/streams/pin.h"
#include "testing/database/migrated_test_database.h"

namespace orlune::testing {
namespace {

std::unique_ptr<DatabaseQueue> openYearCopy(const YearHistoryCopy& copy) {
  return DatabaseQueue::open(copy.path());
}

std::int64_t countOf(DatabaseQueue& queue, std::string_view sql) {
  return queue.read([&](Connection& c) { return c.queryInt64(sql).value_or(-1); });
}

TEST(YearHistory, FullYearPlanHasTheAskedShapeWithBothClockChanges) {
  const YearHistoryShape shape;
  const YearHistorySummary s = yearHistorySummary(shape);
  EXPECT_EQ(s.zone, "Europe/Berlin");
  EXPECT_EQ(s.days.size(), 250u);
  EXPECT_EQ(s.blocks, 300'000);
  EXPECT_EQ(s.peakDayBlocks, 3'000);
  EXPECT_EQ(s.things, 40'000);
  EXPECT_EQ(s.pages, 25'000);
  EXPECT_EQ(s.documents, 8'000);
  EXPECT_EQ(s.repositories, 3'000);
  EXPECT_EQ(s.anchoredThings, 6'000);
  EXPECT_EQ(s.qualifiedAnchors, 400);
  EXPECT_EQ(s.copyEdges, 20'000);
  EXPECT_EQ(s.pins, 300);
  EXPECT_EQ(s.meetingSpans, 1'500);
  EXPECT_EQ(s.events, 8'000);
  EXPECT_EQ(s.firstDay, s.days.front());
  EXPECT_EQ(s.lastDay, s.days.back());
  EXPECT_TRUE(std::is_sorted(s.days.begin(), s.days.end()));
  for (const char* change : {"2025-03-30", "2025-10-26"}) {
    EXPECT_NE(std::find(s.days.begin(), s.days.end(), change), s.days.end()) << change;
  }
  const YearHistorySummary small = yearHistorySummary(YearHistoryShape::small());
  EXPECT_NE(std::find(small.days.begin(), small.days.end(), "2025-03-30"), small.days.end());
  EXPECT_EQ(small.blocks, 6'000);
}

TEST(YearHistory, SameSeedWritesTheSameContentsAndAnotherSeedDoesNot) {
  const YearHistoryShape shape = YearHistoryShape::small();
  YearHistoryShape other = shape;
  other.seed += 1;
  MigratedTestDatabase first, second, third;
  first.queue().write([&](Connection& c) { writeYearHistory(c, shape); });
  second.queue().write([&](Connection& c) { writeYearHistory(c, shape); });
  third.queue().write([&](Connection& c) { writeYearHistory(c, other); });
  for (auto* db : {&first, &second, &third}) {
    db->queue().writeWithoutTransaction([](Connection& c) { c.execute("PRAGMA wal_checkpoint(TRUNCATE)"); });
  }
  const std::string digest = yearHistoryContentDigest(first.path());
  EXPECT_EQ(digest, yearHistoryContentDigest(second.path()));
  EXPECT_NE(digest, yearHistoryContentDigest(third.path()));
  // The cached fixture holds the same generated rows as a fresh build.
  YearHistoryCopy copy(shape);
  EXPECT_EQ(countOf(first.queue(), "SELECT COUNT(*) FROM blocks"), copy.summary().blocks);
}

TEST(YearHistory, SmallShapeHoldsTheCountsItReports) {
  YearHistoryCopy copy(YearHistoryShape::small());
  const YearHistorySummary& s = copy.summary();
  auto queue = openYearCopy(copy);
  EXPECT_EQ(countOf(*queue, "SELECT COUNT(*) FROM blocks"), s.blocks);
  EXPECT_EQ(countOf(*queue, "SELECT COUNT(*) FROM things"), s.things);
  EXPECT_EQ(countOf(*queue, "SELECT COUNT(*) FROM things WHERE kind = 'web_page'"), s.pages);
  EXPECT_EQ(countOf(*queue, "SELECT COUNT(*) FROM things WHERE kind = 'document'"), s.documents);
  EXPECT_EQ(countOf(*queue, "SELECT COUNT(*) FROM things WHERE kind = 'repository'"), s.repositories);
  EXPECT_EQ(countOf(*queue, "SELECT COUNT(*) FROM things WHERE anchors IS NOT NULL"), s.anchoredThings);
  EXPECT_EQ(countOf(*queue, "SELECT COUNT(DISTINCT anchors) FROM things WHERE anchors IS NOT NULL"),
            s.anchors);
  EXPECT_EQ(countOf(*queue, "SELECT COUNT(*) FROM copy_edges"), s.copyEdges);
  EXPECT_EQ(countOf(*queue, "SELECT COUNT(*) FROM pins"), s.pins);
  EXPECT_EQ(countOf(*queue, "SELECT COUNT(*) FROM pins WHERE kind = 'merge'"), s.mergePins);
  EXPECT_EQ(countOf(*queue, "SELECT COUNT(*) FROM meeting_spans"), s.meetingSpans);
  EXPECT_EQ(countOf(*queue, "SELECT COUNT(*) FROM events"), s.events);
  EXPECT_EQ(countOf(*queue, "SELECT COUNT(*) FROM day_rollups"), static_cast<std::int64_t>(s.days.size()));
  EXPECT_EQ(countOf(*queue, "SELECT COUNT(DISTINCT day) FROM blocks"),
            static_cast<std::int64_t>(s.days.size()));
  // Every block is about a thing; most things were worked on.
  EXPECT_EQ(countOf(*queue, "SELECT COUNT(*) FROM blocks WHERE thing_id IS NULL"), 0);
  const auto usedThings = countOf(*queue, "SELECT COUNT(DISTINCT thing_id) FROM blocks");
  EXPECT_GT(usedThings, s.things / 2);
  // Switching: many apps and sites, and the app changes often.
  EXPECT_GE(countOf(*queue, "SELECT COUNT(DISTINCT bundle_id) FROM blocks"), 8);
  EXPECT_GE(countOf(*queue, "SELECT COUNT(DISTINCT site_domain) FROM blocks"), 30);
  const auto switches = countOf(*queue, "SELECT SUM(context_switches) FROM day_rollups");
  EXPECT_GT(switches, s.blocks / 4);
  EXPECT_LT(switches, s.blocks);
  // Every meeting span belongs to an event of its time and day.
  EXPECT_EQ(countOf(*queue,
                    "SELECT COUNT(*) FROM meeting_spans m JOIN events e ON e.id = m.event_id "
                    "AND e.start_ts = m.start_ts AND e.end_ts = m.end_ts AND e.day = m.day"),
            s.meetingSpans);
  // Both ends of every copy edge name a thing.
  EXPECT_EQ(countOf(*queue,
                    "SELECT COUNT(*) FROM copy_edges ce JOIN things a ON a.identity_key = ce.from_key "
                    "JOIN things b ON b.identity_key = ce.to_key WHERE a.id != b.id"),
            s.copyEdges);
}

TEST(YearHistory, DaysAreLocalDaysAndThePeakDayHasThePeak) {
  YearHistoryCopy copy(YearHistoryShape::small());
  const YearHistorySummary& s = copy.summary();
  auto queue = openYearCopy(copy);
  const Calendar calendar = yearHistoryCalendar();
  std::map<std::string, std::int64_t> blocksByDay;
  std::int64_t mismatched = 0, overlapping = 0, previousEnd = 0;
  queue->read([&](Connection& c) {
    c.forEach("SELECT start_ts, end_ts, day FROM blocks ORDER BY start_ts", {}, [&](const Row& row) {
      const auto start = row.int64("start_ts");
      if (dayKey(start, calendar) != row.text("day")) ++mismatched;
      if (start < previousEnd) ++overlapping;
      previousEnd = row.int64("end_ts");
      ++blocksByDay[row.text("day")];
    });
  });
  EXPECT_EQ(mismatched, 0);
  EXPECT_EQ(overlapping, 0);
  ASSERT_EQ(blocksByDay.size(), s.days.size());
  const auto peak = std::max_element(blocksByDay.begin(), blocksByDay.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  EXPECT_EQ(peak->first, s.peakDay);
  EXPECT_EQ(peak->second, s.peakDayBlocks);
  for (const auto& [day, count] : blocksByDay) {
    if (day != s.peakDay) {
      EXPECT_LT(count, s.peakDayBlocks) << day;
    }
  }
  // The spring change day is a 23-hour day with work on it.
  EXPECT_EQ(blocksByDay.count("2025-03-30"), 1u);
  const auto springStart = dayStartMs("2025-03-30", calendar);
  const auto nextStart = dayStartMs("2025-03-31", calendar);
  ASSERT_TRUE(springStart && nextStart);
  EXPECT_EQ(*nextStart - *springStart, 23 * 3'600'000LL);
}

TEST(YearHistory, ForeignKeysAndTheIntegrityCheckPass) {
  YearHistoryCopy copy(YearHistoryShape::small());
  EXPECT_EQ(quickCheckDatabaseFile(copy.path()).verdict, IntegrityVerdict::sound);
  auto queue = openYearCopy(copy);
  EXPECT_FALSE(
      queue->read([](Connection& c) { return c.queryExists("SELECT 1 FROM pragma_foreign_key_check"); }));
  EXPECT_EQ(
      countOf(*queue,
              "SELECT COUNT(*) FROM blocks b LEFT JOIN things t ON t.id = b.thing_id WHERE t.id IS NULL"),
      0);
  EXPECT_EQ(countOf(*queue, "SELECT COUNT(*) FROM blocks WHERE end_ts <= start_ts"), 0);
}

TEST(YearHistory, TheLinkerInputsFindTheQualifiedAnchors) {
  YearHistoryCopy copy(YearHistoryShape::small());
  const YearHistorySummary& s = copy.summary();
  auto queue = openYearCopy(copy);
  queue->read([&](Connection& c) {
    const auto things = linker::loadAnchoredThings(c);
    EXPECT_EQ(static_cast<std::int64_t>(things.size()), s.anchoredThings);
    const auto index = linker::loadBlockIndex(c);
    EXPECT_EQ(static_cast<std::int64_t>(index.allSpans.size()), s.blocks);
    EXPECT_EQ(static_cast<std::int64_t>(linker::loadCopyEdges(c).size()), s.copyEdges);
    const auto pairs = Pin::topologyPairs(c);
    EXPECT_EQ(static_cast<std::int64_t>(pairs.merges.size()), s.mergePins);
    std::set<std::string> anchorSet;
    for (const auto& thing : things) anchorSet.insert(thing.anchors.begin(), thing.anchors.end());
    EXPECT_EQ(static_cast<std::int64_t>(anchorSet.size()), s.anchors);
    const auto chains = linker::anchorChains(anchorSet, pairs.merges, pairs.splits);
    const auto qualified = linker::qualifyAnchors(things, chains, index.daysByThing, index.trackedMsByThing);
    EXPECT_EQ(static_cast<std::int64_t>(qualified.size()), s.qualifiedAnchors);
  });
}

}  // namespace
}  // namespace orlune::testing
