#include <gtest/gtest.h>

#include "database/queries/day_queries.h"
#include "database/queries/site_queries.h"
#include "database/records/block_row.h"
#include "database/sql/connection.h"
#include "database/sql/row.h"
#include "database/sql/sql_error.h"
#include "database/writes/test_database.h"
#include "testing/database/sqlite_steps.h"

namespace orlune::testing {
namespace {

void addSite(Connection& c, const char* domain, std::optional<std::string> category, const char* source,
             int resolved = 1) {
  c.runWith(
      "INSERT INTO site_identity (domain, name, category, category_source, category_resolved, updated_at) "
      "VALUES (?, NULL, ?, ?, ?, 0)",
      domain, category, source, resolved);
}

void addMetadata(Connection& c, const char* domain, std::int64_t fetchedAt, int attempts) {
  c.runWith(
      "INSERT INTO site_metadata (domain, title, description, keywords, og_type, og_site_name, "
      "application_name, "
      "structured_data_types, fetch_succeeded, fetched_at, fetch_attempts) "
      "VALUES (?, 'T', '', '', '', '', '', '[]', 1, ?, ?)",
      domain, fetchedAt, attempts);
}

std::vector<std::string> domains(const std::vector<SiteMetadata>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.domain);
  return out;
}

TEST(SiteQueriesTest, MetadataWorkLists) {
  TestDatabase db;
  db.queue().write([](Connection& c) {
    addSite(c, "empty.example", "", "seo-error");
    addSite(c, "fallback.example", "Shopping", "seo-fallback");
    addSite(c, "null.example", std::nullopt, "seo");
    addSite(c, "categorised.example", "News", "seo");               // has a category
    addSite(c, "builtin.example", std::nullopt, "builtin");         // other source
    addSite(c, "unresolved.example", std::nullopt, "seo", 0);       // not resolved
    addSite(c, "tried.example", std::nullopt, "seo-unknown");       // two attempts
    addSite(c, "late.example", std::nullopt, "seo-structured");     // fetched after the instant
    addSite(c, "missing.example", std::nullopt, "seo-structured");  // no metadata row
    addSite(c, "missing-fallback.example", std::nullopt, "seo-fallback");
    for (const char* d : {"empty.example", "fallback.example", "null.example", "categorised.example",
                          "builtin.example", "unresolved.example"}) {
      addMetadata(c, d, 100, 1);
    }
    addMetadata(c, "tried.example", 100, 2);
    addMetadata(c, "late.example", 101, 1);
  });
  EXPECT_EQ(domains(siteMetadataDueForRetry(db.queue(), 100)),
            (std::vector<std::string>{"empty.example", "fallback.example", "null.example"}));
  auto categorised = metadataCategorizedSites(db.queue());
  std::vector<std::string> seen;
  for (const auto& [meta, current] : categorised) seen.push_back(meta.domain + "=" + current.value_or("-"));
  EXPECT_EQ(seen, (std::vector<std::string>{"categorised.example=News",
                                            "empty.example=", "fallback.example=Shopping", "late.example=-",
                                            "null.example=-", "tried.example=-"}));
  db.queue().read([](Connection& c) {
    std::vector<std::string> missing;
    for (const auto& s : SiteIdentityQueries::fetchMissingSiteMetadata(c)) missing.push_back(s.domain);
    EXPECT_EQ(missing, (std::vector<std::string>{"missing.example"}));
    EXPECT_EQ(SiteIdentityQueries::fetchResolved(c).size(), 9u);
    EXPECT_EQ(SiteIdentityQueries::fetchForDomain(c, "fallback.example")->category, "Shopping");
    EXPECT_EQ(SiteIdentityQueries::fetchForDomain(c, "nowhere.example"), std::nullopt);
  });
}

TEST(SiteQueriesTest, PageMetadataLists) {
  TestDatabase db;
  db.execute(
      "INSERT INTO page_metadata (domain, path, title, description, keywords, og_type, og_site_name, "
      "application_name, structured_data_types, fetch_succeeded, category, category_source, fetched_at) "
      "VALUES "
      "('a.example', '/x', 'X', '', '', '', '', '', '[]', 1, 'News', 'seo', 1),"
      "('a.example', '/y', 'Y', '', '', '', '', '', '[]', 1, NULL, NULL, 1),"
      "('b.example', '/z', 'Z', '', '', '', '', '', '[]', 0, NULL, NULL, 1)");
  db.queue().read([](Connection& c) {
    EXPECT_EQ(PageMetadataQueries::fetchForPage(c, "a.example", "/y")->title, "Y");
    EXPECT_EQ(PageMetadataQueries::fetchForPage(c, "a.example", "/z"), std::nullopt);
    ASSERT_EQ(PageMetadataQueries::fetchCategorized(c).size(), 1u);
    EXPECT_EQ(PageMetadataQueries::fetchCategorized(c)[0].path, "/x");
    ASSERT_EQ(PageMetadataQueries::fetchUncategorized(c).size(), 1u);
    EXPECT_EQ(PageMetadataQueries::fetchUncategorized(c)[0].path, "/y");
  });
}

void addBlock(Connection& c, const char* day, std::int64_t start, std::int64_t end,
              std::optional<std::string> site = std::nullopt) {
  c.runWith(
      "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, site_domain) "
      "VALUES (?, ?, 'Browser', 'b', 'Work', 'app', ?, ?)",
      start, end, day, site);
}

void addRollup(Connection& c, const char* day, std::int64_t total) {
  c.runWith(
      "INSERT INTO day_rollups (day, total_active_ms, deep_work_ms, deep_buckets, focus_run_count, "
      "context_switches, switch_hourly, meeting_count, meeting_ms, mix_meetings_ms, mix_messaging_ms, "
      "mix_output_ms, mix_intake_ms, break_count, break_ms, finalized_ts) "
      "VALUES (?, ?, 0, '[]', 0, 0, '[]', 0, 0, 0, 0, 0, 0, 0, 0, 0)",
      day, total);
}

void addSummary(Connection& c, const char* day, const char* signature) {
  c.runWith(
      "INSERT INTO day_summaries (day, tense, source, segments, signature, updated_at) "
      "VALUES (?, 'past', 'template', '[]', ?, 0)",
      day, signature);
}

TEST(DayQueriesTest, PendingSummaryDays) {
  TestDatabase db;
  db.queue().write([](Connection& c) {
    // Settled: final summary, rollup total equal to the recorded time. The
    // writer of the rollup must store exactly this sum for a day to settle.
    addBlock(c, "2024-06-01", 0, 1'000);
    addBlock(c, "2024-06-01", 2'000, 2'500);
    addRollup(c, "2024-06-01", 1'500);
    addSummary(c, "2024-06-01", "final");
    // Settled too: a block stored inverted counts as 0.
    addBlock(c, "2024-06-02", 0, 1'000);
    c.execute("DROP TRIGGER blocks_nonnegative_duration_insert");
    c.execute("PRAGMA ignore_check_constraints = ON");
    addBlock(c, "2024-06-02", 5'000, 4'000);
    c.execute("PRAGMA ignore_check_constraints = OFF");
    addRollup(c, "2024-06-02", 1'000);
    addSummary(c, "2024-06-02", "final");
    // Pending: summary not final / no rollup / other total.
    addBlock(c, "2024-06-03", 0, 1'000);
    addRollup(c, "2024-06-03", 1'000);
    addSummary(c, "2024-06-03", "live");
    addBlock(c, "2024-06-04", 0, 1'000);
    addSummary(c, "2024-06-04", "final");
    addBlock(c, "2024-06-05", 0, 1'000);
    addRollup(c, "2024-06-05", 999);
    addSummary(c, "2024-06-05", "final");
    // The given day and later are never returned.
    addBlock(c, "2024-06-06", 0, 1'000);
    addBlock(c, "2024-06-07", 0, 1'000);
  });
  db.queue().read([](Connection& c) {
    EXPECT_EQ(pendingSummaryDays(c, "2024-06-06"),
              (std::vector<std::string>{"2024-06-03", "2024-06-04", "2024-06-05"}));
    EXPECT_EQ(recordedDayCount(c, "2024-06-06"), 5);
    EXPECT_EQ(recordedDayCount(c, "2024-01-01"), 0);
    EXPECT_EQ(latestRecordedDay(c), "2024-06-07");
  });
  db.execute("DELETE FROM blocks");
  db.queue().read([](Connection& c) { EXPECT_EQ(latestRecordedDay(c), std::nullopt); });
}

TEST(DayQueriesTest, DayRowsAndOverlaps) {
  TestDatabase db;
  db.queue().write([](Connection& c) {
    c.execute(
        "INSERT INTO day_events (day, kind, start_ts, end_ts, cause) VALUES "
        "('2024-06-10', 'unobserved', 30, 40, 'sleep'), ('2024-06-10', 'logout', 90, 90, NULL),"
        "('2024-06-10', 'break', 10, 20, NULL), ('2024-06-10', 'degraded', 50, 60, NULL),"
        "('2024-06-11', 'login', 5, 5, NULL);"
        "INSERT INTO meeting_spans (source, start_ts, end_ts, day) VALUES ('zoom', 100, 200, '2024-06-10');"
        "INSERT INTO site_identity (domain, name, updated_at) VALUES ('docs.example', 'Docs', 0);");
    addBlock(c, "2024-06-10", 50, 60, "docs.example");
    addBlock(c, "2024-06-10", 10, 30);
    addBlock(c, "2024-06-10", 10, 20);
    addSummary(c, "2024-06-10", "final");
  });
  db.queue().read([](Connection& c) {
    EXPECT_FALSE(DayEventQueries::hasLogin(c, "2024-06-10"));
    EXPECT_TRUE(DayEventQueries::hasLogin(c, "2024-06-11"));
    auto events = DayEventQueries::fetchDay(c, "2024-06-10");
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, DayEvent::Kind::break_);
    EXPECT_EQ(events[1].cause, UnobservedCause::sleep);
    EXPECT_EQ(events[3].kind, DayEvent::Kind::logout);

    auto blocks = BlockQueries::fetchDay(c, "2024-06-10");
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].end, 20);
    EXPECT_EQ(blocks[1].end, 30);
    EXPECT_EQ(blocks[2].appName, "Docs");
    EXPECT_EQ(blocks[2].durationMs, 10);

    EXPECT_EQ(DaySummaryQueries::fetchDay(c, "2024-06-10")->signature, "final");
    EXPECT_EQ(DaySummaryQueries::fetchDay(c, "2024-06-11"), std::nullopt);

    // (range end, range start); touching at either end is no overlap.
    EXPECT_FALSE(meetingSpanOverlaps(c, 300, 200));
    EXPECT_FALSE(meetingSpanOverlaps(c, 100, 0));
    EXPECT_TRUE(meetingSpanOverlaps(c, 101, 0));
    EXPECT_TRUE(meetingSpanOverlaps(c, 300, 199));
  });
}

// Whether a meeting span overlaps a range, against the spans one by one,
// and the work of asking at the end of a long history: SQLite's steps with
// 2,000 earlier spans are those with 20.
TEST(DayQueriesTest, MeetingSpanOverlapReadsOnlyTheSpansNearTheRange) {
  constexpr std::int64_t kHour = 3'600'000;
  const auto historyOf = [&](int earlier, TestDatabase& db) {
    db.queue().write([&](Connection& c) {
      for (int i = 0; i < earlier; ++i) {
        c.runWith("INSERT INTO meeting_spans (source, start_ts, end_ts, day) VALUES ('zoom', ?, ?, 'd')",
                  i * 10 * kHour, i * 10 * kHour + kHour);
      }
      // After them a 100-hour span, then a one-minute one: a range inside the
      // long span overlaps it though later spans start nearer the range.
      c.runWith("INSERT INTO meeting_spans (source, start_ts, end_ts, day) VALUES ('zoom', ?, ?, 'd')",
                30'000 * kHour, 30'100 * kHour);
      c.runWith("INSERT INTO meeting_spans (source, start_ts, end_ts, day) VALUES ('zoom', ?, ?, 'd')",
                40'000 * kHour, 40'000 * kHour + 60'000);
    });
  };
  struct Case {
    std::int64_t start;
    std::int64_t end;
  };
  const std::vector<Case> cases = {
      {0, 1},
      {kHour, 2 * kHour},                         // touching the first span's end
      {kHour - 1, kHour},                         // the first span's last moment
      {30'050 * kHour, 30'051 * kHour},           // inside the long span only
      {30'099 * kHour, 40'000 * kHour},           // the long span's end to the last one's start
      {30'100 * kHour, 40'000 * kHour},           // between them
      {40'000 * kHour + 59'999, 40'001 * kHour},  // the last span's last moment
      {40'000 * kHour + 60'000, 40'001 * kHour},  // after every span
      {-kHour, 50'000 * kHour},                   // around all of them
  };
  for (const int earlier : {20, 2'000}) {
    TestDatabase db;
    historyOf(earlier, db);
    db.queue().read([&](Connection& c) {
      std::vector<std::pair<std::int64_t, std::int64_t>> spans;
      c.forEach("SELECT start_ts, end_ts FROM meeting_spans", {},
                [&](const Row& row) { spans.emplace_back(row.int64("start_ts"), row.int64("end_ts")); });
      for (const Case& range : cases) {
        bool expected = false;
        for (const auto& [start, end] : spans)
          expected = expected || (start < range.end && end > range.start);
        EXPECT_EQ(meetingSpanOverlaps(c, range.end, range.start), expected)
            << earlier << " spans, [" << range.start << ", " << range.end << ")";
      }
    });
  }
  const auto stepsAtTheEnd = [&](int earlier) {
    TestDatabase db;
    historyOf(earlier, db);
    long steps = 0;
    db.queue().read([&](Connection& c) {
      countingSqliteSteps(c, steps, [&] {
        (void)meetingSpanOverlaps(c, 40'001 * kHour, 40'000 * kHour + 30'000);
        (void)meetingSpanOverlaps(c, 40'002 * kHour, 40'001 * kHour);
      });
    });
    return steps;
  };
  const long few = stepsAtTheEnd(20);
  EXPECT_LE(stepsAtTheEnd(2'000), few + 20) << "with 20 earlier spans: " << few;
}

struct FetchDayRollBack {};

// The day's blocks exactly as decoding `blocks.*` by column name gives them,
// whatever mix of filled and NULL columns a row holds.
TEST(DayQueriesTest, DayBlocksMatchTheRowsDecodedByName) {
  TestDatabase db;
  db.queue().write([](Connection& c) {
    c.execute(
        "INSERT INTO site_identity (domain, name, updated_at) VALUES ('docs.example', 'Docs', 0), "
        "('bare.example', NULL, 0);"
        "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, window_title, url, app_path, "
        "document_path, "
        "entity, category, activity_type, day, thing_id, site_domain, work_type, typing_seconds, "
        "active_seconds, "
        "media_seconds, video_seconds, ended_pulled, engagement_signal_version, first_typing_offset_ms, "
        "brief_departure_count, brief_departure_duration_ms, terminal_tool, terminal_program) VALUES "
        // every column filled, a named site
        "(100, 400, 'Browser', 'b', 'A long window title past any short-string buffer', "
        "'https://docs.example/x',"
        " '/apps/b', '/home/u/doc.txt', 'entity', 'Work', 'app', '2024-06-10', 7, 'docs.example', 'output',"
        " 5, 60, 1, 2, 1, 1, 20, 2, 300, NULL, 'vim'),"
        // every optional column NULL
        "(100, 200, 'Editor', 'e', NULL, NULL, NULL, NULL, NULL, 'Work', 'app', '2024-06-10', NULL, NULL, "
        "NULL,"
        " 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL),"
        // a site without a name, empty texts, a terminal agent
        "(50, 50, 'Terminal', 't', '', '', '', '', '', 'Other', 'terminal', '2024-06-10', 3, 'bare.example', "
        "'',"
        " 0, 0, 0, 0, 0, 1, NULL, 0, 0, 'claude', ''),"
        "(10, 20, 'Editor', 'e', NULL, NULL, NULL, NULL, NULL, 'Work', 'app', '2024-06-11', NULL, NULL, NULL,"
        " 0, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL),"
        // a named site under a terminal agent, a typing onset past the block's end
        "(30, 90, 'Terminal', 't', 'agent', NULL, NULL, NULL, NULL, 'Work', 'terminal', '2024-06-11', 4, "
        "'docs.example', 'output', 1, 1, 0, 0, 1, 1, 61000, 1, 5, 'codex', 'zsh')");
  });
  const auto byName = [](Connection& c, const char* day) {
    std::vector<Block> blocks;
    c.forEach(
        "SELECT blocks.*, site_identity.name AS orlune_site_name FROM blocks "
        "LEFT JOIN site_identity ON site_identity.domain = blocks.site_domain "
        "WHERE blocks.day = ? ORDER BY blocks.start_ts, blocks.end_ts, blocks.id",
        sqlArguments(day), [&](const Row& row) {
          blocks.push_back(*Block::fromRow(BlockRow::decode(row), row.optionalText("orlune_site_name")));
        });
    return blocks;
  };
  db.queue().read([&](Connection& c) {
    const auto blocks = BlockQueries::fetchDay(c, "2024-06-10");
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[2].appName, "Docs");
    EXPECT_EQ(blocks, byName(c, "2024-06-10"));
    EXPECT_EQ(BlockQueries::fetchDay(c, "2024-06-11"), byName(c, "2024-06-11"));
  });

  // A value of the wrong kind fails as decoding by name fails: naming its column.
  const std::vector<std::pair<const char*, const char*>> faults = {
      {"UPDATE blocks SET window_title = X'3132' WHERE day = '2024-06-11'", "window_title"},
      {"UPDATE blocks SET ended_pulled = 2 WHERE day = '2024-06-11'", "ended_pulled"},
      {"UPDATE blocks SET thing_id = 'seven' WHERE day = '2024-06-11'", "thing_id"},
      {"UPDATE site_identity SET name = X'35' WHERE domain = 'bare.example'", "orlune_site_name"},
      {"UPDATE blocks SET typing_seconds = 'many' WHERE day = '2024-06-11'", "typing_seconds"},
      {"UPDATE blocks SET first_typing_offset_ms = 2.5 WHERE day = '2024-06-11'", "first_typing_offset_ms"},
      {"UPDATE blocks SET terminal_tool = X'37' WHERE day = '2024-06-11'", "terminal_tool"},
  };
  for (const auto& [fault, column] : faults) {
    SCOPED_TRACE(fault);
    const char* day = std::string_view(column) == "orlune_site_name" ? "2024-06-10" : "2024-06-11";
    EXPECT_THROW(db.queue().write([&](Connection& c) {
      c.execute(fault);
      try {
        BlockQueries::fetchDay(c, day);
        ADD_FAILURE() << "no error";
      } catch (const DecodingError& error) {
        EXPECT_EQ(error.column(), column);
      }
      throw FetchDayRollBack{};
    }),
                 FetchDayRollBack);
  }
}

}  // namespace
}  // namespace orlune::testing
