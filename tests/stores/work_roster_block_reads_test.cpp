#include "stores/work_roster_block_reads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "base/calendar.h"
#include "database/days/day_key.h"
#include "database/sql/database_queue.h"
#include "database/sql/sql_error.h"
#include "model/day/day_block_reads.h"
#include "model/streams/stream_ownership.h"
#include "model/streams/stream_roster.h"
#include "model/work/work_global_metrics.h"
#include "model/work/work_period_comparison.h"
#include "stores/work_roster_reads.h"
#include "testing/database/migrated_test_database.h"
#include "testing/streams/stream_model_wiring.h"
#include "testing/year_history/year_history.h"

namespace orlune {
namespace {

constexpr std::int64_t kBlockReadsMarch5 = 1709596800000;  // 2024-03-05T00:00Z
constexpr std::int64_t kBlockReadsHour = 3'600'000;

// The shared read's blocks as the roster read forms them: the values the
// Work pages never read left empty, blocks that start together by end and id.
std::vector<Block> narrowedSharedRead(Connection& c, const std::string& first, const std::string& last,
                                      WorkRosterBlockColumns columns) {
  std::vector<Block> blocks = DayBlockReads::fetchDays(c, first, last);
  for (Block& block : blocks) {
    block.windowTitle.reset();
    block.appPath.reset();
    block.documentPath.reset();
    block.terminalProgram.reset();
    block.engagement.reset();
    if (columns == WorkRosterBlockColumns::mixes) block.url.reset();
  }
  std::stable_sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) {
    return std::tie(a.start, a.end, a.id) < std::tie(b.start, b.end, b.id);
  });
  return blocks;
}

// The engagement columns are not read: the block carries what BlockRow
// judges of a row without them.
std::vector<Block> withoutEngagement(std::vector<Block> blocks) {
  for (Block& block : blocks) block.engagement.reset();
  return blocks;
}

void insertBlockReadsRow(Connection& c, std::int64_t start, std::int64_t end, const std::string& day,
                         const std::string& app, const std::string& site, const std::string& terminal) {
  c.runWith(
      "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, window_title, url, app_path, "
      "document_path, "
      "entity, category, activity_type, day, thing_id, site_domain, work_type, terminal_tool, "
      "terminal_program, "
      "engagement_signal_version, first_typing_offset_ms) "
      "VALUES (?, ?, ?, 'org.app', 'Title', 'https://example.org/a/b', '/Applications/App', '/doc.txt', "
      "'entity', 'Development', 'other', ?, 7, NULLIF(?, ''), 'coding', NULLIF(?, ''), 'zsh', 1, 500)",
      start, end, app, day, site, terminal);
}

// The values of narrow rows, texts spelled out.
using HistoryRowValue = std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                                   std::optional<std::int64_t>, std::vector<std::optional<std::string>>>;
std::vector<HistoryRowValue> historyRowValues(const WorkHistoryRows& rows) {
  std::vector<HistoryRowValue> values;
  const auto text = [&](std::uint32_t id) {
    const auto view = rows.texts().optionalView(id);
    return view ? std::optional<std::string>(std::string(*view)) : std::nullopt;
  };
  for (const WorkHistoryRow& row : rows.rows()) {
    values.emplace_back(
        row.id, row.start, row.end, row.durationMs,
        row.hasThing ? std::optional<std::int64_t>(row.thingID) : std::nullopt,
        std::vector<std::optional<std::string>>{text(row.day), text(row.appName), text(row.sourceAppName),
                                                text(row.bundleID), text(row.siteDomain), text(row.url)});
  }
  return values;
}

// Days out of step with their starts (a zone change), blocks that start
// together, sites with a learned and a built-in name, a terminal agent, rows
// of one day far apart in storage and out of start order: the read gives
// exactly the shared read's blocks of each range, in start order, whichever
// way it reaches the rows.
TEST(WorkRosterBlockReads, FormsTheSharedReadsBlocksOfEachRange) {
  testing::MigratedTestDatabase database;
  database.queue().write([](Connection& c) {
    c.run("INSERT INTO things (id, identity_key, label, kind) VALUES (7, 'file:a', 'a', 'file')");
    c.run("INSERT INTO site_identity (domain, name, updated_at) VALUES ('learned.org', 'Learned', 0)");
    const std::int64_t m5 = kBlockReadsMarch5;
    insertBlockReadsRow(c, m5 + 1 * kBlockReadsHour, m5 + 2 * kBlockReadsHour, "2024-03-05", "Editor", "",
                        "");
    // Filed under the next day, yet starting before the block above.
    insertBlockReadsRow(c, m5 + kBlockReadsHour / 2, m5 + kBlockReadsHour, "2024-03-06", "Editor", "", "");
    insertBlockReadsRow(c, m5 + 3 * kBlockReadsHour, m5 + 5 * kBlockReadsHour, "2024-03-05", "Browser",
                        "learned.org", "");
    insertBlockReadsRow(c, m5 + 3 * kBlockReadsHour, m5 + 4 * kBlockReadsHour, "2024-03-05", "Browser",
                        "github.com", "");
    insertBlockReadsRow(c, m5 + 3 * kBlockReadsHour, m5 + 4 * kBlockReadsHour, "2024-03-05", "Terminal", "",
                        "claude_code");
    // Filed under the day before, starting after every block of the 5th.
    insertBlockReadsRow(c, m5 + 20 * kBlockReadsHour, m5 + 21 * kBlockReadsHour, "2024-03-04", "Editor", "",
                        "");
    insertBlockReadsRow(c, m5 + 30 * kBlockReadsHour, m5 + 31 * kBlockReadsHour, "2024-03-06", "Editor", "",
                        "");
    // The 10th's two blocks far apart in storage, the second starting first,
    // and a gap of deleted ids between them.
    const std::int64_t m10 = m5 + 5 * 24 * kBlockReadsHour;
    insertBlockReadsRow(c, m10 + 2 * kBlockReadsHour, m10 + 3 * kBlockReadsHour, "2024-03-10", "Editor", "",
                        "");
    for (int filler = 0; filler < 20; ++filler) {
      insertBlockReadsRow(c, m10 + 240 * kBlockReadsHour, m10 + 241 * kBlockReadsHour, "2024-03-20", "Editor",
                          "", "");
    }
    c.run("DELETE FROM blocks WHERE day = '2024-03-20'");
    insertBlockReadsRow(c, m10 + 1 * kBlockReadsHour, m10 + 2 * kBlockReadsHour, "2024-03-10", "Editor", "",
                        "");
    insertBlockReadsRow(c, m10 + 25 * kBlockReadsHour, m10 + 26 * kBlockReadsHour, "2024-03-11", "Editor", "",
                        "");
    insertBlockReadsRow(c, m10 + 26 * kBlockReadsHour, m10 + 27 * kBlockReadsHour, "2024-03-11", "Editor", "",
                        "");
  });
  const std::vector<std::pair<std::string, std::string>> ranges = {
      {"2024-03-05", "2024-03-05"}, {"2024-03-06", "2024-03-06"}, {"2024-03-04", "2024-03-04"},
      {"0000-01-01", "2024-03-05"}, {"2024-03-04", "2024-03-06"}, {"2024-03-07", "2024-03-09"},
      {"2024-03-10", "2024-03-10"}, {"2024-03-10", "2024-03-11"}, {"0000-01-01", "2024-03-31"},
  };
  database.queue().read([&](Connection& c) {
    for (const auto& [first, last] : ranges) {
      for (const auto columns : {WorkRosterBlockColumns::items, WorkRosterBlockColumns::mixes}) {
        const auto read = readWorkRosterBlocks(c, first, last, columns);
        EXPECT_EQ(withoutEngagement(read), narrowedSharedRead(c, first, last, columns))
            << first << ".." << last;
        EXPECT_EQ(withoutEngagement(readWorkRosterBlocks(c, first, last, columns, 1)),
                  narrowedSharedRead(c, first, last, columns))
            << first << ".." << last;
      }
      // The narrow rows hold the same values of the same blocks in the same
      // order, also when read in parts on connections of their own.
      const auto whole = historyRowValues(
          WorkHistoryRows::of(readWorkRosterBlocks(c, first, last, WorkRosterBlockColumns::items)));
      EXPECT_EQ(historyRowValues(readWorkRosterHistoryRows(c, first, last)), whole) << first << ".." << last;
      EXPECT_EQ(historyRowValues(readWorkRosterHistoryRows(c, first, last, 1)), whole)
          << first << ".." << last;
      // The comparison windows' blocks, merged the same way when read in parts.
      for (const std::vector<std::string>& wholeDays :
           {std::vector<std::string>(), std::vector<std::string>{last}}) {
        const auto windowBlocks = readWorkRosterWindowBlocks(c, first, last, wholeDays);
        EXPECT_EQ(readWorkRosterWindowBlocks(c, first, last, wholeDays, 1), windowBlocks)
            << first << ".." << last;
        // Begun beside further reads, on a connection of its own (parts of
        // one row) or on this one.
        for (const std::size_t rowsPerPart : {std::size_t{1}, kWorkRosterWindowRowsPerPart}) {
          WorkRosterWindowBlocksRead begun(c, first, last, wholeDays, rowsPerPart);
          EXPECT_EQ(readWorkRosterBlocks(c, first, last, WorkRosterBlockColumns::items).size(),
                    narrowedSharedRead(c, first, last, WorkRosterBlockColumns::items).size());
          EXPECT_EQ(begun.take(), windowBlocks) << first << ".." << last << " in parts of " << rowsPerPart;
        }
      }
    }
    return 0;
  });
  const auto fifth = database.queue().read([](Connection& c) {
    return readWorkRosterBlocks(c, "2024-03-05", "2024-03-05", WorkRosterBlockColumns::items);
  });
  ASSERT_EQ(fifth.size(), 4u);
  EXPECT_EQ(fifth[1].appName, "GitHub");
  EXPECT_EQ(fifth[2].appName, "Claude Code");
  EXPECT_EQ(fifth[3].appName, "Learned");
  EXPECT_EQ(fifth[3].sourceAppName, "Browser");
}

// Hundreds of blocks a day, stored out of start order: read whole, in parts
// of a few hundred rows and in parts of one row, the blocks are exactly the
// shared read's, in start order, and the comparison windows' blocks merge
// the same way whichever parts they are read in.
TEST(WorkRosterBlockReads, ManyBlocksReadInPartsAsWhole) {
  testing::MigratedTestDatabase database;
  database.queue().write([](Connection& c) {
    c.run("INSERT INTO things (id, identity_key, label, kind) VALUES (7, 'file:a', 'a', 'file')");
    const std::vector<std::string> apps = {"Editor", "Browser", "Terminal"};
    for (int day = 0; day < 3; ++day) {
      const std::int64_t dayStart = kBlockReadsMarch5 + day * 24 * kBlockReadsHour;
      const std::string key = "2024-03-0" + std::to_string(5 + day);
      for (int i = 0; i < 700; ++i) {
        // Every seventh block starts before the ones stored ahead of it.
        const std::int64_t start = dayStart + (i % 7 == 6 ? i - 40 : i) * 60'000 + 10'000;
        insertBlockReadsRow(c, start, start + 50'000 + (i % 3) * 1'000, key,
                            apps[static_cast<std::size_t>(i) % apps.size()], i % 5 == 0 ? "github.com" : "",
                            i % 11 == 0 ? "claude_code" : "");
      }
    }
  });
  database.queue().read([&](Connection& c) {
    for (const auto& [first, last] : std::vector<std::pair<std::string, std::string>>{
             {"2024-03-05", "2024-03-05"}, {"2024-03-05", "2024-03-07"}, {"2024-03-06", "2024-03-07"}}) {
      const auto shared = narrowedSharedRead(c, first, last, WorkRosterBlockColumns::items);
      EXPECT_GE(shared.size(), 700u);
      for (const std::size_t rowsPerPart : {std::size_t{1}, std::size_t{300}, kWorkRosterBlockRowsPerPart}) {
        EXPECT_EQ(withoutEngagement(
                      readWorkRosterBlocks(c, first, last, WorkRosterBlockColumns::items, rowsPerPart)),
                  shared)
            << first << ".." << last << " in parts of " << rowsPerPart;
      }
      const std::vector<std::string> wholeDays = {first};
      const auto windowBlocks = readWorkRosterWindowBlocks(c, first, last, wholeDays);
      EXPECT_EQ(readWorkRosterWindowBlocks(c, first, last, wholeDays, 1), windowBlocks)
          << first << ".." << last;
      EXPECT_EQ(readWorkRosterWindowBlocks(c, first, last, wholeDays, 300), windowBlocks)
          << first << ".." << last;
    }
    return 0;
  });
}

void insertWindowRow(Connection& c, std::int64_t start, std::int64_t end, const std::string& day,
                     const std::string& category, const std::string& workType) {
  c.runWith(
      "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, entity, category, activity_type, day, "
      "work_type) VALUES (?, ?, 'Editor', 'org.app', 'entity', ?, 'other', ?, NULLIF(?, ''))",
      start, end, category, day, workType);
}

// When the period ends today, the windows' last days count up to the time
// of day of now: blocks that end by the cut, start at it, cross it, last no
// time at it or come after it. Merged on either side of the cut, in parts
// or whole, the windows compare exactly as their blocks one by one do; and
// fewer blocks are kept.
TEST(WorkRosterBlockReads, WindowsCutAtTheTimeOfDayCompareAsTheirWholeBlocks) {
  const Calendar calendar = Calendar::utc();
  const std::string endDay = "2024-03-28";
  const auto period = StreamRosterPeriod::twoWeeks;
  const auto windows = WorkPeriodComparison::makeWindows(period, endDay, 4);
  ASSERT_EQ(windows.size(), 4u);
  const std::int64_t now = *dayStartMs(endDay, calendar) + 12 * kBlockReadsHour;
  const std::int64_t minute = 60'000;
  testing::MigratedTestDatabase database;
  database.queue().write([&](Connection& c) {
    for (std::size_t w = 0; w < windows.size(); ++w) {
      const std::string& last = windows[w].second;
      const std::int64_t noon = *dayStartMs(last, calendar) + 12 * kBlockReadsHour;
      const std::string other = w % 2 == 0 ? "Communication" : "Design";
      insertWindowRow(c, noon - 120 * minute, noon - 60 * minute, last, "Development", "coding");
      insertWindowRow(c, noon - 30 * minute, noon, last, "Development", "coding");         // ends at the cut
      insertWindowRow(c, noon - 10 * minute, noon + 10 * minute, last, other, "");         // across it
      insertWindowRow(c, noon - 5 * minute, noon + 50 * minute, last, "Development", "");  // across it
      // Of the same kind as the block across the cut, ending before it.
      insertWindowRow(c, noon - 60 * minute, noon - 40 * minute, last, "Development", "");
      insertWindowRow(c, noon, noon + 30 * minute, last, "Development", "coding");  // starts at it
      insertWindowRow(c, noon, noon, last, other, "");                              // no time, at it
      insertWindowRow(c, noon + 60 * minute, noon + 90 * minute, last, other, "writing");
      // The day before, whole.
      const std::string before = *workRosterDayBefore(last);
      insertWindowRow(c, noon - 25 * kBlockReadsHour, noon - 24 * kBlockReadsHour, before, other, "");
      insertWindowRow(c, noon - 23 * kBlockReadsHour, noon - 22 * kBlockReadsHour, before, "Development",
                      "coding");
    }
  });
  WorkGlobalCoverageInput coverage;
  coverage.now = now;
  const StreamOwnershipSnapshot ownership;
  const std::string first = windows.front().first;
  const std::string last = windows.back().second;
  const auto cutOffs = WorkPeriodComparison::windowCutOffs(period, endDay, now, calendar);
  std::vector<std::string> cutDays;
  std::vector<std::optional<std::int64_t>> cutTimes;
  for (std::size_t w = 0; w < windows.size(); ++w) {
    ASSERT_TRUE(cutOffs[w]);
    EXPECT_EQ(*cutOffs[w], *dayStartMs(windows[w].second, calendar) + 12 * kBlockReadsHour);
    cutDays.push_back(windows[w].second);
    cutTimes.push_back(cutOffs[w]);
  }
  database.queue().read([&](Connection& c) {
    const std::vector<Block> whole = DayBlockReads::fetchDays(c, first, last);
    // The period's own mixes name every label of the windows' blocks, so
    // that each window's time per label shows in the rows.
    const auto metrics =
        WorkGlobalMetrics::build(whole, {}, ownership, first, last, std::nullopt, true, calendar);
    EXPECT_EQ(metrics.categoryMix.size(), 3u);
    const auto expected =
        WorkPeriodComparison::build(metrics, period, endDay, whole, {}, ownership, coverage, {}, calendar);
    EXPECT_EQ(expected.windows.size(), 4u);
    for (const auto& window : expected.windows) EXPECT_GT(window.recordedMs, 0) << window.endDay;
    for (const std::size_t rowsPerPart : {std::size_t{1}, kWorkRosterWindowRowsPerPart}) {
      const auto merged = readWorkRosterWindowBlocks(c, first, last, cutDays, rowsPerPart, nullptr, cutTimes);
      EXPECT_LT(merged.size(), whole.size()) << rowsPerPart;
      EXPECT_EQ(
          WorkPeriodComparison::build(metrics, period, endDay, merged, {}, ownership, coverage, {}, calendar),
          expected)
          << "in parts of " << rowsPerPart;
      WorkRosterWindowBlocksRead begun(c, first, last, cutDays, rowsPerPart, nullptr, cutTimes);
      EXPECT_EQ(begun.take(), merged) << "begun, in parts of " << rowsPerPart;
    }
    // Without cuts (the period ended before today) every day merges whole.
    const auto yesterday = now + 24 * kBlockReadsHour;
    const auto uncut = readWorkRosterWindowBlocks(c, first, last, {});
    EXPECT_EQ(
        WorkPeriodComparison::build(metrics, period, endDay, uncut, {}, ownership,
                                    WorkGlobalCoverageInput{{}, std::nullopt, yesterday, {}}, {}, calendar),
        WorkPeriodComparison::build(metrics, period, endDay, whole, {}, ownership,
                                    WorkGlobalCoverageInput{{}, std::nullopt, yesterday, {}}, {}, calendar));
    return 0;
  });
}

// Today's blocks given every value of the shared read: each block of the
// day takes the whole block of its id, whatever order the whole blocks come
// in; blocks of other days and blocks the whole list lacks stay as read.
TEST(WorkRosterBlockReads, CompletesTheDaysBlocksByID) {
  const auto block = [](std::int64_t id, const std::string& day, const std::string& app) {
    Block b;
    b.id = id;
    b.start = id * 1'000;
    b.end = b.start + 500;
    b.durationMs = 500;
    b.day = day;
    b.appName = app;
    return b;
  };
  const auto whole = [&](std::int64_t id) {
    Block b = block(id, "2024-03-05", "Whole");
    b.windowTitle = "Title " + std::to_string(id);
    return b;
  };
  struct Case {
    std::string name;
    std::vector<Block> blocks;
    std::vector<Block> wholeDay;
    std::vector<Block> expected;
    bool asked = true;
  };
  const std::vector<Case> cases = {
      {"in id order",
       {block(1, "2024-03-05", "A"), block(2, "2024-03-05", "B")},
       {whole(1), whole(2)},
       {whole(1), whole(2)}},
      {"whole blocks out of order, one missing, another day between",
       {block(3, "2024-03-05", "A"), block(4, "2024-03-04", "B"), block(5, "2024-03-05", "C"),
        block(9, "2024-03-05", "D")},
       {whole(9), whole(8), whole(3)},
       {whole(3), block(4, "2024-03-04", "B"), block(5, "2024-03-05", "C"), whole(9)}},
      {"no block of the day",
       {block(4, "2024-03-04", "B")},
       {whole(4)},
       {block(4, "2024-03-04", "B")},
       false},
  };
  for (const Case& test : cases) {
    std::vector<Block> blocks = test.blocks;
    bool asked = false;
    completeWorkRosterDayBlocks(blocks, "2024-03-05", [&] {
      asked = true;
      return test.wholeDay;
    });
    EXPECT_EQ(blocks, test.expected) << test.name;
    EXPECT_EQ(asked, test.asked) << test.name;
  }
}

// A row only the full decode reads as it should fails the read as it fails
// the shared read.
TEST(WorkRosterBlockReads, UnusualRowsFailAsTheSharedRead) {
  const std::vector<std::string> spoilers = {
      "UPDATE blocks SET thing_id = 'seven'",
      "UPDATE blocks SET ended_pulled = 2",
      "UPDATE blocks SET site_domain = x'35'",
  };
  for (const std::string& spoiler : spoilers) {
    testing::MigratedTestDatabase database;
    database.queue().write([&](Connection& c) {
      insertBlockReadsRow(c, kBlockReadsMarch5, kBlockReadsMarch5 + kBlockReadsHour, "2024-03-05", "Editor",
                          "", "");
      c.run(spoiler);
    });
    database.queue().read([&](Connection& c) {
      EXPECT_THROW(DayBlockReads::fetchDays(c, "2024-03-05", "2024-03-05"), DecodingError) << spoiler;
      EXPECT_THROW(readWorkRosterBlocks(c, "2024-03-05", "2024-03-05", WorkRosterBlockColumns::items),
                   DecodingError)
          << spoiler;
      EXPECT_THROW(readWorkRosterHistoryRows(c, "2024-03-05", "2024-03-05"), DecodingError) << spoiler;
      EXPECT_FALSE(
          gatherWorkRosterHistory(c, "2024-03-05", "2024-03-05", StreamOwnershipSnapshot(), Calendar::utc()))
          << spoiler;
      EXPECT_THROW(readWorkRosterWindowBlocks(c, "2024-03-05", "2024-03-05", {}), DecodingError) << spoiler;
      return 0;
    });
    // The last of sound rows, in the last of the parts a read is split into.
    testing::MigratedTestDatabase parted;
    parted.queue().write([&](Connection& c) {
      for (int hour = 0; hour < 8; ++hour) {
        insertBlockReadsRow(c, kBlockReadsMarch5 + hour * kBlockReadsHour,
                            kBlockReadsMarch5 + (hour + 1) * kBlockReadsHour, "2024-03-05", "Editor", "", "");
      }
      c.run(spoiler + " WHERE id = (SELECT MAX(id) FROM blocks)");
    });
    parted.queue().read([&](Connection& c) {
      EXPECT_THROW(readWorkRosterHistoryRows(c, "2024-03-05", "2024-03-05", 1), DecodingError) << spoiler;
      EXPECT_FALSE(gatherWorkRosterHistory(c, "2024-03-05", "2024-03-05", StreamOwnershipSnapshot(),
                                           Calendar::utc(), 1))
          << spoiler;
      EXPECT_THROW(readWorkRosterBlocks(c, "2024-03-05", "2024-03-05", WorkRosterBlockColumns::items, 1),
                   DecodingError)
          << spoiler;
      EXPECT_THROW(readWorkRosterWindowBlocks(c, "2024-03-05", "2024-03-05", {}, 1), DecodingError)
          << spoiler;
      WorkRosterWindowBlocksRead begun(c, "2024-03-05", "2024-03-05", {}, 1);
      EXPECT_THROW(begun.take(), DecodingError) << spoiler;
      return 0;
    });
  }
}

// The period and whole-history reads as the roster store ran them through
// the shared day reads, the distinct-thing label query and a count of the
// older blocks.
WorkRosterPeriodRead sharedPathPeriodRead(Connection& c, StreamRosterPeriod period, const std::string& endDay,
                                          std::int64_t now, const Calendar& calendar) {
  WorkRosterPeriodRows rows = readWorkRosterPeriodRows(c, period, endDay, true, now, calendar, nullptr);
  const std::string startDay = workRosterPeriodStartDay(rows);
  rows.blocks = DayBlockReads::fetchDays(c, startDay, endDay);
  const StreamRoster totals(StreamSummary::fetchWithTotals(c, startDay, endDay, *rows.ownership));
  rows.roster.active = totals.active;
  rows.roster.dormant = totals.dormant;
  rows.labels = StreamRoster::thingLabelsInRange(c, startDay, endDay);
  if (period != StreamRosterPeriod::all) {
    c.forEach("SELECT COUNT(*) AS count, MIN(day) AS earliest FROM blocks WHERE day < ?", {startDay},
              [&](const Row& row) {
                rows.olderBlockCount = row.optionalInt64("count").value_or(0);
                rows.earliestOlderDay = row.optionalText("earliest");
              });
  }
  const auto windows = WorkPeriodComparison::makeWindows(period, endDay, 4);
  if (const auto dayBefore = workRosterDayBefore(startDay); !windows.empty() && dayBefore) {
    rows.insights->windowBlocks = DayBlockReads::fetchDays(c, windows.front().first, *dayBefore);
  }
  return buildWorkRosterPeriodRead(rows, calendar);
}

WorkRosterHistory sharedPathHistory(Connection& c, const WorkRosterHistoryKey& key,
                                    const Calendar& calendar) {
  const std::string last = *workRosterDayBefore(key.startDay);
  return WorkRosterHistory::build(DayBlockReads::fetchDays(c, "0000-01-01", last), *key.ownership,
                                  StreamRoster::thingLabelsInRange(c, "0000-01-01", last), key, calendar);
}

// A linked year of a heavy user's history: every period's read (its
// streams' totals summed by the database) and its whole-history read equal
// what the shared reads give, before and after
// older blocks are deleted.
TEST(WorkRosterBlockReads, LinkedYearReadsAsTheSharedReads) {
  testing::YearHistoryCopy year(testing::YearHistoryShape::small());
  auto queue = DatabaseQueue::open(year.path());
  const auto calendar = testing::yearHistoryCalendar();
  const std::string endDay = year.summary().lastDay;
  const std::int64_t now =
      static_cast<std::int64_t>(calendar.dayInterval(calendar.instantOf(2030, 1, 1)).start);
  // The fixture's few busy days, spread back over months, so that every
  // period has older blocks and the comparison windows have blocks too.
  queue->write([&](Connection& c) {
    for (const int share : {2, 4}) {
      c.runWith(
          "UPDATE blocks SET start_ts = start_ts - 3456000000, end_ts = end_ts - 3456000000, "
          "day = date(day, '-40 days') WHERE day IN (SELECT day FROM (SELECT day, ROW_NUMBER() OVER (ORDER "
          "BY "
          "day) AS n, COUNT(*) OVER () AS total FROM block_day_totals) WHERE n <= total / ?)",
          share);
    }
  });
  testing::StreamModelWiring wiring(*queue, calendar, [now] { return now; });
  ASSERT_TRUE(wiring.linker.relinkIfInputsChanged());
  // Judged on the evening of the last day: today's blocks are kept whole.
  const std::int64_t evening = *dayStartMs(endDay, calendar) + 21 * kBlockReadsHour;
  bool gatheredInParts = false;
  const auto compare = [&] {
    for (const auto period : {StreamRosterPeriod::thisWeek, StreamRosterPeriod::twoWeeks,
                              StreamRosterPeriod::threeMonths, StreamRosterPeriod::all}) {
      queue->read([&](Connection& c) {
        const auto read = fetchWorkRosterPeriodRead(c, period, endDay, true, evening, calendar, nullptr);
        EXPECT_FALSE(read.snapshot.facts.empty());
        EXPECT_FALSE(read.snapshot.globalMetrics.todayTimeOfDayBlocks.empty());
        EXPECT_EQ(read, sharedPathPeriodRead(c, period, endDay, evening, calendar))
            << static_cast<int>(period);
        if (read.historyKey) {
          const auto history = readWorkRosterWholeHistory(*read.historyKey, c, calendar);
          EXPECT_EQ(history.daysByStream.empty(), read.historyKey->olderBlockCount == 0);
          EXPECT_EQ(history, sharedPathHistory(c, *read.historyKey, calendar)) << static_cast<int>(period);
          // Gathered in parts of a few hundred rows (where the rows lie
          // together in storage), each on a connection of its own, the
          // things shared out over threads: the same.
          const std::string last = *workRosterDayBefore(read.historyKey->startDay);
          auto parts =
              gatherWorkRosterHistory(c, "0000-01-01", last, *read.historyKey->ownership, calendar, 300);
          EXPECT_TRUE(parts) << static_cast<int>(period);
          if (parts) {
            gatheredInParts = gatheredInParts || parts->size() > 1;
            EXPECT_EQ(WorkRosterHistoryGathering::finish(
                          std::move(*parts), StreamRoster::thingLabelsInRange(c, "0000-01-01", last),
                          *read.historyKey, 1),
                      history)
                << static_cast<int>(period);
          }
        }
        return 0;
      });
    }
  };
  compare();
  queue->write([&](Connection& c) {
    c.run("DELETE FROM blocks WHERE day IN (SELECT day FROM block_day_totals ORDER BY day LIMIT 1)");
  });
  compare();
  EXPECT_TRUE(gatheredInParts);
}

}  // namespace
}  // namespace orlune
