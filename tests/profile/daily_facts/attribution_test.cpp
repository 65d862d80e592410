#include <gtest/gtest.h>

#include "base/logger.h"
#include "base/memory_log_backend.h"
#include "database/sql/connection.h"
#include "database/upkeep/meta_epochs.h"
#include "profile/daily_facts/you_profile_attribution.h"
#include "profile/daily_facts/you_profile_day_fact_row.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

namespace YPA = YouProfileAnalytics;

constexpr std::int64_t kAttrMinute = 60'000;
constexpr std::int64_t kAttrHour = 3'600'000;

YPA::Activity attrActivity(std::int64_t start, std::int64_t end, std::optional<std::string> site,
                           std::optional<std::string> app = std::nullopt,
                           YPA::FlowKind flow = YPA::FlowKind::other) {
  YPA::Activity a;
  a.interval = {start, end};
  a.browserSiteKey = std::move(site);
  a.appKey = std::move(app);
  a.flowKind = flow;
  return a;
}

std::string scheduleRecord(std::int64_t revision) {
  return R"({"schema_version":1,"semantic_revision":)" + std::to_string(revision) +
         R"(,"weekdays":[{"weekday":1,"startMinute":540,"endMinute":1020}]})";
}

YouProfileDayFactRow currentRow(std::string day, std::optional<std::int64_t> revision = 0) {
  YouProfileDayFactRow row;
  row.day = std::move(day);
  row.finalizedTs = 1;
  row.scheduleRevision = revision;
  row.coverageState = "unavailable";
  return row;
}

class YouProfileAttributionTest : public ::testing::Test {
 protected:
  testing::MigratedTestDatabase db;
  std::shared_ptr<MemoryLogBackend> logs = std::make_shared<MemoryLogBackend>();
  Logger logger{logs, LogLevel::Debug};

  std::int64_t epoch() {
    return db.count("SELECT CAST(value AS INTEGER) FROM meta WHERE key = 'youProfileAuthorityEpoch'");
  }
  void save(const YouProfileDayFactRow& row, const YPA::Activities& activities,
            const YPA::Intervals& meetings = {}, const std::map<std::string, std::string>& appNames = {}) {
    db.queue().write([&](Connection& c) {
      row.save(c);
      YouProfileAttribution::saveDayFactFamilies(row, activities, {}, meetings, 0, 24 * kAttrHour, appNames,
                                                 c, &logger);
    });
  }
  std::vector<YouProfileAttribution> rowsOf(const std::string& day) {
    return db.queue().read([&](Connection& c) { return YouProfileAttribution::fetchDay(day, c); });
  }
};

TEST_F(YouProfileAttributionTest, VisitsAndFlowCasesBecomeRowsWithTheirArmsAndKeys) {
  const YPA::Intervals meetings{{10 * kAttrHour, 11 * kAttrHour}, {14 * kAttrHour, 15 * kAttrHour}};
  const auto read = [](std::int64_t from, std::int64_t to, std::string site) {
    return attrActivity(from * kAttrMinute, to * kAttrMinute, std::move(site), "org.mozilla.firefox",
                        YPA::FlowKind::consuming);
  };
  const auto make = [](std::int64_t from, std::int64_t to, std::string app) {
    return attrActivity(from * kAttrMinute, to * kAttrMinute, std::nullopt, std::move(app),
                        YPA::FlowKind::creating);
  };
  const YPA::Activities activities{
      // Between the meetings: two visits, one whose site does not normalise.
      read(11 * 60, 11 * 60 + 20, "Docs.Example.com"),
      read(11 * 60 + 20, 11 * 60 + 25, "bad site"),
      make(11 * 60 + 25, 11 * 60 + 45, "agent:claude_code"),
      make(11 * 60 + 45, 11 * 60 + 50, "com.example.Editor"),
      // After the last meeting: other free.
      read(16 * 60, 16 * 60 + 5, "news.example"),
  };
  const auto row = currentRow("2025-06-02");
  save(row, activities, meetings, {{"com.example.editor", "  Example Editor\n"}});
  const auto rows = rowsOf("2025-06-02");
  // One forward case: the research side keeps the one site that normalises
  // ("bad site" is skipped), the creation side the agent and the app.
  const std::vector<YouProfileAttribution> expected{
      {"2025-06-02", "browser_fragmentation", "meeting_bounded", "visit", 0, "site:docs.example.com",
       "docs.example.com", 1, 20 * kAttrMinute},
      {"2025-06-02", "browser_fragmentation", "other_free", "visit", 2, "site:news.example", "news.example",
       1, 5 * kAttrMinute},
      {"2025-06-02", "research_to_creation", "forward", "creation", 0, "agent:claude_code", "Claude Code", 1,
       20 * kAttrMinute},
      {"2025-06-02", "research_to_creation", "forward", "creation", 0, "app:com.example.editor",
       "Example Editor", 1, 5 * kAttrMinute},
      {"2025-06-02", "research_to_creation", "forward", "research", 0, "site:docs.example.com",
       "docs.example.com", 1, 20 * kAttrMinute},
  };
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(db.queue().read([](Connection& c) { return YouProfileAttributionDay::fetch("2025-06-02", c); }),
            (YouProfileAttributionDay{"2025-06-02", 1, 7, 0, "available"}));
  EXPECT_EQ(epoch(), 1);
}

TEST_F(YouProfileAttributionTest, EverySaveMovesTheEpochOnceAndReplacesOnlyDayFactFamilies) {
  db.execute(
      "INSERT INTO you_profile_attributions VALUES ('2025-06-02', 'tool_hours', 'all', 'tool', 0, 'app:x', "
      "'X', 1, 5)");
  const auto row = currentRow("2025-06-02");
  save(row, {});  // no activity: still available, no rows
  EXPECT_EQ(epoch(), 1);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM you_profile_attribution_days WHERE availability = 'available'"),
            1);
  save(row, {attrActivity(0, kAttrMinute, "a.example")});
  save(row, {attrActivity(0, kAttrMinute, "b.example")});
  EXPECT_EQ(epoch(), 3);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM you_profile_attributions WHERE family = 'browser_fragmentation'"),
            1);
  EXPECT_EQ(
      db.text("SELECT identity_key FROM you_profile_attributions WHERE family = 'browser_fragmentation'"),
      "site:b.example");
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM you_profile_attributions WHERE family = 'tool_hours'"), 1);

  db.queue().write([&](Connection& c) { YouProfileAttribution::saveUnavailableDay(row, c, &logger); });
  EXPECT_EQ(epoch(), 4);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM you_profile_attributions"), 1);  // the chapter row stays
  EXPECT_EQ(db.text("SELECT availability FROM you_profile_attribution_days"), "unavailable");

  db.queue().write([&](Connection& c) { YouProfileAttribution::deleteDay("2025-06-02", c); });
  EXPECT_EQ(epoch(), 5);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM you_profile_attributions"), 0);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM you_profile_attribution_days"), 0);
}

TEST_F(YouProfileAttributionTest, AnEpochAtTheLargestValueRefusesTheSave) {
  db.execute("INSERT INTO meta (key, value) VALUES ('youProfileAuthorityEpoch', '9223372036854775807')");
  const auto row = currentRow("2025-06-02");
  EXPECT_THROW(save(row, {attrActivity(0, kAttrMinute, "a.example")}), YouProfileMetaFailure);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM you_profile_attribution_days"), 0);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM you_profile_day_facts"), 0);
}

TEST_F(YouProfileAttributionTest, PruneKeepsTheNewest371CurrentDays) {
  db.execute("INSERT INTO meta (key, value) VALUES ('workingSchedule', '" + scheduleRecord(2) + "')");
  // Rows of days without any day-fact row: the day-fact family one goes,
  // the chapter family one stays.
  db.execute(
      "INSERT INTO you_profile_attributions VALUES ('0000-01-01', 'browser_fragmentation', 'other_free', "
      "'visit', 0, "
      "'site:a', 'a', 1, 5), ('ZZZZ', 'research_to_creation', 'forward', 'research', 0, 'site:a', 'a', 1, "
      "5), "
      "('0000-01-01', 'stream_hours', 'all', 'stream', 0, 'stream:1', 'S', 1, 5)");
  db.queue().write([&](Connection& c) {
    for (int i = 0; i < 373; ++i) {
      char day[32];
      std::snprintf(day, sizeof day, "D%04d", i);
      auto row = currentRow(day, 2);
      row.save(c);
      YouProfileAttribution::saveDayFactFamilies(row, {attrActivity(0, kAttrMinute, "a.example")}, {}, {}, 0,
                                                 24 * kAttrHour, {}, c, &logger);
    }
    // A stale derivation and another revision are not current.
    auto stale = currentRow("2099-01-01", 2);
    stale.derivationVersion = 6;
    stale.save(c);
    YouProfileAttribution::saveDayFactFamilies(stale, {}, {}, {}, 0, 1, {}, c, &logger);
    auto otherRevision = currentRow("2099-01-02", 1);
    otherRevision.save(c);
    YouProfileAttribution::saveDayFactFamilies(otherRevision, {}, {}, {}, 0, 1, {}, c, &logger);
  });
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM you_profile_attribution_days"), 371);
  EXPECT_EQ(
      db.count("SELECT COUNT(DISTINCT day) FROM you_profile_attributions WHERE family <> 'stream_hours'"),
      371);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM you_profile_attribution_days WHERE day LIKE '2099%'"), 0);
  // The two oldest days went.
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM you_profile_attribution_days WHERE day IN ('D0000', 'D0001')"), 0);
  EXPECT_EQ(epoch(), 375);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM you_profile_attributions WHERE day IN ('0000-01-01', 'ZZZZ')"), 1);
  EXPECT_EQ(db.text("SELECT family FROM you_profile_attributions WHERE day = '0000-01-01'"), "stream_hours");
}

TEST_F(YouProfileAttributionTest, AnUndecodableScheduleNeverPrunesHistory) {
  const auto row = currentRow("2025-06-02", 0);
  save(row, {attrActivity(0, kAttrMinute, "a.example")});
  db.execute("INSERT INTO meta (key, value) VALUES ('workingSchedule', '{not json')");
  const auto next = currentRow("2025-06-03", 0);
  save(next, {attrActivity(0, kAttrMinute, "b.example")});
  // Both days survive although no day can be current without a revision.
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM you_profile_attribution_days"), 2);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM you_profile_attributions"), 2);
  const auto records = logs->records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, LogLevel::Warning);
  EXPECT_EQ(records[0].category, LogCategory::You);
  // Once the schedule decodes again the prune resumes.
  db.execute("UPDATE meta SET value = '" + scheduleRecord(1) + "' WHERE key = 'workingSchedule'");
  db.queue().write([&](Connection& c) { YouProfileAttribution::prune(c, &logger); });
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM you_profile_attribution_days"), 0);
}

TEST_F(YouProfileAttributionTest, AFailingStatementLeavesTheDayAsItWas) {
  const auto first = currentRow("2025-06-02");
  save(first, {attrActivity(0, kAttrMinute, "a.example")});
  auto second = first;
  second.finalizedTs = 2;
  const YPA::Activities activities{attrActivity(0, kAttrMinute, "b.example"),
                                   attrActivity(kAttrMinute, 2 * kAttrMinute, "c.example")};
  const auto snapshot = [&] {
    return db.dump({"you_profile_day_facts", "you_profile_attribution_days", "you_profile_attributions"}) +
           db.text("SELECT value FROM meta WHERE key = 'youProfileAuthorityEpoch'").value_or("-");
  };
  const int failures =
      testing::sweepMigratedFailures(db.queue(), snapshot, [&] { save(second, activities); });
  EXPECT_GE(failures, 6);
  EXPECT_EQ(epoch(), 2);
  EXPECT_EQ(rowsOf("2025-06-02").size(), 2u);
}

TEST(YouProfileAttributionNames, DisplayNamesFallBackToTheKey) {
  const std::map<std::string, std::string> names{
      {"com.example.ok", " Example App \n"},
      {"com.example.slash", "A/B"},
      {"com.example.colon", "A:B"},
      {"com.example.back", "A\\B"},
      {"com.example.tab", "A\tB"},
      {"com.example.zwj", "A\u200DB"},
      {"com.example.long", std::string(81, 'x')},
      {"com.example.eighty", std::string(80, 'y')},
      {"com.example.blank", " \n "},
  };
  const std::vector<std::pair<std::string, std::string>> cases{
      {"agent:claude_code", "Claude Code"},
      {"agent:codex", "Codex"},
      {"agent:other", ":other"},  // five characters dropped, as for any non-app key
      {"app:com.example.ok", "Example App"},
      {"app:com.example.slash", "com.example.slash"},
      {"app:com.example.colon", "com.example.colon"},
      {"app:com.example.back", "com.example.back"},
      {"app:com.example.tab", "com.example.tab"},
      {"app:com.example.zwj", "com.example.zwj"},
      {"app:com.example.long", "com.example.long"},
      {"app:com.example.eighty", std::string(80, 'y')},
      {"app:com.example.blank", "com.example.blank"},
      {"app:com.example.unknown", "com.example.unknown"},
      {"site:docs.example.com", "docs.example.com"},
  };
  for (const auto& [key, name] : cases) {
    EXPECT_EQ(YouProfileAttribution::displayNameFor(key, names), name) << key;
  }
  EXPECT_EQ(YouProfileAttribution::displayNameFor("app:com.example.ok", {}), "com.example.ok");
}

}  // namespace
}  // namespace orlune
