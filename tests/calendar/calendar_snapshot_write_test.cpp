#include "calendar/calendar_snapshot_write.h"

#include <gtest/gtest.h>

#include <limits>

#include "calendar/meeting_span_linker.h"
#include "calendar_test_database.h"
#include "database/derived_day_writers.h"
#include "database/sql/connection.h"
#include "database/upkeep/meta_epochs.h"

namespace orlune::testing {
namespace {

constexpr std::int64_t kHour = 3'600'000;
constexpr std::int64_t kNow = 1'718'000'000'000;
constexpr std::int64_t kWindowStart = kNow - 1'209'600'000;
constexpr std::int64_t kWindowEnd = kNow + 1'209'600'000;

class ScriptedMeetingSpanLinker final : public MeetingSpanLinker {
 public:
  std::vector<MillisecondInterval> answer;
  std::vector<MillisecondInterval> linkMeetingSpansToEvents(Connection&) override { return answer; }
};

class RecordingRederivation final : public DerivedDayWriters {
 public:
  std::vector<std::vector<MillisecondInterval>> calls;
  bool writeRollup(Connection&, const std::string&, const std::vector<Block>&, std::int64_t,
                   const Calendar&) override {
    return false;
  }
  void invalidateDerivedDays(Connection&, const std::vector<std::string>&, std::int64_t,
                             const Calendar&) override {}
  void refreshDerivedDays(Connection&, const std::set<std::string>&, std::int64_t, const Calendar&) override {
  }
  void rederiveOverlappingYouProfileDays(Connection&, const std::vector<MillisecondInterval>& intervals,
                                         std::int64_t, const Calendar&) override {
    calls.push_back(intervals);
  }
};

class CalendarSnapshotWriteTest : public ::testing::Test {
 protected:
  CalendarTestDatabase db;
  ScriptedMeetingSpanLinker linker;
  RecordingRederivation rederivation;

  std::int64_t snapshot(const std::vector<CalendarEventData>& events, std::int64_t now = kNow,
                        CalendarWriteQualification qualification = {}) {
    return db.queue().write([&](Connection& c) {
      const auto generation = insertCheckingGeneration(c, now - 1'209'600'000, now + 1'209'600'000, now, 3);
      writeCalendarSnapshot(
          c, {now - 1'209'600'000, now + 1'209'600'000, &events, now, generation, qualification},
          Calendar::utc(), {linker, rederivation});
      return generation;
    });
  }
  std::string column(const std::string& key, const std::string& name) {
    return db.queue()
        .read([&](Connection& c) {
          return c.queryText("SELECT CAST(" + name + " AS TEXT) FROM events WHERE event_key = ?",
                             sqlArguments(key));
        })
        .value_or("NULL");
  }
};

TEST_F(CalendarSnapshotWriteTest, InsertsEventsColoursAndReadiness) {
  db.execute("INSERT INTO meta (key, value) VALUES ('peopleEnabled', '1')");
  auto event = sampleEvent("uid-1", kNow, kNow + kHour);
  event.title = "Q3 planning: Launch-Review";
  const auto generation = snapshot({event});
  EXPECT_EQ(column("uid-1@" + std::to_string(kNow), "title"), "Q3 planning: Launch-Review");
  EXPECT_EQ(column("uid-1@" + std::to_string(kNow), "anchors"),
            R"(["planning","launch-review","q3-planning-launch-review"])");
  EXPECT_EQ(column("uid-1@" + std::to_string(kNow), "attendee_identities"), R"(["Ada"])");
  EXPECT_EQ(column("uid-1@" + std::to_string(kNow), "attendee_identity_signal_version"), "1");
  EXPECT_EQ(column("uid-1@" + std::to_string(kNow), "day"), "2024-06-10");
  EXPECT_EQ(column("uid-1@" + std::to_string(kNow), "organizer_status"), "unknown");
  EXPECT_EQ(column("uid-1@" + std::to_string(kNow), "last_seen_generation"), std::to_string(generation));
  EXPECT_EQ(column("uid-1@" + std::to_string(kNow), "deletion_state"), "active");
  EXPECT_EQ(column("uid-1@" + std::to_string(kNow), "move_count"), "0");
  EXPECT_EQ(db.text("SELECT state || ',' || write_qualified || ',' || capability_matrix_version "
                    "FROM calendar_snapshot_generations"),
            "ready,0,3");
  EXPECT_EQ(db.text("SELECT calendar_id || ',' || color_hex FROM calendars"), "cal,#FF0000");
  EXPECT_EQ(db.authorityEpoch(), 1);
}

TEST_F(CalendarSnapshotWriteTest, AnIdenticalReRunChangesNoEpoch) {
  const std::vector<CalendarEventData> events = {sampleEvent("a", kNow, kNow + kHour),
                                                 sampleEvent("b", kNow + 2 * kHour, kNow + 3 * kHour)};
  snapshot(events);
  const auto epoch = db.authorityEpoch();
  const auto second = snapshot(events, kNow + 1000);
  EXPECT_EQ(db.authorityEpoch(), epoch);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM events WHERE last_seen_generation = " + std::to_string(second)),
            2);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM events WHERE deletion_state != 'active'"), 0);
  // A changed meeting link advances it even with equal events.
  linker.answer = {{kNow, kNow + kHour}};
  snapshot(events, kNow + 2000);
  EXPECT_EQ(db.authorityEpoch(), epoch + 1);
  ASSERT_EQ(rederivation.calls.size(), 1u);
  EXPECT_EQ(rederivation.calls[0], linker.answer);
}

TEST_F(CalendarSnapshotWriteTest, UnseenEventsOfTheWindowAreMarkedMissing) {
  snapshot({sampleEvent("in", kNow, kNow + kHour),
            sampleEvent("edge-start", kWindowStart - kHour, kWindowStart),
            sampleEvent("edge-end", kWindowEnd, kWindowEnd + kHour),
            sampleEvent("gone", kNow + kHour, kNow + 2 * kHour)});
  db.execute("UPDATE events SET deletion_state = 'deleted', deleted_at = 5 WHERE event_key LIKE 'gone@%'");
  const auto before = db.authorityEpoch();
  const auto generation = snapshot({});
  const auto g = std::to_string(generation);
  EXPECT_EQ(column("in@" + std::to_string(kNow), "deletion_state"), "missing");
  EXPECT_EQ(column("in@" + std::to_string(kNow), "missing_generation"), g);
  EXPECT_EQ(column("gone@" + std::to_string(kNow + kHour), "deletion_state"), "deleted");
  EXPECT_EQ(column("gone@" + std::to_string(kNow + kHour), "missing_generation"), g);
  EXPECT_EQ(column("edge-start@" + std::to_string(kWindowStart - kHour), "deletion_state"), "active");
  EXPECT_EQ(column("edge-end@" + std::to_string(kWindowEnd), "deletion_state"), "active");
  EXPECT_EQ(db.text("SELECT state FROM calendar_snapshot_generations WHERE id = " + g), "ready");
  EXPECT_EQ(db.authorityEpoch(), before + 1);
  // A later run that does not see it either moves the mark to its generation;
  // a sighting makes it active again, also from "deleted".
  const auto third = snapshot({sampleEvent("gone", kNow + kHour, kNow + 2 * kHour)});
  EXPECT_EQ(column("in@" + std::to_string(kNow), "missing_generation"), std::to_string(third));
  EXPECT_EQ(column("gone@" + std::to_string(kNow + kHour), "deletion_state"), "active");
  EXPECT_EQ(column("gone@" + std::to_string(kNow + kHour), "deleted_at"), "NULL");
  EXPECT_EQ(column("gone@" + std::to_string(kNow + kHour), "missing_generation"), "NULL");
}

TEST_F(CalendarSnapshotWriteTest, TheFirstColourOfEachCalendarCounts) {
  auto red = sampleEvent("a", kNow, kNow + kHour);
  auto blue = sampleEvent("b", kNow, kNow + kHour);
  blue.calendarColorHex = "#0000FF";
  auto plain = sampleEvent("c", kNow, kNow + kHour);
  plain.calendarID = "plain";
  plain.calendarColorHex = std::nullopt;
  db.execute(
      "INSERT INTO calendars VALUES ('plain', '#111111', 1), ('other', '#222222', 1), ('cal', '#FF0000', 7)");
  snapshot({red, blue, plain});
  EXPECT_EQ(db.text("SELECT group_concat(calendar_id || ':' || color_hex || ':' || updated_at, ' ') FROM "
                    "(SELECT * FROM calendars ORDER BY calendar_id)"),
            "cal:#FF0000:7 other:#222222:1");  // unchanged colour keeps its time; no colour deletes
  snapshot({blue, red});
  EXPECT_EQ(db.text("SELECT color_hex || ':' || updated_at FROM calendars WHERE calendar_id = 'cal'"),
            "#0000FF:" + std::to_string(kNow));
}

TEST_F(CalendarSnapshotWriteTest, PeopleOffStoresNoIdentitiesAndSwitchingAdvancesOnce) {
  const std::vector<CalendarEventData> events = {sampleEvent("a", kNow, kNow + kHour)};
  db.execute("INSERT INTO meta (key, value) VALUES ('peopleEnabled', '1')");
  snapshot(events);
  const auto epoch = db.authorityEpoch();
  db.execute("UPDATE meta SET value = '0' WHERE key = 'peopleEnabled'");
  snapshot(events);
  EXPECT_EQ(column("a@" + std::to_string(kNow), "attendee_identities"), "NULL");
  EXPECT_EQ(column("a@" + std::to_string(kNow), "attendee_identity_signal_version"), "NULL");
  EXPECT_EQ(db.authorityEpoch(), epoch + 1);
  snapshot(events);
  EXPECT_EQ(db.authorityEpoch(), epoch + 1);
}

TEST_F(CalendarSnapshotWriteTest, MatchesByTrustedIdentityThenByKey) {
  auto event = sampleEvent("a", kNow, kNow + kHour);
  snapshot({event});
  EXPECT_EQ(column(event.eventKey, "identity_promoted_from_legacy"), "0");
  snapshot({event});  // found by its key among rows without a trusted identity
  EXPECT_EQ(column(event.eventKey, "identity_promoted_from_legacy"), "1");

  auto trusted = sampleEvent("t", kNow, kNow + kHour);
  trusted.trustedIdentityVersion = 1;
  trusted.trustedIdentity = "digest";
  snapshot({trusted});
  auto moved = trusted;
  moved.eventKey = "t@" + std::to_string(kNow + kHour);
  moved.start = kNow + kHour;
  moved.end = kNow + 2 * kHour;
  snapshot({moved});
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM events WHERE trusted_identity = 'digest'"), 1);
  EXPECT_EQ(column(trusted.eventKey, "move_count"), "1");  // the key never changes
  EXPECT_EQ(column(trusted.eventKey, "start_ts"), std::to_string(kNow + kHour));
  EXPECT_EQ(column(trusted.eventKey, "identity_promoted_from_legacy"), "0");
}

TEST_F(CalendarSnapshotWriteTest, AFailureRollsEverythingBack) {
  snapshot({sampleEvent("a", kNow, kNow + kHour)});
  db.execute("UPDATE meta SET value = '9223372036854775807' WHERE key = 'youProfileAuthorityEpoch'");
  const auto eventsBefore =
      db.text("SELECT group_concat(event_key || deletion_state || last_seen_generation) FROM events");
  EXPECT_THROW(snapshot({sampleEvent("b", kNow, kNow + kHour)}), YouProfileMetaFailure);
  EXPECT_EQ(db.text("SELECT group_concat(event_key || deletion_state || last_seen_generation) FROM events"),
            eventsBefore);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM calendar_snapshot_generations"), 1);
}

TEST_F(CalendarSnapshotWriteTest, GenerationRows) {
  db.queue().write([](Connection& c) {
    const auto revoked = insertGeneration(c, CalendarTruthStatus::revoked, 1, 2, 3, 3);
    const auto checking = insertCheckingGeneration(c, 1, 2, 3, 3);
    updateGenerationState(c, checking, CalendarTruthStatus::stale);
    EXPECT_LT(revoked, checking);
  });
  EXPECT_EQ(db.text("SELECT group_concat(state || write_qualified, ' ') FROM calendar_snapshot_generations"),
            "revoked0 stale0");
}

TEST_F(CalendarSnapshotWriteTest, FingerprintOfTheWindow) {
  EXPECT_EQ(db.queue().read([](Connection& c) { return eventsFingerprint(c, 0, kWindowEnd); }), "");
  db.execute(
      "INSERT INTO events (id, event_key, calendar_id, title, anchors, start_ts, end_ts, day, "
      "attendee_count, "
      "availability, self_organized, updated_at, attendee_identities, attendee_identity_signal_version) "
      "VALUES "
      "(7, 'k', 'c', 'It''s', '[]', 10, 20, 'd', 0, 'busy', 0, 0, '[\"b\",\"a\"]', 1), "
      "(9, 'j', 'c', 'T', '[]', 10, 20, 'd', 0, 'busy', 0, 0, 'not json', NULL)");
  EXPECT_EQ(db.queue().read([](Connection& c) { return eventsFingerprint(c, 0, 100); }),
            "7,'active',10,20,0,'It''s',NULL,1,'a\x1f"
            "b';9,'active',10,20,0,'T',NULL,NULL,''");
  EXPECT_EQ(db.queue().read([](Connection& c) { return eventsFingerprint(c, 20, 100); }), "");
}

}  // namespace
}  // namespace orlune::testing
