#include "model/day/day_snapshot_sources.h"

#include <gtest/gtest.h>

#include "day_test_history.h"
#include "settings/meta_store.h"

namespace orlune {
namespace {

using testing::MigratedTestDatabase;

class DaySnapshotSourcesTest : public ::testing::Test {
 protected:
  MigratedTestDatabase db;

  std::int64_t addSourcesEvent(const std::string& key, const std::string& title, const std::string& calendar,
                               std::optional<std::string> identities, std::optional<std::int64_t> version) {
    return db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO events (event_key, calendar_id, title, anchors, start_ts, end_ts, day, "
          "attendee_count, "
          "attendee_identities, availability, self_organized, updated_at, attendee_identity_signal_version) "
          "VALUES (?, ?, ?, '[]', 0, 1, '2024-03-04', 0, ?, 'busy', 0, 0, ?)",
          key, calendar, title, identities, version);
      return c.lastInsertRowId();
    });
  }
  std::int64_t addSourcesSpan(std::int64_t start, std::int64_t end, std::optional<std::int64_t> event,
                              const std::string& day = "2024-03-04") {
    return db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO meeting_spans (source, start_ts, end_ts, day, event_id) VALUES ('zoom', ?, ?, ?, ?)",
          start, end, day, event);
      return c.lastInsertRowId();
    });
  }
};

Block sourcesBlock(std::optional<std::int64_t> thingID) {
  Block b;
  b.thingID = thingID;
  return b;
}

TEST_F(DaySnapshotSourcesTest, ThingsAreLoadedOncePerIdAndOnlyWhenBlocksPointAtSome) {
  db.execute(
      "INSERT INTO things (id, identity_key, label, kind, anchors) VALUES "
      "(1, 'doc:a', 'A', 'document', '[]'), (2, 'pr:b', 'B', 'pull_request', '[]'), (3, 'doc:c', 'C', "
      "'document', '[]')");
  db.queue().read([](Connection& c) {
    const auto tables = c.tablesReadBy([&] {
      const auto sources = DaySnapshotSources::load("2024-03-04", {sourcesBlock(std::nullopt)}, c);
      EXPECT_TRUE(sources.things.empty());
    });
    EXPECT_EQ(tables.count("things"), 0u);  // no query of things at all

    const auto sources = DaySnapshotSources::load(
        "2024-03-04", {sourcesBlock(2), sourcesBlock(1), sourcesBlock(2), sourcesBlock(99)}, c);
    ASSERT_EQ(sources.things.size(), 2u);
    EXPECT_EQ(sources.things.at(1), (Thing{1, "doc:a", "A", "document"}));
    EXPECT_EQ(sources.things.at(2).kind, "pull_request");
  });
}

TEST_F(DaySnapshotSourcesTest, MeetingSpansCarryTheirEventAndVersionOneAttendees) {
  const auto v1 =
      addSourcesEvent("e1", "Standup", "work-cal", R"(["ada.lovelace@example.com","Grace Hopper"])", 1);
  const auto v2 = addSourcesEvent("e2", "Planning", "work-cal", R"(["ada.lovelace@example.com"])", 2);
  const auto noVersion = addSourcesEvent("e3", "Retro", "home", R"(["bob@example.com"])", std::nullopt);
  const auto malformed = addSourcesEvent("e4", "Review", "home", R"(["ok@example.com", 3])", 1);
  addSourcesSpan(1'000, 2'000, v1);
  addSourcesSpan(500, 900, std::nullopt);
  addSourcesSpan(3'000, 4'000, v2);
  addSourcesSpan(5'000, 6'000, noVersion);
  addSourcesSpan(7'000, 8'000, malformed);
  addSourcesSpan(1'000, 1'500, v2);  // same start as the Standup span, larger id
  addSourcesSpan(100, 200, v1, "2024-03-05");

  const auto spans =
      db.queue().read([](Connection& c) { return DaySnapshotSources::loadMeetingSpans("2024-03-04", c); });
  ASSERT_EQ(spans.size(), 6u);
  EXPECT_EQ(spans[0], (DaySnapshotMeetingSpan{500, 900, std::nullopt, {}, std::nullopt}));
  EXPECT_EQ(spans[1],
            (DaySnapshotMeetingSpan{1'000, 2'000, "Standup", {"Ada Lovelace", "Grace Hopper"}, "work-cal"}));
  EXPECT_EQ(spans[2], (DaySnapshotMeetingSpan{1'000, 1'500, "Planning", {}, "work-cal"}));  // span id order
  EXPECT_EQ(spans[3].attendees, std::vector<std::string>{});
  EXPECT_EQ(spans[4], (DaySnapshotMeetingSpan{5'000, 6'000, "Retro", {}, "home"}));
  EXPECT_EQ(spans[5].eventTitle, "Review");
  EXPECT_TRUE(spans[5].attendees.empty());
}

TEST_F(DaySnapshotSourcesTest, SettingsDesignationsAndOverridesComeAlong) {
  db.execute(
      "INSERT INTO streams (id, anchor_key, name, designation, created_ts, last_evidence_ts) VALUES "
      "(1, 'a', 'A', 'work', 0, 0), (2, 'b', 'B', 'personal', 0, 0), (3, 'c', 'C', 'Personal', 0, 0), "
      "(4, 'd', 'D', NULL, 0, 0)");
  db.execute(
      "INSERT INTO designation_overrides (kind, key, designation, updated_at) VALUES "
      "('site', 'fun.example', 'personal', 0), ('calendar', 'home', 'personal', 0)");
  db.execute("INSERT INTO meta (key, value) VALUES ('idleMinutes', '12')");
  const auto sources =
      db.queue().read([](Connection& c) { return DaySnapshotSources::load("2024-03-04", {}, c); });
  EXPECT_EQ(sources.streamDesignations,
            (std::map<std::int64_t, Designation>{{1, Designation::work}, {2, Designation::personal}}));
  EXPECT_EQ(sources.designations.sites.at("fun.example"), Designation::personal);
  EXPECT_EQ(sources.designations.calendars.at("home"), Designation::personal);
  EXPECT_EQ(sources.settings.idleMinutes, 12);
  EXPECT_TRUE(sources.meetingSpans.empty());
  EXPECT_EQ(DaySnapshotSources::empty().settings, Settings::defaults());
  EXPECT_TRUE(DaySnapshotSources::empty().designations == DesignationOverrides::empty());
}

TEST_F(DaySnapshotSourcesTest, ADatabaseErrorEndsTheLoad) {
  db.queue().read([](Connection& c) {
    c.failStatementAfter(2, 10 /* SQLITE_IOERR */);
    EXPECT_ANY_THROW(DaySnapshotSources::load("2024-03-04", {}, c));
    c.clearInjectedFailure();
  });
}

TEST(AttendeeDisplayNameTest, EmailLikeIdentitiesBecomeNames) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ada.lovelace@example.com", "Ada Lovelace"},
      {"GRACE_HOPPER@example.com", "Grace Hopper"},
      {"Grace Hopper <grace@example.com>", "Grace Hopper <grace@example.com>"},  // has a space
      {"Grace Hopper", "Grace Hopper"},                                          // no "@"
      {"@@bob@example.com", "Bob"},                                              // empty parts dropped
      {"@", "@"},                                                                // no part at all
      {"émile.zola@example.fr", "Émile Zola"},
      {"a..b@x", "A  B"},
  };
  for (const auto& [identity, expected] : cases)
    EXPECT_EQ(attendeeDisplayName(identity), expected) << identity;
}

}  // namespace
}  // namespace orlune
