#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "base/logger.h"
#include "base/memory_log_backend.h"
#include "database/records/block.h"
#include "database/sql/connection.h"
#include "model/streams/stream_ownership.h"
#include "profile/daily_facts/fake_chapter_planned_block_source.h"
#include "profile/daily_facts/you_profile_attribution.h"
#include "profile/daily_facts/you_profile_chapter_fact_row.h"
#include "settings/meta_store.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

namespace CFB = YouProfileChapterFactBuilder;

constexpr std::int64_t kRowsHour = 3'600'000;
constexpr std::int64_t kRowsMinute = 60'000;
// 2024-03-04 00:00 UTC.
constexpr std::int64_t kRowsDayStart = 1'709'510'400'000;
constexpr std::int64_t kRowsDayEnd = kRowsDayStart + 24 * kRowsHour;
constexpr std::string_view kRowsDay = "2024-03-04";
const std::string kRowsSalt =
    std::string("0123456789abcdef") + "0123456789abcdef" + "0123456789abcdef" + "0123456789abcdef";

Block chapterRowsBlock(std::int64_t id, double fromHour, double toHour, std::string bundle = "com.editor",
                       std::string app = "Editor") {
  Block b;
  b.id = id;
  b.start = kRowsDayStart + static_cast<std::int64_t>(fromHour * kRowsHour);
  b.end = kRowsDayStart + static_cast<std::int64_t>(toHour * kRowsHour);
  b.durationMs = b.end - b.start;
  b.appName = std::move(app);
  b.bundleID = std::move(bundle);
  b.category = "Development";
  b.activityType = "app";
  b.workType = "Coding";
  return b;
}

class ChapterFactRowTest : public ::testing::Test {
 protected:
  testing::MigratedTestDatabase db;
  FakeChapterPlannedBlockSource plans;
  std::shared_ptr<MemoryLogBackend> logs = std::make_shared<MemoryLogBackend>();
  Logger logger{logs, LogLevel::Debug};
  StreamOwnershipSnapshot ownership;

  void derive(const std::vector<Block>& blocks, const YouProfileAnalytics::Intervals& meetings = {},
              const YouProfileAnalytics::Intervals& unobserved = {}, std::string_view day = kRowsDay,
              std::int64_t dayStart = kRowsDayStart) {
    db.queue().write([&](Connection& c) {
      YouProfileChapterFactRow::deriveAndSave(day, dayStart, dayStart + 24 * kRowsHour, Calendar::utc(),
                                              blocks, ownership, unobserved, meetings, plans, c, &logger);
    });
  }
  void setSalt(const std::optional<std::string>& salt) {
    db.queue().write(
        [&](Connection& c) { MetaStore::setValue(MetaStore::Key::youProfileItemKeySalt, salt, c); });
  }
  void setCalendar(const std::optional<std::string>& value) {
    db.queue().write([&](Connection& c) { MetaStore::setValue(MetaStore::Key::calendarEnabled, value, c); });
  }
  YouProfileChapterFacts storedFacts(std::string_view day = kRowsDay) {
    const auto row = db.queue().read([&](Connection& c) { return YouProfileChapterFactRow::fetch(day, c); });
    EXPECT_TRUE(row);
    if (!row) return {};
    EXPECT_EQ(row->version, 1);
    auto facts = YouProfileChapterFacts::fromJSONText(row->factsJSON);
    EXPECT_TRUE(facts);
    return facts.value_or(YouProfileChapterFacts{});
  }
  std::string storedJSON(std::string_view day = kRowsDay) {
    return db.text("SELECT facts_json FROM you_profile_chapter_facts WHERE day = '" + std::string(day) + "'")
        .value_or("");
  }
  std::vector<YouProfileAttribution> attributions(std::string_view day = kRowsDay) {
    return db.queue().read([&](Connection& c) { return YouProfileAttribution::fetchDay(day, c); });
  }
  void insertEvent(std::int64_t start, std::int64_t end, std::int64_t others,
                   std::optional<std::string> recurrence, std::string organizer, int video,
                   std::string deletion = "active", int allDay = 0) {
    static int eventNumber = 0;
    db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO events (event_key, calendar_id, title, anchors, start_ts, end_ts, day, "
          "attendee_count, "
          "availability, self_organized, updated_at, recurrence_id, other_attendee_count, organizer_status, "
          "has_video_link, deletion_state, is_all_day) "
          "VALUES (?, 'cal', 'Meeting', '[]', ?, ?, '2024-03-04', ?, 'busy', 0, 0, ?, ?, ?, ?, ?, ?)",
          "chapter-event-" + std::to_string(++eventNumber), start, end, others + 1, recurrence, others,
          organizer, video, deletion, allDay);
    });
  }
  void insertHold(std::int64_t id, std::optional<std::int64_t> eventID, std::string day, std::int64_t start,
                  std::int64_t holdMs, std::optional<std::int64_t> stream) {
    db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO hold_attainment (id, event_id, source_key, day, planned_start_ts, intended_stream_id, "
          "hold_ms, active_ms, on_intended_ms, on_work_ms, elsewhere_ms, session_ms, computed_at, "
          "deletion_observed) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, ?)",
          id, eventID, "hold-" + std::to_string(id), day, start, stream, holdMs, eventID ? 0 : 1);
    });
  }
  void insertAttribution(std::string day, std::string family, std::string arm, std::string identity,
                         std::int64_t ms, std::int64_t count = 1, std::string name = "") {
    db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO you_profile_attributions (day, family, arm, case_role, case_key, identity_key, "
          "display_name, contribution_count, contribution_ms) VALUES (?, ?, ?, 'stream', 0, ?, ?, ?, ?)",
          day, family, arm, identity, name.empty() ? identity : name, count, ms);
    });
  }
  void insertChapterRow(std::string day, int version, std::string json = "") {
    db.queue().write([&](Connection& c) {
      c.runWith("INSERT INTO you_profile_chapter_facts (day, version, facts_json) VALUES (?, ?, ?)", day,
                version, json.empty() ? YouProfileChapterFacts{}.jsonText() : json);
    });
  }
};

TEST_F(ChapterFactRowTest, DerivingTwiceReplacesOnlyTheChapterRows) {
  insertAttribution(std::string(kRowsDay), "browser_fragmentation", "overall", "site:a.example", 5);
  insertAttribution(std::string(kRowsDay), "research_to_creation", "forward", "app:b", 6);
  auto agent = chapterRowsBlock(2, 10, 10.5, "org.gnome.Terminal", "Terminal");
  agent.terminalAgent = TerminalAgent::claudeCode;
  derive({chapterRowsBlock(1, 9, 10), agent, chapterRowsBlock(3, 10.5, 11)});
  const auto first = attributions();
  std::set<std::string> families;
  for (const auto& a : first) families.insert(a.family);
  EXPECT_EQ(families, (std::set<std::string>{"browser_fragmentation", "research_to_creation", "session_loop",
                                             "session_loop_move", "session_tools", "tool_hours"}));

  derive({chapterRowsBlock(1, 9, 10)});
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM you_profile_chapter_facts"), 1);
  std::vector<std::string> rows;
  for (const auto& a : attributions()) rows.push_back(a.family + "/" + a.identityKey + "/" + a.caseRole);
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "browser_fragmentation/site:a.example/stream", "research_to_creation/app:b/stream",
                      "session_tools/app:com.editor/member", "tool_hours/app:com.editor/desktop"}));
  EXPECT_EQ(storedFacts().activeMs, kRowsHour);

  // The same day derived again gives the same stored text and rows.
  const std::string json = storedJSON();
  const auto again = attributions();
  derive({chapterRowsBlock(1, 9, 10)});
  EXPECT_EQ(storedJSON(), json);
  EXPECT_EQ(attributions(), again);
}

TEST_F(ChapterFactRowTest, StoredActivitiesCarryTheirToolsAcrossEntryPoints) {
  auto desktop = chapterRowsBlock(1, 9, 9.5, "com.anthropic.claude", "Claude");
  auto terminal = chapterRowsBlock(2, 9.5, 10, "org.gnome.Terminal", "Terminal");
  terminal.terminalAgent = TerminalAgent::claudeCode;
  auto web = chapterRowsBlock(3, 10, 10.5, "com.google.Chrome", "Chrome");
  web.siteDomain = "claude.ai";
  auto renamed = chapterRowsBlock(4, 10.5, 11, "com.example.tool", "Stored Name");
  renamed.sourceAppName = "Source Name";
  derive({desktop, terminal, web, renamed});
  std::vector<std::string> tools;
  for (const auto& a : attributions()) {
    if (a.family == "tool_hours") tools.push_back(a.identityKey + "/" + a.caseRole + "/" + a.displayName);
  }
  EXPECT_EQ(tools, (std::vector<std::string>{"app:com.example.tool/desktop/Source Name",
                                             "tool:claude/desktop/Claude", "tool:claude/terminal/Claude",
                                             "tool:claude/web/Claude"}));
  const auto facts = storedFacts();
  EXPECT_EQ(facts.firstActivityMinute, 540);
  EXPECT_EQ(facts.lastActivityMinute, 659);
}

TEST_F(ChapterFactRowTest, BlocksWithTextsThatRunTogetherKeepTheirOwnTools) {
  // Joined without care these two would read alike; the first has no
  // usable identifier and so no tool.
  derive({chapterRowsBlock(1, 9, 10,
                           "a\x1f"
                           "b",
                           "c"),
          chapterRowsBlock(2, 10, 10.5, "a",
                           "b\x1f"
                           "c")});
  std::vector<std::string> tools;
  for (const auto& a : attributions()) {
    if (a.family == "tool_hours")
      tools.push_back(a.identityKey + "/" + a.displayName + "/" + std::to_string(a.contributionMs));
  }
  EXPECT_EQ(tools, (std::vector<std::string>{"app:a/a/1800000"}));
}

TEST_F(ChapterFactRowTest, CalendarMeetingsAbsentWhenReadingIsOffEmptyWhenOnWithoutEvents) {
  derive({chapterRowsBlock(1, 9, 10)});
  EXPECT_EQ(storedJSON().find("calendarMeetings"), std::string::npos);
  setCalendar("true");
  derive({chapterRowsBlock(1, 9, 10)});
  EXPECT_EQ(storedJSON().find("calendarMeetings"), std::string::npos);
  setCalendar("1");
  derive({chapterRowsBlock(1, 9, 10)});
  EXPECT_NE(storedJSON().find(R"("calendarMeetings":[])"), std::string::npos);
  const auto facts = storedFacts();
  ASSERT_TRUE(facts.calendarMeetings);
  EXPECT_TRUE(facts.calendarMeetings->empty());
}

TEST_F(ChapterFactRowTest, AnUnreadableCalendarSettingCountsAsOff) {
  setCalendar("1");
  insertEvent(kRowsDayStart + 9 * kRowsHour, kRowsDayStart + 10 * kRowsHour, 1, std::nullopt, "self", 0);
  const auto meetings = db.queue().read([&](Connection& c) {
    c.failStatementAfter(1, SQLITE_IOERR);  // the setting's read
    auto out = YouProfileChapterFactRow::loadCalendarMeetings(kRowsDayStart, kRowsDayEnd, c);
    c.clearInjectedFailure();
    return out;
  });
  EXPECT_FALSE(meetings);
  const auto again = db.queue().read([&](Connection& c) {
    return YouProfileChapterFactRow::loadCalendarMeetings(kRowsDayStart, kRowsDayEnd, c);
  });
  ASSERT_TRUE(again);
  EXPECT_EQ(again->size(), 1u);
}

TEST_F(ChapterFactRowTest, CalendarMeetingsAreLoadedAsStoredAndFiltered) {
  setCalendar("1");
  const std::int64_t h9 = kRowsDayStart + 9 * kRowsHour;
  insertEvent(h9 - 30 * kRowsMinute, h9 + 30 * kRowsMinute, 1, "series", "self", 1);
  insertEvent(h9 + kRowsHour, h9 + 2 * kRowsHour, 3, std::nullopt, "other", 0);
  insertEvent(h9 + kRowsHour, h9 + 2 * kRowsHour, 3, std::nullopt, "unknown", 0);
  insertEvent(h9, h9 + kRowsHour, 0, std::nullopt, "self", 0);                       // nobody else
  insertEvent(h9, h9 + kRowsHour, 2, std::nullopt, "self", 0, "deleted");            // deleted
  insertEvent(kRowsDayStart, kRowsDayEnd, 2, std::nullopt, "self", 0, "active", 1);  // all day
  insertEvent(kRowsDayEnd, kRowsDayEnd + kRowsHour, 2, std::nullopt, "self", 0);     // the next day
  const auto meetings = db.queue().read(
      [&](Connection& c) { return YouProfileChapterFactRow::loadCalendarMeetings(h9, kRowsDayEnd, c); });
  ASSERT_TRUE(meetings);
  using O = YouProfileChapterFacts::Organizer;
  const std::vector<CFB::CalendarMeeting> expected = {
      {{h9 - 30 * kRowsMinute, h9 + 30 * kRowsMinute}, 1, true, O::you, true},
      {{h9 + kRowsHour, h9 + 2 * kRowsHour}, 3, false, O::others, false},
      {{h9 + kRowsHour, h9 + 2 * kRowsHour}, 3, false, O::unknown, false},
  };
  EXPECT_EQ(*meetings, expected);
}

TEST_F(ChapterFactRowTest, PlannedBlocksFromHoldsLabelsAndLabelledEvents) {
  const std::int64_t h9 = kRowsDayStart + 9 * kRowsHour;
  insertHold(1, 101, std::string(kRowsDay), h9 + 2 * kRowsHour, kRowsHour, 7);                  // labelled
  insertHold(2, 102, std::string(kRowsDay), h9, kRowsHour, 8);                                  // stream only
  insertHold(3, std::nullopt, std::string(kRowsDay), h9 + kRowsHour, kRowsHour, std::nullopt);  // neither
  insertHold(4, 104, std::string(kRowsDay), h9, 0, 9);                                          // no length
  insertHold(5, 105, "2024-03-05", h9, kRowsHour, 9);                                           // another day
  const CFB::PlanBlockMatch labelMatch{WorkType::writing, std::nullopt, 12, false};
  plans.labels[101] = {55, labelMatch};
  const CFB::PlannedBlock labelledEvent{{h9 + 5 * kRowsHour, h9 + 6 * kRowsHour}, 4, 77, {}};
  plans.labelled = {labelledEvent};

  const auto blocks = db.queue().read([&](Connection& c) {
    return YouProfileChapterFactRow::loadPlannedBlocks(kRowsDay, kRowsDayStart, kRowsDayEnd, plans, c);
  });
  const std::vector<CFB::PlannedBlock> expected = {
      {{h9, h9 + kRowsHour}, 8, std::nullopt, {std::nullopt, std::nullopt, 8, false}},
      {{h9 + kRowsHour, h9 + 2 * kRowsHour}, std::nullopt, std::nullopt, {}},
      {{h9 + 2 * kRowsHour, h9 + 3 * kRowsHour}, 7, 55, labelMatch},
      labelledEvent,
  };
  EXPECT_EQ(blocks, expected);
  ASSERT_EQ(plans.labelQueries.size(), 1u);
  EXPECT_EQ(plans.labelQueries[0], (std::vector<std::int64_t>{102, 101}));
  EXPECT_EQ(plans.windowQueries,
            (std::vector<std::pair<std::int64_t, std::int64_t>>{{kRowsDayStart, kRowsDayEnd}}));

  // Stored: one fact per block in start order, with their rows.
  derive({chapterRowsBlock(1, 9, 10)});
  const auto facts = storedFacts();
  ASSERT_EQ(facts.plannedBlocks.size(), 4u);
  EXPECT_EQ(facts.plannedBlocks[0].startMinute, 540);
  EXPECT_EQ(facts.plannedBlocks[3].startMinute, 840);
  std::vector<std::string> rows;
  for (const auto& a : attributions()) {
    if (a.family == "planned_block")
      rows.push_back(std::to_string(a.caseKey) + "/" + a.arm + "/" + a.identityKey);
  }
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows,
            (std::vector<std::string>{"0/intended/stream:8", "2/intended/label:55", "2/intended/stream:7",
                                      "3/intended/label:77", "3/intended/stream:4"}));
}

TEST_F(ChapterFactRowTest, WithoutPlanLabelsOnlyHoldsAreRead) {
  db.execute("DROP TABLE plan_label_assignments");
  db.execute("DROP TABLE plan_labels");
  insertHold(1, 101, std::string(kRowsDay), kRowsDayStart + 9 * kRowsHour, kRowsHour, 7);
  plans.labels[101] = {55, {}};
  plans.labelled = {{{0, 1}, std::nullopt, 3, {}}};
  const auto blocks = db.queue().read([&](Connection& c) {
    return YouProfileChapterFactRow::loadPlannedBlocks(kRowsDay, kRowsDayStart, kRowsDayEnd, plans, c);
  });
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_FALSE(blocks[0].labelID);
  EXPECT_EQ(blocks[0].match.streamID, 7);
  EXPECT_TRUE(plans.labelQueries.empty());
  EXPECT_TRUE(plans.windowQueries.empty());
}

TEST(ChapterItemKeyTest, IsTheTruncatedHmacOfTheIdentityUnderTheSaltText) {
  EXPECT_EQ(YouProfileChapterFactRow::itemKey("github:o/r#1", kRowsSalt), "fb899cfc879e7e29a9ffa79cd929098f");
  EXPECT_EQ(YouProfileChapterFactRow::itemKey("", ""), "b613679a0814d9ec772f95d778c35fc5");
  EXPECT_EQ(YouProfileChapterFactRow::itemKey("\xc3\xbcn\xc3\xaf", "cl\xc3\xa9"),
            "e3e872fa8a172abef3e5e347ad9aff50");
}

TEST_F(ChapterFactRowTest, WorkItemsAreStoredOnlyAsKeysUnderTheStoredSalt) {
  setSalt(kRowsSalt);
  db.execute(
      "INSERT INTO things (id, identity_key, label, kind, anchors) VALUES "
      "(31, 'github:o/r#1', 'PR', 'pull_request', '[]'), (32, 'github:o/r#2', 'Issue', 'issue', '[]'), "
      "(33, 'doc:notes', 'Doc', 'document', '[]')");
  auto pr = chapterRowsBlock(1, 9, 9.5);
  pr.thingID = 31;
  auto pr2 = chapterRowsBlock(2, 10, 10.25);
  pr2.thingID = 31;
  auto issue = chapterRowsBlock(3, 11, 11.5);
  issue.thingID = 32;
  auto doc = chapterRowsBlock(4, 12, 13);
  doc.thingID = 33;
  derive({pr, pr2, issue, doc});
  const std::string json = storedJSON();
  EXPECT_EQ(json.find("github:"), std::string::npos);
  EXPECT_EQ(json.find(kRowsSalt), std::string::npos);
  const auto facts = storedFacts();
  std::vector<YouProfileChapterFacts::WorkItem> expected = {
      {YouProfileChapterFacts::WorkItemKind::pullRequest, "fb899cfc879e7e29a9ffa79cd929098f",
       45 * kRowsMinute},
      {YouProfileChapterFacts::WorkItemKind::issue,
       YouProfileChapterFactRow::itemKey("github:o/r#2", kRowsSalt), 30 * kRowsMinute}};
  std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  EXPECT_EQ(facts.workItems, expected);
  EXPECT_TRUE(logs->records().empty());  // a usable salt is neither replaced nor logged
  EXPECT_EQ(db.text("SELECT value FROM meta WHERE key = 'youProfileItemKeySalt'"), kRowsSalt);
}

TEST_F(ChapterFactRowTest, SaltRegenerationIsLoggedWithoutTheSalt) {
  struct Case {
    const char* name;
    std::optional<std::string> stored;
    LogLevel level;
  };
  const std::vector<Case> cases = {{"absent", std::nullopt, LogLevel::Info},
                                   {"too short", std::string(63, 'a'), LogLevel::Warning},
                                   {"too long", std::string(65, 'a'), LogLevel::Warning}};
  for (const auto& c : cases) {
    setSalt(c.stored);
    logs->clear();
    derive({chapterRowsBlock(1, 9, 10)});
    const auto salt = db.text("SELECT value FROM meta WHERE key = 'youProfileItemKeySalt'");
    ASSERT_TRUE(salt) << c.name;
    EXPECT_EQ(salt->size(), 64u) << c.name;
    EXPECT_NE(salt, c.stored) << c.name;
    const auto records = logs->records();
    ASSERT_EQ(records.size(), 1u) << c.name;
    EXPECT_EQ(records[0].level, c.level) << c.name;
    EXPECT_EQ(records[0].category, LogCategory::You) << c.name;
    EXPECT_NE(records[0].message.find("salt"), std::string::npos) << c.name;
    EXPECT_EQ(records[0].message.find(*salt), std::string::npos) << c.name;
    if (c.stored) {
      EXPECT_EQ(records[0].message.find(*c.stored), std::string::npos) << c.name;
    }
    // The next derivation keeps it and says nothing.
    logs->clear();
    derive({chapterRowsBlock(1, 9, 10)});
    EXPECT_EQ(db.text("SELECT value FROM meta WHERE key = 'youProfileItemKeySalt'"), salt) << c.name;
    EXPECT_TRUE(logs->records().empty()) << c.name;
  }
}

TEST_F(ChapterFactRowTest, AFailedStatementLeavesTheDayAsItWas) {
  setCalendar("1");
  insertHold(1, 101, std::string(kRowsDay), kRowsDayStart + 9 * kRowsHour, kRowsHour, 7);
  derive({chapterRowsBlock(1, 8, 9)});
  const auto snapshot = [&] {
    return db.dump({"you_profile_chapter_facts", "you_profile_attributions", "meta"});
  };
  const int failures = testing::sweepMigratedFailures(db.queue(), snapshot, [&] {
    db.queue().write([&](Connection& c) {
      YouProfileChapterFactRow::deriveAndSave(
          kRowsDay, kRowsDayStart, kRowsDayEnd, Calendar::utc(),
          {chapterRowsBlock(1, 9, 10), chapterRowsBlock(2, 10, 11, "com.other", "Other")}, ownership, {}, {},
          plans, c, &logger);
    });
  });
  EXPECT_GT(failures, 3);
  EXPECT_EQ(storedFacts().activeMs, 2 * kRowsHour);
}

TEST_F(ChapterFactRowTest, DeleteChapterFamiliesLeavesOtherFamilies) {
  insertAttribution(std::string(kRowsDay), "browser_fragmentation", "overall", "site:a", 5);
  for (const char* family : {"tool_hours", "session_tools", "session_loop", "session_loop_move",
                             "stream_hours", "planned_block"}) {
    insertAttribution(std::string(kRowsDay), family, "time", "stream:1", 5);
  }
  insertAttribution("2024-03-05", "tool_hours", "time", "stream:1", 5);
  db.queue().write([&](Connection& c) { YouProfileAttribution::deleteChapterFamilies(kRowsDay, c); });
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM you_profile_attributions WHERE day = '2024-03-04'"), 1);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM you_profile_attributions WHERE family = 'browser_fragmentation'"),
            1);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM you_profile_attributions WHERE day = '2024-03-05'"), 1);
}

TEST_F(ChapterFactRowTest, MergeStreamSumsIntoTheSurvivingStream) {
  insertAttribution("2024-03-04", "stream_hours", "time", "stream:7", 1'000, 2);
  insertAttribution("2024-03-04", "stream_hours", "time", "stream:3", 500, 1, "kept name");
  insertAttribution("2024-03-05", "stream_hours", "time", "stream:7", 700);
  insertAttribution("2024-03-04", "planned_block", "elsewhere", "stream:7", 300);
  insertAttribution("2024-03-04", "browser_fragmentation", "overall", "stream:7", 9);
  insertAttribution("2024-03-04", "stream_hours", "time", "stream:70", 11);
  db.queue().write([&](Connection& c) { YouProfileAttribution::mergeStream(7, 3, c); });
  const auto rows = [&](std::string_view day) {
    std::vector<std::string> out;
    for (const auto& a : attributions(day)) {
      out.push_back(a.family + "/" + a.identityKey + "/" + a.displayName + "/" +
                    std::to_string(a.contributionCount) + "/" + std::to_string(a.contributionMs));
    }
    return out;
  };
  EXPECT_EQ(rows("2024-03-04"),
            (std::vector<std::string>{
                "browser_fragmentation/stream:7/stream:7/1/9", "planned_block/stream:3/stream:3/1/300",
                "stream_hours/stream:3/kept name/3/1500", "stream_hours/stream:70/stream:70/1/11"}));
  EXPECT_EQ(rows("2024-03-05"), (std::vector<std::string>{"stream_hours/stream:3/stream:3/1/700"}));
  const std::string before = db.dump({"you_profile_attributions"});
  db.queue().write([&](Connection& c) { YouProfileAttribution::mergeStream(3, 3, c); });
  EXPECT_EQ(db.dump({"you_profile_attributions"}), before);
}

TEST_F(ChapterFactRowTest, LoadChapterFactsTakesDecodableVersionOneRowsBeforeTheDay) {
  YouProfileChapterFacts busy;
  busy.activeMs = 42;
  insertChapterRow("2024-03-03", 1, busy.jsonText());
  insertChapterRow("2024-03-01", 1);
  insertChapterRow("2024-03-02", 2, busy.jsonText());
  insertChapterRow("2024-02-29", 1, R"({"activeMs":1})");
  insertChapterRow("2024-03-04", 1, busy.jsonText());
  const auto loaded =
      db.queue().read([&](Connection& c) { return loadYouProfileChapterFacts("2024-03-04", c); });
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0].first, "2024-03-01");
  EXPECT_EQ(loaded[0].second, YouProfileChapterFacts{});
  EXPECT_EQ(loaded[1].first, "2024-03-03");
  EXPECT_EQ(loaded[1].second.activeMs, 42);
}

// Enough days to be parsed on several threads: still in day order, each with
// its own facts, the damaged ones left out.
TEST_F(ChapterFactRowTest, LoadChapterFactsOfManyDaysKeepsTheirOrder) {
  std::vector<std::string> expected;
  for (int i = 0; i < 200; ++i) {
    char day[16];
    std::snprintf(day, sizeof day, "2023-%02d-%02d", 1 + i / 28, 1 + i % 28);
    YouProfileChapterFacts facts;
    facts.activeMs = i;
    insertChapterRow(day, 1, i % 7 == 3 ? std::string("{damaged") : facts.jsonText());
    if (i % 7 != 3) expected.push_back(std::string(day) + "=" + std::to_string(i));
  }
  const auto loaded =
      db.queue().read([&](Connection& c) { return loadYouProfileChapterFacts("2024-01-01", c); });
  std::vector<std::string> got;
  for (const auto& [day, facts] : loaded) got.push_back(day + "=" + std::to_string(facts.activeMs));
  EXPECT_EQ(got, expected);
}

TEST_F(ChapterFactRowTest, FetchTopNeedsThreeDaysOfAnHour) {
  const std::vector<std::string> days = {"2024-03-01", "2024-03-02", "2024-03-03", "2024-03-04",
                                         "2024-03-05", "2024-03-06", "2024-03-07"};
  for (const auto& d : days) insertChapterRow(d, d == "2024-03-07" ? 2 : 1);
  // Ten hours on one day and 59 minutes on five others: left out.
  insertAttribution(days[0], "stream_hours", "time", "stream:1", 10 * kRowsHour);
  for (int i = 1; i <= 5; ++i)
    insertAttribution(days[i], "stream_hours", "time", "stream:1", 59 * kRowsMinute);
  // Three days of an hour, one of them made of two rows of one day.
  insertAttribution(days[0], "stream_hours", "time", "stream:2", kRowsHour, 1, "b");
  insertAttribution(days[1], "stream_hours", "time", "stream:2", kRowsHour, 1, "a");
  insertAttribution(days[2], "stream_hours", "time", "stream:2", 30 * kRowsMinute, 1, "c");
  insertAttribution(days[2], "stream_hours", "other", "stream:2", 30 * kRowsMinute, 1, "a");
  insertAttribution(days[3], "stream_hours", "time", "stream:2", kRowsMinute, 1, "a");
  // Four days of two hours; one of them is on a version 2 day and one on the
  // day asked about, so only two count.
  for (const int i : {0, 1, 5, 6})
    insertAttribution(days[i], "stream_hours", "time", "stream:3", 2 * kRowsHour);
  // Same total as stream:4's: ordered by name.
  for (const int i : {0, 1, 2}) {
    insertAttribution(days[i], "stream_hours", "time", "stream:4", kRowsHour + kRowsMinute, 1, "zeta");
    insertAttribution(days[i], "stream_hours", "time", "stream:5", kRowsHour + kRowsMinute, 1, "alpha");
  }
  insertAttribution(days[0], "tool_hours", "time", "stream:9", 100 * kRowsHour);
  const auto top = db.queue().read(
      [&](Connection& c) { return YouProfileRecordIdentity::fetchTop("stream_hours", "2024-03-06", 12, c); });
  const std::vector<YouProfileRecordIdentity> expected = {
      {"stream:5", "alpha", 3 * (kRowsHour + kRowsMinute), 3},
      {"stream:4", "zeta", 3 * (kRowsHour + kRowsMinute), 3},
      {"stream:2", "c", 3 * kRowsHour + kRowsMinute, 4},
  };
  EXPECT_EQ(top, expected);
  const auto limited = db.queue().read(
      [&](Connection& c) { return YouProfileRecordIdentity::fetchTop("stream_hours", "2024-03-06", 1, c); });
  ASSERT_EQ(limited.size(), 1u);
  EXPECT_EQ(limited[0].key, "stream:5");
}

TEST(ChapterLoopMoveRoleTest, ParsesOnlyTwoDecimalIndices) {
  using Parsed = std::optional<std::pair<std::int64_t, std::int64_t>>;
  const std::vector<std::pair<std::string, Parsed>> cases = {
      {"from2to0", std::make_pair(2, 0)},
      {"from10to3", std::make_pair(10, 3)},
      {"from-1to+2", std::make_pair(-1, 2)},
      {"from2", std::nullopt},
      {"fromAto1", std::nullopt},
      {"from1toB", std::nullopt},
      {"from1to", std::nullopt},
      {"fromto1", std::nullopt},
      {"to1from2", std::nullopt},
      {"From1to2", std::nullopt},
      {"from1to2 ", std::nullopt},
      {"from99999999999999999999to1", std::nullopt},
  };
  for (const auto& [role, expected] : cases) EXPECT_EQ(parseLoopMoveRole(role), expected) << role;
}

}  // namespace
}  // namespace orlune
