#include "database/writes/meeting_span_write.h"

#include <gtest/gtest.h>

#include "database/sql/connection.h"
#include "database/writes/database_write_error.h"
#include "test_database.h"

namespace orlune::testing {
namespace {

const std::int64_t k10 = utcMs(2024, 6, 10, 10);
constexpr std::int64_t kMinute = 60'000;

void addEvent(Connection& c, std::int64_t id, std::int64_t start, std::int64_t end, int allDay = 0,
              const char* deletion = "active") {
  c.runWith(
      "INSERT INTO events (id, event_key, calendar_id, title, anchors, start_ts, end_ts, day, "
      "attendee_count, "
      "availability, self_organized, updated_at, is_all_day, deletion_state) "
      "VALUES (?, ?, 'cal', 'Event', '[]', ?, ?, '2024-06-10', 2, 'busy', 0, 0, ?, ?)",
      id, "event-" + std::to_string(id), start, end, allDay, deletion);
}

void addBlock(Connection& c, std::int64_t start, std::int64_t end, const char* day,
              std::optional<std::string> workType) {
  c.runWith(
      "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, work_type) "
      "VALUES (?, ?, 'A', 'a', 'Work', 'app', ?, ?)",
      start, end, day, workType);
}

MeetingSpanWriteResult writeSpan(TestDatabase& db, RecordingDerivedDayWriters& derived, std::int64_t start,
                                 std::int64_t end) {
  return db.queue().write([&](Connection& c) {
    return insertMeetingSpan(c, "zoom", start, end, Calendar::utc(), end + kMinute, derived);
  });
}

TEST(MeetingSpanWriteTest, LinksTheEventThatOverlapsMost) {
  struct Case {
    const char* name;
    std::function<void(Connection&)> events;
    std::optional<std::int64_t> linked;
  };
  const Case cases[] = {
      {"20 and 30 minutes",
       [](Connection& c) {
         addEvent(c, 1, k10 - 10 * kMinute, k10 + 20 * kMinute);
         addEvent(c, 2, k10 + 30 * kMinute, k10 + 90 * kMinute);
       },
       2},
      {"equal overlaps go to the earlier start",
       [](Connection& c) {
         addEvent(c, 1, k10 + 30 * kMinute, k10 + 120 * kMinute);
         addEvent(c, 2, k10 - 30 * kMinute, k10 + 30 * kMinute);
       },
       2},
      {"equal starts go to the lower id",
       [](Connection& c) {
         addEvent(c, 5, k10, k10 + 60 * kMinute);
         addEvent(c, 4, k10, k10 + 70 * kMinute);
       },
       4},
      {"all-day and inactive events never",
       [](Connection& c) {
         addEvent(c, 1, k10, k10 + 60 * kMinute, 1);
         addEvent(c, 2, k10, k10 + 60 * kMinute, 0, "missing");
         addEvent(c, 3, k10, k10 + 60 * kMinute, 0, "deleted");
         addEvent(c, 4, k10 + 60 * kMinute, k10 + 90 * kMinute);  // touches only
       },
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestDatabase db;
    db.queue().write(c.events);
    RecordingDerivedDayWriters derived;
    auto result = writeSpan(db, derived, k10, k10 + 60 * kMinute);
    EXPECT_EQ(result.eventID, c.linked);
    auto stored = db.count("SELECT COALESCE(event_id, -1) FROM meeting_spans WHERE id = " +
                           std::to_string(result.spanID));
    EXPECT_EQ(stored, c.linked.value_or(-1));
    EXPECT_EQ(db.text("SELECT source || ' ' || day FROM meeting_spans"), "zoom 2024-06-10");
  }
}

TEST(MeetingSpanWriteTest, StampsOverlappingBlocksAndRefreshesTheirDays) {
  TestDatabase db;
  const std::int64_t start = utcMs(2024, 6, 9, 23, 40);
  const std::int64_t end = utcMs(2024, 6, 10, 0, 20);
  db.queue().write([&](Connection& c) {
    addBlock(c, start - 30 * kMinute, start, "2024-06-09", "Coding");  // ends as the span starts
    addBlock(c, start - 2 * kMinute, start + 5 * kMinute, "2024-06-09", "Coding");
    addBlock(c, start + 5 * kMinute, start + 15 * kMinute, "2024-06-09", std::nullopt);
    addBlock(c, end - 10 * kMinute, end + 5 * kMinute, "2024-06-10", "Meeting");  // already a meeting
    addBlock(c, end, end + 5 * kMinute, "2024-06-10", "Writing");                 // starts as it ends
  });
  RecordingDerivedDayWriters derived;
  auto result = writeSpan(db, derived, start, end);
  EXPECT_EQ(db.text("SELECT group_concat(COALESCE(work_type, '-'), ',') FROM (SELECT work_type FROM blocks "
                    "ORDER BY id)"),
            "Coding,Meeting,Meeting,Meeting,Writing");
  EXPECT_EQ(result.restampedDays, (std::set<std::string>{"2024-06-09"}));
  EXPECT_EQ(derived.calls, (std::vector<std::string>{
                               "rederive " + std::to_string(start) + "-" + std::to_string(end),
                               "refresh 2024-06-09",
                           }));
  EXPECT_EQ(db.text("SELECT day FROM meeting_spans"), "2024-06-09");
  // Work type is not a watched column of the stream linker.
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM meta WHERE key = 'streamLinkerInputsDirty'"), 0);
}

TEST(MeetingSpanWriteTest, RefusesASpanThatEndsBeforeItStarts) {
  TestDatabase db;
  RecordingDerivedDayWriters derived;
  try {
    writeSpan(db, derived, k10, k10 - 1);
    ADD_FAILURE() << "an inverted span was written";
  } catch (const DatabaseWriteFailure& e) {
    EXPECT_EQ(e.error(), DatabaseWriteError::meetingSpanEndsBeforeStart);
  }
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM meeting_spans"), 0);
  EXPECT_TRUE(derived.calls.empty());
  // An instant span is allowed.
  EXPECT_NO_THROW(writeSpan(db, derived, k10, k10));
}

TEST(MeetingSpanWriteTest, AFailedStatementLeavesNothing) {
  TestDatabase db;
  db.queue().write([&](Connection& c) {
    addEvent(c, 1, k10, k10 + 60 * kMinute);
    addBlock(c, k10, k10 + 5 * kMinute, "2024-06-10", "Coding");
  });
  RecordingDerivedDayWriters derived;
  const int failures = sweepInjectedFailures(db, {"meeting_spans", "blocks"},
                                             [&] { writeSpan(db, derived, k10, k10 + 30 * kMinute); });
  EXPECT_GE(failures, 5);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM meeting_spans WHERE event_id = 1"), 1);
}

}  // namespace
}  // namespace orlune::testing
