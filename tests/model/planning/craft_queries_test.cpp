#include "model/planning/craft_queries.h"

#include <gtest/gtest.h>

#include "craft_test_database.h"
#include "database/days/day_key.h"
#include "database/sql/connection.h"
#include "model/day/day_rollup_row.h"
#include "settings/working_schedule.h"

namespace orlune {
namespace {

using testing::craftDraft;
using testing::CraftTestDatabase;

constexpr std::int64_t kQueryDayMs = 86'400'000;
constexpr std::int64_t kQueryHourMs = 3'600'000;
// The target week: Monday 2025-01-13 to Sunday 2025-01-19, in UTC.
constexpr std::int64_t kQueryWeekStart = 1'736'726'400'000;
constexpr std::int64_t kQueryWeekEnd = kQueryWeekStart + 7 * kQueryDayMs;

std::int64_t queryWeekAt(double hours) {
  return kQueryWeekStart + static_cast<std::int64_t>(hours * static_cast<double>(kQueryHourMs));
}

class CraftQueriesTest : public ::testing::Test {
 protected:
  CraftTestDatabase db;

  CraftQueries queries(Calendar calendar = Calendar::utc()) { return CraftQueries{db.queue(), calendar}; }

  std::int64_t insertGeneration(std::string_view state, std::optional<std::int64_t> coveredStart,
                                std::optional<std::int64_t> coveredEnd) {
    return db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO calendar_snapshot_generations (state, covered_start, covered_end, observed_at, "
          "write_qualified, capability_matrix_version) VALUES (?, ?, ?, 0, 1, 1)",
          state, coveredStart, coveredEnd);
      return c.lastInsertRowId();
    });
  }
  CraftQueryError plannerError(std::string_view start, std::string_view end, std::int64_t generation,
                               Calendar calendar = Calendar::utc()) {
    try {
      db.queue().read(
          [&](Connection& c) { return queries(calendar).plannerInput(c, start, end, generation); });
    } catch (const CraftQueryFailure& failure) {
      return failure.error();
    }
    ADD_FAILURE() << "no error for " << start << " to " << end;
    return CraftQueryError::snapshotUnavailable;
  }
  CraftPlannerInput plannerInput(std::int64_t generation, std::string_view start = "2025-01-13",
                                 std::string_view end = "2025-01-19") {
    return db.queue().read([&](Connection& c) { return queries().plannerInput(c, start, end, generation); });
  }
  void insertEventRow(std::int64_t id, std::int64_t start, std::int64_t end, std::int64_t generation,
                      std::string_view extraColumns = "", std::string_view extraValues = "") {
    db.execute(
        "INSERT INTO events (id, event_key, calendar_id, source_id, title, anchors, start_ts, end_ts, day, "
        "attendee_count, availability, self_organized, updated_at, last_seen_generation" +
        std::string(extraColumns) + ") VALUES (" + std::to_string(id) + ", 'key-" + std::to_string(id) +
        "', 'cal', 'src', 'Event', '[]', " + std::to_string(start) + ", " + std::to_string(end) +
        ", '2025-01-13', 2, 'busy', 0, 0, " + std::to_string(generation) + std::string(extraValues) + ")");
  }
  void insertBlock(std::string_view day, std::int64_t start, std::int64_t end, std::string_view bundle,
                   std::string_view workType = "Coding") {
    db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
          "work_type) "
          "VALUES (?, ?, ?, ?, 'Development', 'work', ?, ?)",
          start, end, bundle, bundle, day, workType);
    });
  }
  void insertSummary(std::string_view day, std::string_view tense, std::string_view signature) {
    db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO day_summaries (day, tense, source, segments, signature, updated_at) "
          "VALUES (?, ?, 'test', '[]', ?, 0)",
          day, tense, signature);
    });
  }
  // Committed hold writes need proposals: a draft of four standalone holds.
  void prepareHoldProposals() {
    const auto snapshot = db.insertSnapshot();
    db.write([&](CraftPersistence p) { return p.activateDraft(craftDraft({}, 4, snapshot), 0); });
  }
  void insertHoldWrite(std::int64_t proposal, std::string_view state, std::string_view receipt,
                       std::int64_t start, std::int64_t end, std::string_view source = "src") {
    db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO craft_hold_writes (generation_id, proposal_id, state, lifecycle_epoch, "
          "marker_version, "
          "marker_nonce, calendar_id, source_id, start_ts, end_ts, deadline_ts, receipt, updated_at) "
          "VALUES (1, ?, ?, 0, 1, ?, 'cal', ?, ?, ?, ?, ?, 0)",
          proposal, state, "nonce-" + std::to_string(proposal), source, start, end, end, receipt);
    });
  }
};

TEST_F(CraftQueriesTest, DateForDayIsLenient) {
  const Calendar berlin = *Calendar::inZone("Europe/Berlin");
  const double march4 = 1'741'042'800'000.0;  // 2025-03-04 00:00 in Berlin (UTC+1)
  EXPECT_EQ(CraftQueries::dateForDay("2025-03-04", berlin), march4);
  EXPECT_EQ(CraftQueries::dateForDay("2025--03-04", berlin), march4);
  EXPECT_EQ(CraftQueries::dateForDay("2025-x-03-04", berlin), march4);
  EXPECT_EQ(CraftQueries::dateForDay("2025-03", berlin), std::nullopt);
  EXPECT_EQ(CraftQueries::dateForDay("2025-03-04-05", berlin), std::nullopt);
  EXPECT_EQ(CraftQueries::dateForDay("", berlin), std::nullopt);
  // Out-of-range parts roll over: 30 February is 2 March.
  EXPECT_EQ(CraftQueries::dateForDay("2025-02-30", berlin), march4 - 2 * kQueryDayMs);
  EXPECT_EQ(CraftQueries::weekStartOfDay("2025-01-19"), "2025-01-13");
  EXPECT_EQ(CraftQueries::weekStartOfDay("2025-01-13"), "2025-01-13");
  EXPECT_EQ(CraftQueries::weekStartOfDay("2025-01-12"), "2025-01-06");
  EXPECT_EQ(CraftQueries::weekStartOfDay("Monday"), std::nullopt);
}

TEST_F(CraftQueriesTest, PlannerInputErrors) {
  const auto ready = insertGeneration("ready", kQueryWeekStart, kQueryWeekEnd);
  const auto stale = insertGeneration("stale", kQueryWeekStart, kQueryWeekEnd);
  const auto shortByOne = insertGeneration("ready", kQueryWeekStart, kQueryWeekEnd - 1);
  const auto lateStart = insertGeneration("ready", kQueryWeekStart + 1, kQueryWeekEnd);
  const auto uncovered = insertGeneration("ready", kQueryWeekStart, std::nullopt);
  struct Case {
    const char* start;
    const char* end;
    std::int64_t generation;
    CraftQueryError expected;
  };
  const std::vector<Case> cases = {
      // The week is checked before the database is read: even a missing
      // generation reports the week.
      {"2025-01-13", "2025-01-13", 999, CraftQueryError::invalidTargetWeek},
      {"2025-01-13", "2025-01-20", ready, CraftQueryError::invalidTargetWeek},
      {"2025-01-13", "2025-01-18", ready, CraftQueryError::invalidTargetWeek},
      {"week", "2025-01-19", ready, CraftQueryError::invalidTargetWeek},
      {"2025-01-13", "sunday", ready, CraftQueryError::invalidTargetWeek},
      {"2025-01-13", "2025-01-19", 999, CraftQueryError::snapshotUnavailable},
      {"2025-01-13", "2025-01-19", stale, CraftQueryError::snapshotUnavailable},
      {"2025-01-13", "2025-01-19", uncovered, CraftQueryError::snapshotUnavailable},
      {"2025-01-13", "2025-01-19", shortByOne, CraftQueryError::targetWeekOutsideSnapshot},
      {"2025-01-13", "2025-01-19", lateStart, CraftQueryError::targetWeekOutsideSnapshot},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plannerError(c.start, c.end, c.generation), c.expected) << c.start << " " << c.end;
  }
  EXPECT_NO_THROW(plannerInput(ready));
}

TEST_F(CraftQueriesTest, DaylightSavingWeekIsOneHourShort) {
  const Calendar berlin = *Calendar::inZone("Europe/Berlin");
  const std::int64_t start = 1'742'770'800'000;  // Monday 2025-03-24 00:00 in Berlin
  const std::int64_t end = start + 167 * kQueryHourMs;
  const auto exact = insertGeneration("ready", start, end);
  const auto shortByOne = insertGeneration("ready", start, end - 1);
  EXPECT_EQ(plannerError("2025-03-24", "2025-03-30", shortByOne, berlin),
            CraftQueryError::targetWeekOutsideSnapshot);
  const auto input = db.queue().read([&](Connection& c) {
    return CraftQueries{db.queue(), berlin}.plannerInput(c, "2025-03-24", "2025-03-30", exact);
  });
  EXPECT_EQ(input.timezoneID, "Europe/Berlin");
  EXPECT_EQ(input.calendar, berlin);
}

DayRollupRow workedDay(std::string day, bool hasBounds = true) {
  DayRollupRow row;
  row.day = std::move(day);
  if (hasBounds) {
    row.firstTs = 1;
    row.lastTs = 2;
  }
  return row;
}

TEST_F(CraftQueriesTest, EnvelopesNeedThreeWorkedWeeksOfTheWeekday) {
  const std::vector<std::string> week = {"2025-01-13", "2025-01-14", "2025-01-15", "2025-01-16",
                                         "2025-01-17", "2025-01-18", "2025-01-19"};
  const WorkingSchedule& schedule = WorkingSchedule::defaultSchedule();
  // Mondays of two weeks, a Monday without bounds, three Tuesdays and three
  // Saturdays (not a working day).
  std::vector<DayRollupRow> history = {
      workedDay("2025-01-06"), workedDay("2024-12-30"), workedDay("2024-12-23", false),
      workedDay("2025-01-07"), workedDay("2024-12-31"), workedDay("2024-12-24"),
      workedDay("2025-01-11"), workedDay("2025-01-04"), workedDay("2024-12-28")};
  auto envelopes = CraftQueries::dayEnvelopes(week, history, schedule, Calendar::utc());
  ASSERT_EQ(envelopes.size(), 1u);
  EXPECT_EQ(envelopes[0], (CraftDayEnvelope{"2025-01-14", {queryWeekAt(24 + 9), queryWeekAt(24 + 17)}}));

  history.push_back(workedDay("2024-12-16"));  // a third Monday in another week
  envelopes = CraftQueries::dayEnvelopes(week, history, schedule, Calendar::utc());
  ASSERT_EQ(envelopes.size(), 2u);
  EXPECT_EQ(envelopes[0], (CraftDayEnvelope{"2025-01-13", {queryWeekAt(9), queryWeekAt(17)}}));
  EXPECT_EQ(envelopes[1].day, "2025-01-14");

  // Days that are not day keys get nothing.
  EXPECT_TRUE(CraftQueries::dayEnvelopes({"someday"}, history, schedule, Calendar::utc()).empty());
}

TEST_F(CraftQueriesTest, WeekFromWednesdayRunsToTuesday) {
  const std::int64_t wednesday = kQueryWeekStart + 2 * kQueryDayMs;
  const auto generation = insertGeneration("ready", wednesday, wednesday + 7 * kQueryDayMs);
  // Three worked weeks of every weekday, each day with blocks.
  for (int day = 0; day < 21; ++day) {
    const std::int64_t dayStart = kQueryWeekStart - (21 - day) * kQueryDayMs;
    const std::string key = dayKey(dayStart, Calendar::utc());
    insertBlock(key, dayStart + 9 * kQueryHourMs, dayStart + 10 * kQueryHourMs, "com.editor");
    db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO day_rollups (day, total_active_ms, first_ts, last_ts, deep_work_ms, deep_buckets, "
          "focus_run_count, context_switches, switch_hourly, meeting_count, meeting_ms, mix_meetings_ms, "
          "mix_messaging_ms, mix_output_ms, mix_intake_ms, break_count, break_ms, finalized_ts) "
          "VALUES (?, 1, 1, 2, 0, '{}', 0, 0, '[]', 0, 0, 0, 0, 0, 0, 0, 0, 0)",
          key);
    });
  }
  const auto input = plannerInput(generation, "2025-01-15", "2025-01-21");
  std::vector<std::string> days;
  for (const auto& envelope : input.envelopes) days.push_back(envelope.day);
  EXPECT_EQ(days,
            (std::vector<std::string>{"2025-01-15", "2025-01-16", "2025-01-17", "2025-01-20", "2025-01-21"}));
  EXPECT_EQ(input.targetWeekStart, "2025-01-15");
  EXPECT_EQ(input.snapshotGeneration, generation);
}

TEST_F(CraftQueriesTest, EventsOfTheSnapshotBecomePlanningEvents) {
  prepareHoldProposals();
  const auto older = insertGeneration("ready", kQueryWeekStart, kQueryWeekEnd);
  const auto generation = insertGeneration("ready", kQueryWeekStart, kQueryWeekEnd);
  db.execute("INSERT INTO calendars (calendar_id, color_hex, updated_at) VALUES ('cal', '#FF0000', 0)");
  insertEventRow(1, queryWeekAt(10), queryWeekAt(11), generation);
  insertEventRow(2, queryWeekAt(9), queryWeekAt(10), older);
  insertEventRow(3, queryWeekAt(9), queryWeekAt(10), generation, ", deletion_state", ", 'missing'");
  insertEventRow(4, queryWeekAt(-24), queryWeekAt(24), generation, ", is_all_day", ", 1");
  db.execute(
      "INSERT INTO events (id, event_key, calendar_id, source_id, title, anchors, start_ts, end_ts, day, "
      "attendee_count, availability, self_organized, updated_at, last_seen_generation, recurrence_id, "
      "trusted_identity_version, trusted_identity, organizer_status, response_status, move_count) VALUES "
      "(5, 'key-5', 'plain', 'src', 'Review', '[]', " +
      std::to_string(queryWeekAt(12)) + ", " + std::to_string(queryWeekAt(13)) +
      ", '2025-01-13', 2, 'tentative', 1, 0, " + std::to_string(generation) +
      ", '', 2, 'occ-5', 'self', 'accepted', 3)");
  insertEventRow(6, queryWeekAt(7 * 24), queryWeekAt(7 * 24 + 1), generation);  // after the week
  // A written hold the user moved: its key still names the hold.
  insertHoldWrite(1, "written", "rcpt-7", queryWeekAt(14), queryWeekAt(15));
  db.execute(
      "INSERT INTO events (id, event_key, calendar_id, source_id, title, anchors, start_ts, end_ts, day, "
      "attendee_count, availability, self_organized, updated_at, last_seen_generation) VALUES "
      "(7, 'rcpt-7@" +
      std::to_string(queryWeekAt(14)) + "', 'cal', 'src', 'Focus time', '[]', " +
      std::to_string(queryWeekAt(16)) + ", " + std::to_string(queryWeekAt(17)) +
      ", '2025-01-13', 0, 'free', "
      "1, 0, " +
      std::to_string(generation) + ")");

  const auto input = plannerInput(generation);
  std::vector<std::int64_t> ids;
  for (const auto& event : input.events) ids.push_back(event.rowID);
  EXPECT_EQ(ids, (std::vector<std::int64_t>{4, 1, 5, 7}));

  EXPECT_TRUE(input.events[0].isAllDay);
  EXPECT_EQ(input.events[0].blockKey, "key:key-4");
  EXPECT_EQ(input.events[0].occurrenceKey, std::nullopt);
  EXPECT_EQ(input.events[1].calendarColorHex, "#FF0000");
  EXPECT_FALSE(input.events[1].isRecurring);
  EXPECT_FALSE(input.events[1].isOrluneHold);

  CraftPlanningEvent expected;
  expected.rowID = 5;
  expected.occurrenceKey = "v2:occ-5";
  expected.start = queryWeekAt(12);
  expected.end = queryWeekAt(13);
  expected.day = "2025-01-13";
  expected.availability = "tentative";
  expected.responseStatus = "accepted";
  expected.organizerStatus = CalendarOrganizerStatus::selfOrganized;
  expected.isRecurring = true;  // an empty recurrence id still counts
  expected.moveCount = 3;
  expected.title = "Review";
  expected.calendarID = "plain";  // a calendar without colour
  expected.blockKey = "event:occ-5";
  EXPECT_EQ(input.events[2], expected);

  EXPECT_TRUE(input.events[3].isOrluneHold);
}

TEST_F(CraftQueriesTest, FocusHistoryAndPriorHolds) {
  const auto generation = insertGeneration("ready", kQueryWeekStart, kQueryWeekEnd);
  const std::int64_t tuesday = kQueryWeekStart - 6 * kQueryDayMs;  // 2025-01-07
  // Three runs: editor, browser, editor again after a pause.
  insertBlock("2025-01-07", tuesday + 9 * kQueryHourMs, tuesday + 10 * kQueryHourMs, "com.editor");
  insertBlock("2025-01-07", tuesday + 10 * kQueryHourMs, tuesday + 11 * kQueryHourMs, "com.browser",
              "Reading");
  insertBlock("2025-01-07", tuesday + 14 * kQueryHourMs, tuesday + 15 * kQueryHourMs, "com.editor");
  insertBlock("2025-01-09", tuesday + 2 * kQueryDayMs, tuesday + 2 * kQueryDayMs + kQueryHourMs,
              "com.editor");
  insertBlock("2025-01-14", kQueryWeekStart + kQueryDayMs, kQueryWeekStart + kQueryDayMs + 1, "com.editor");
  insertSummary("2025-01-07", "past", "final");
  insertSummary("2025-01-08", "past", "final");        // no blocks left
  insertSummary("2025-01-09", "past", "provisional");  // not final
  insertSummary("2025-01-14", "past", "final");        // inside the target week
  db.execute(
      "INSERT INTO meeting_spans (source, start_ts, end_ts, day) VALUES "
      "('zoom', " +
      std::to_string(tuesday + 16 * kQueryHourMs) + ", " + std::to_string(tuesday + 17 * kQueryHourMs) +
      ", '2025-01-07'), "
      "('zoom', " +
      std::to_string(tuesday + 12 * kQueryHourMs) + ", " + std::to_string(tuesday + 13 * kQueryHourMs) +
      ", '2025-01-07')");
  db.execute(
      "INSERT INTO hold_attainment (event_id, source_key, day, planned_start_ts, hold_ms, active_ms, "
      "on_intended_ms, on_work_ms, elsewhere_ms, session_ms, computed_at, deletion_observed, "
      "outcome_finalized) VALUES "
      "(1, 'event-row:1', '2024-01-02', 500, 60, 0, 0, 0, 0, 30, 0, 0, 1), "
      "(NULL, 'craft-hold:b', '2025-01-07', 100, 90, 0, 0, 0, 0, 45, 0, 1, 1), "
      "(NULL, 'craft-hold:a', '2025-01-07', 100, 80, 0, 0, 0, 0, 40, 0, 1, 1), "
      "(2, 'event-row:2', '2025-01-07', 50, 70, 0, 0, 0, 0, 35, 0, 0, 0)");

  const auto input = plannerInput(generation);
  const std::vector<std::int64_t> meetings = {tuesday + 12 * kQueryHourMs, tuesday + 16 * kQueryHourMs};
  const auto outcomes = input.focusHistory.outcomes();
  const auto samples = input.focusHistory.samples();
  EXPECT_TRUE(input.focusOutcomes.empty());
  EXPECT_TRUE(input.evidenceSamples.empty());
  ASSERT_EQ(outcomes.size(), 3u);
  EXPECT_EQ(outcomes[0],
            (CraftFocusOutcome{"2025-01-07", "2025-01-06", tuesday + 9 * kQueryHourMs,
                               tuesday + 10 * kQueryHourMs, kQueryHourMs, true, true, meetings}));
  EXPECT_EQ(outcomes[2].start, tuesday + 14 * kQueryHourMs);
  EXPECT_EQ(outcomes[2].meetingStarts, meetings);
  ASSERT_EQ(samples.size(), 3u);
  EXPECT_EQ(samples[1], (CraftEvidenceSample{
                            "2025-01-06", 3, "midday", kQueryHourMs, {{WorkType::reading, kQueryHourMs}}}));
  EXPECT_EQ(samples[0].focusBucket, "morning");

  EXPECT_EQ(input.priorHolds,
            (std::vector<CraftPriorHoldOutcome>{{100, 80, 40}, {100, 90, 45}, {500, 60, 30}}));
}

TEST_F(CraftQueriesTest, WrittenHoldMatchStrengths) {
  prepareHoldProposals();
  const auto older = insertGeneration("ready", kQueryWeekStart, kQueryWeekEnd);
  const auto generation = insertGeneration("ready", kQueryWeekStart, kQueryWeekEnd);
  const auto addEvent = [&](std::int64_t id, std::string key, std::int64_t start, std::int64_t end,
                            std::int64_t eventGeneration, std::string_view source = "src") {
    db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO events (id, event_key, calendar_id, source_id, title, anchors, start_ts, end_ts, day, "
          "attendee_count, availability, self_organized, updated_at, last_seen_generation) "
          "VALUES (?, ?, 'cal', ?, 'Focus time', '[]', ?, ?, '2025-01-13', 0, 'free', 1, 0, ?)",
          id, key, source, start, end, eventGeneration);
    });
  };
  const auto keyOf = [](std::string receipt, std::int64_t start) {
    return receipt + "@" + std::to_string(start);
  };
  // 1: a placed hold. 2: moved by the user. 3: staged with a receipt (any
  // state excludes its exact event, only written/honoured ones are placed).
  // 4: its event is of an older generation. 5: another source.
  insertHoldWrite(1, "written", "r1", queryWeekAt(9), queryWeekAt(10));
  insertHoldWrite(2, "honored", "r2", queryWeekAt(11), queryWeekAt(12));
  insertHoldWrite(3, "pending", "r3", queryWeekAt(13), queryWeekAt(14));
  insertHoldWrite(4, "written", "r4", queryWeekAt(15), queryWeekAt(16));
  addEvent(1, keyOf("r1", queryWeekAt(9)), queryWeekAt(9), queryWeekAt(10), generation);
  addEvent(2, keyOf("r2", queryWeekAt(11)), queryWeekAt(11) + 30 * 60'000, queryWeekAt(12), generation);
  addEvent(3, keyOf("r3", queryWeekAt(13)), queryWeekAt(13), queryWeekAt(14), generation);
  addEvent(4, keyOf("r4", queryWeekAt(15)), queryWeekAt(15), queryWeekAt(16), older);
  addEvent(5, keyOf("r1", queryWeekAt(9)) + "x", queryWeekAt(9), queryWeekAt(10), generation);
  addEvent(6, "plain", queryWeekAt(17), queryWeekAt(18), generation);

  const auto review = db.queue().read(
      [&](Connection& c) { return queries().reviewEvents(c, generation, kQueryWeekStart, kQueryWeekEnd); });
  std::vector<std::int64_t> ids;
  for (const auto& event : review.events) {
    ids.push_back(event.rowID);
    EXPECT_FALSE(event.isOrluneHold);
    EXPECT_EQ(event.calendarColorHex, std::nullopt);
  }
  EXPECT_EQ(ids, (std::vector<std::int64_t>{5, 2, 6}));
  EXPECT_EQ(review.placedHolds, (std::vector<CraftInterval>{{queryWeekAt(9), queryWeekAt(10)}}));

  const auto written = db.queue().read(
      [&](Connection& c) { return CraftQueries::writtenHoldEventIDs(kQueryWeekStart, kQueryWeekEnd, c); });
  EXPECT_EQ(written, (std::unordered_set<std::int64_t>{1, 2, 3, 4}));
  // The window bounds the events: one ending at the window start is out.
  const auto later = db.queue().read(
      [&](Connection& c) { return CraftQueries::writtenHoldEventIDs(queryWeekAt(10), kQueryWeekEnd, c); });
  EXPECT_EQ(later, (std::unordered_set<std::int64_t>{2, 3, 4}));

  const auto reviewError = [&](std::int64_t gen, std::int64_t end) {
    try {
      db.queue().read([&](Connection& c) { return queries().reviewEvents(c, gen, kQueryWeekStart, end); });
    } catch (const CraftQueryFailure& failure) {
      return failure.error() == CraftQueryError::snapshotUnavailable;
    }
    return false;
  };
  EXPECT_TRUE(reviewError(generation, kQueryWeekEnd + 1));
  EXPECT_TRUE(reviewError(999, kQueryWeekEnd));
}

TEST_F(CraftQueriesTest, CalendarColoursSkipNothingStored) {
  db.execute(
      "INSERT INTO calendars (calendar_id, color_hex, updated_at) VALUES ('b', '#00FF00', 0), ('a', "
      "'#0000FF', 0)");
  const auto colours = db.queue().read([](Connection& c) { return CraftQueries::calendarColors(c); });
  EXPECT_EQ(colours, (std::map<std::string, std::string>{{"a", "#0000FF"}, {"b", "#00FF00"}}));
}

}  // namespace
}  // namespace orlune
