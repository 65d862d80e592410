#include "database/writes/day_event_writes.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "base/manual_clock.h"
#include "database/sql/connection.h"
#include "database/writes/craft_evidence_revision.h"
#include "test_database.h"

namespace orlune::testing {
namespace {

constexpr const char* kDay = "2024-06-10";
constexpr const char* kNextDay = "2024-06-11";

// 2024-06-10 at hh:mm UTC; hours past 23 run into the next day.
std::int64_t at(int hour, int minute) { return utcMs(2024, 6, 10) + (hour * 60LL + minute) * 60'000; }

std::string clock(std::int64_t ms) {
  const std::int64_t minutes = (ms - utcMs(2024, 6, 10)) / 60'000;
  char text[16];
  std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>((minutes / 60) % 24),
                static_cast<long long>(minutes % 60));
  return text;
}

void addEvent(Connection& c, const char* day, const char* kind, std::int64_t start, std::int64_t end) {
  c.runWith("INSERT INTO day_events (day, kind, start_ts, end_ts) VALUES (?, ?, ?, ?)", day, kind, start,
            end);
}

// "day kind hh:mm-hh:mm [cause]" per row, ordered by kind and start.
std::vector<std::string> rows(TestDatabase& db) {
  return db.queue().read([](Connection& c) {
    return c.fetchAll<std::string>("SELECT * FROM day_events ORDER BY kind, start_ts", {}, [](const Row& r) {
      auto line = r.text("day") + " " + r.text("kind") + " " + clock(r.int64("start_ts")) + "-" +
                  clock(r.int64("end_ts"));
      if (auto cause = r.optionalText("cause")) line += " " + *cause;
      return line;
    });
  });
}

class DayEventWritesTest : public ::testing::Test {
 protected:
  void unobserved(std::vector<ObservationSlice> slices) {
    recordUnobservedIntervals(db_.queue(), slices, Calendar::utc(), clock_, derived_);
  }
  TestDatabase db_;
  ManualClock clock_{utcMs(2024, 6, 12)};
  RecordingDerivedDayWriters derived_;
};

TEST_F(DayEventWritesTest, UnobservedSpansCutBreaksAndDegradedSpans) {
  db_.queue().write([](Connection& c) {
    addEvent(c, kDay, "break", at(9, 50), at(10, 40));
    addEvent(c, kDay, "degraded", at(10, 5), at(10, 25));  // wholly inside: removed
    addEvent(c, kDay, "break", at(23, 0), at(25, 0));      // remainder after midnight
    addEvent(c, kDay, "login", at(10, 10), at(10, 10));    // other kinds stay
  });
  unobserved({{kDay, at(10, 0), at(10, 30), UnobservedCause::sleep},
              {kDay, at(23, 30), at(24, 0), UnobservedCause::lock},
              {kNextDay, at(24, 0), at(24, 30), UnobservedCause::lock}});
  EXPECT_EQ(rows(db_), (std::vector<std::string>{
                           "2024-06-10 break 09:50-10:00",
                           "2024-06-10 break 10:30-10:40",
                           "2024-06-10 break 23:00-23:30",
                           "2024-06-11 break 00:30-01:00",
                           "2024-06-10 login 10:10-10:10",
                           "2024-06-10 unobserved 10:00-10:30 sleep",
                           "2024-06-10 unobserved 23:30-00:00 lock",
                           "2024-06-11 unobserved 00:00-00:30 lock",
                       }));
}

TEST_F(DayEventWritesTest, BreaksAndDegradedSpansAreWrittenAroundUnobservedRows) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::int64_t, std::int64_t>> unobserved;
    bool isBreak;
    std::int64_t start;
    std::int64_t end;
    std::vector<std::string> written;
  };
  const Case cases[] = {
      {"two holes",
       {{at(10, 5), at(10, 10)}, {at(10, 20), at(10, 25)}},
       true,
       at(10, 0),
       at(10, 30),
       {"2024-06-10 break 10:00-10:05", "2024-06-10 break 10:10-10:20", "2024-06-10 break 10:25-10:30"}},
      {"overlapping unobserved rows",
       {{at(10, 5), at(10, 15)}, {at(10, 10), at(10, 20)}},
       true,
       at(10, 0),
       at(10, 30),
       {"2024-06-10 break 10:00-10:05", "2024-06-10 break 10:20-10:30"}},
      {"across midnight",
       {{at(23, 55), at(24, 5)}},
       true,
       at(23, 50),
       at(24, 20),
       {"2024-06-10 break 23:50-23:55", "2024-06-11 break 00:05-00:20"}},
      {"wholly covered break", {{at(9, 0), at(11, 0)}}, true, at(10, 0), at(10, 30), {}},
      {"zero length break", {}, true, at(10, 0), at(10, 0), {}},
      {"wholly covered degraded span", {{at(9, 0), at(11, 0)}}, false, at(10, 0), at(10, 30), {}},
      {"degraded span after a hole",
       {{at(9, 0), at(10, 10)}},
       false,
       at(10, 0),
       at(10, 30),
       {"2024-06-10 degraded 10:10-10:30"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestDatabase db;
    db.queue().write([&](Connection& conn) {
      for (auto [s, e] : c.unobserved) addEvent(conn, kDay, "unobserved", s, e);
    });
    if (c.isBreak) {
      recordPresenceEvent(db.queue(), kDay, true, c.start, c.end, Calendar::utc());
    } else {
      recordDegradedIntervals(db.queue(), {{kDay, c.start, c.end, UnobservedCause::crash}}, Calendar::utc());
    }
    std::vector<std::string> written;
    for (auto& row : rows(db)) {
      if (row.find("unobserved") == std::string::npos) written.push_back(row);
    }
    EXPECT_EQ(written, c.written);
  }
}

TEST_F(DayEventWritesTest, LoginAndLogoutMarks) {
  recordPresenceEvent(db_.queue(), kDay, false, at(8, 0), at(8, 0), Calendar::utc());
  db_.queue().write([](Connection& c) {
    DayEventWrites::replaceLogout(c, kDay, at(18, 0));
    DayEventWrites::replaceLogout(c, kDay, at(19, 0));
  });
  EXPECT_EQ(rows(db_),
            (std::vector<std::string>{"2024-06-10 login 08:00-08:00", "2024-06-10 logout 19:00-19:00"}));
}

TEST_F(DayEventWritesTest, TouchedDaysAreBroughtInLine) {
  db_.queue().write([](Connection& c) {
    for (const char* day : {"2024-06-08", "2024-06-09", "2024-06-10"}) {
      c.runWith(
          "INSERT INTO day_rollups (day, total_active_ms, deep_work_ms, deep_buckets, focus_run_count, "
          "context_switches, switch_hourly, meeting_count, meeting_ms, mix_meetings_ms, mix_messaging_ms, "
          "mix_output_ms, mix_intake_ms, break_count, break_ms, finalized_ts) "
          "VALUES (?, 0, 0, '[]', 0, 0, '[]', 0, 0, 0, 0, 0, 0, 0, 0, 0)",
          day);
    }
    for (const char* day : {"2024-06-08", "2024-06-10"}) {  // 2024-06-09 has a rollup but no blocks
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) "
          "VALUES (1, 2, 'A', 'a', 'Work', 'app', ?)",
          day);
    }
    addEvent(c, "2024-06-07", "break", at(-48, 0), at(-47, 0));
  });
  derived_.changedRollupDays = {"2024-06-10"};
  const std::string now = std::to_string(utcMs(2024, 6, 12));
  unobserved({{"2024-06-11", at(25, 0), at(26, 0), UnobservedCause::quit},
              {"2024-06-10", at(9, 0), at(10, 0), UnobservedCause::pause},
              {"2024-06-09", at(-10, 0), at(-10, 0), UnobservedCause::pause},  // empty, still touched
              {"2024-06-08", at(-48, 0), at(-46, 0), UnobservedCause::crash}});
  EXPECT_EQ(derived_.calls, (std::vector<std::string>{
                                "writeRollup 2024-06-08 blocks=1 now=" + now,
                                "writeRollup 2024-06-10 blocks=1 now=" + now,
                                "invalidate 2024-06-07 2024-06-09 2024-06-11",
                            }));
  // Only the changed rollup bumps the planning evidence revision.
  EXPECT_EQ(db_.count("SELECT revision FROM craft_evidence_state"), 1);
  EXPECT_EQ(std::to_string(db_.count("SELECT updated_at FROM craft_evidence_state")), now);
  EXPECT_EQ(db_.count("SELECT COUNT(*) FROM day_events WHERE kind = 'unobserved'"), 3);
}

TEST_F(DayEventWritesTest, AFailedStatementLeavesNothing) {
  db_.queue().write([](Connection& c) {
    addEvent(c, kDay, "break", at(9, 50), at(10, 40));
    addEvent(c, kDay, "degraded", at(9, 0), at(12, 0));
    c.execute(
        "INSERT INTO day_rollups (day, total_active_ms, deep_work_ms, deep_buckets, focus_run_count, "
        "context_switches, switch_hourly, meeting_count, meeting_ms, mix_meetings_ms, mix_messaging_ms, "
        "mix_output_ms, mix_intake_ms, break_count, break_ms, finalized_ts) "
        "VALUES ('2024-06-10', 0, 0, '[]', 0, 0, '[]', 0, 0, 0, 0, 0, 0, 0, 0, 0);"
        "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) "
        "VALUES (1, 2, 'A', 'a', 'Work', 'app', '2024-06-10')");
  });
  derived_.changedRollupDays = {kDay};
  const int failures = sweepInjectedFailures(db_, {"day_events", "day_rollups", "craft_evidence_state"}, [&] {
    unobserved({{kDay, at(10, 0), at(10, 30), UnobservedCause::sleep}});
  });
  EXPECT_GE(failures, 8);
  EXPECT_EQ(db_.count("SELECT revision FROM craft_evidence_state"), 1);
}

}  // namespace
}  // namespace orlune::testing
