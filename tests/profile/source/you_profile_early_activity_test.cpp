#include "profile/source/you_profile_early_activity.h"

#include <gtest/gtest.h>

#include "database/sql/connection.h"
#include "profile/engine/you_profile_analysis.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

constexpr std::int64_t kSourceGapDayMs = 86'400'000;
constexpr std::int64_t kSourceGapMarch4 = 1'709'510'400'000;  // 2024-03-04 00:00 UTC

void sourceInsertRollup(Connection& c, const std::string& day, std::int64_t activeMs, std::int64_t deepMs = 0,
                        std::int64_t runs = 0) {
  c.runWith(
      "INSERT INTO day_rollups (day, total_active_ms, deep_work_ms, deep_buckets, focus_run_count, "
      "context_switches, switch_hourly, meeting_count, meeting_ms, mix_meetings_ms, mix_messaging_ms, "
      "mix_output_ms, mix_intake_ms, break_count, break_ms, finalized_ts) "
      "VALUES (?, ?, ?, '[]', ?, 0, '[]', 0, 0, 1, 2, 3, 4, 0, 0, 0)",
      day, activeMs, deepMs, runs);
}

void sourceInsertLongEvent(Connection& c, const std::optional<std::string>& title, std::int64_t start,
                           std::int64_t end, bool allDay = false, const std::string& state = "active") {
  static int counter = 0;
  c.runWith(
      "INSERT INTO events (event_key, calendar_id, title, anchors, start_ts, end_ts, day, attendee_count, "
      "availability, self_organized, updated_at, deletion_state, is_all_day) "
      "VALUES (?, 'work', ?, '[]', ?, ?, '2024-03-04', 1, 'busy', 0, 0, ?, ?)",
      "gap-event-" + std::to_string(++counter), title.value_or(""), start, end, state, allDay ? 1 : 0);
}

class YouProfileEarlyActivityTest : public ::testing::Test {
 protected:
  testing::MigratedTestDatabase db;
  std::optional<YouProfileEarlyActivitySummary> summary(std::string_view today) {
    return db.queue().read(
        [&](Connection& c) { return YouProfileEarlyActivitySummary::load(today, Calendar::utc(), c); });
  }
  std::vector<YouProfileRecordingGapContext> contexts(const std::vector<YouProfileRecordingGap>& gaps) {
    return db.queue().read(
        [&](Connection& c) { return YouProfileRecordingGapContext::load(gaps, Calendar::utc(), c); });
  }
};

TEST_F(YouProfileEarlyActivityTest, SumsTheActiveRollupsOfTheFourteenDaysBeforeToday) {
  EXPECT_FALSE(summary("2024-03-20"));
  db.queue().write([](Connection& c) {
    sourceInsertRollup(c, "2024-03-05", 1'000);          // 15 days before: left out
    sourceInsertRollup(c, "2024-03-06", 2'000, 500, 1);  // 14 days before
    sourceInsertRollup(c, "2024-03-10", 0);              // no active time
    sourceInsertRollup(c, "2024-03-19", 3'000, 700, 2);
    sourceInsertRollup(c, "2024-03-20", 9'000);  // today
  });
  const auto got = summary("2024-03-20");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->range, (PeriodRange{"2024-03-06", "2024-03-19"}));
  EXPECT_EQ(got->activeDayCount, 2);
  EXPECT_EQ(got->totalActiveMs, 5'000);
  EXPECT_EQ(got->deepWorkMs, 1'200);
  EXPECT_EQ(got->focusRunCount, 3);
  EXPECT_EQ(got->workModes, (YouProfileAnalytics::ModeSummary{2, 4, 6, 8}));
  ASSERT_EQ(got->days.size(), 2u);
  using enum YouProfileContributionMetricKind;
  EXPECT_EQ(got->days[1],
            (YouProfileContributionDay{"2024-03-19",
                                       1,
                                       {YouProfileContributionMetric::integer(activeRecordedMs, 3'000),
                                        YouProfileContributionMetric::integer(deepWorkMs, 700),
                                        YouProfileContributionMetric::integer(focusRuns, 2)}}));
  EXPECT_FALSE(summary("not a day"));
}

TEST_F(YouProfileEarlyActivityTest, TrimsSpacesAndTabsButKeepsLineBreaks) {
  EXPECT_EQ(youProfileTrimmedCalendarLabel(" \tOffsite\u00a0"), "Offsite");
  EXPECT_EQ(youProfileTrimmedCalendarLabel("\u2003Retreat\n"), "Retreat\n");
  EXPECT_EQ(youProfileTrimmedCalendarLabel("   "), "");
}

TEST_F(YouProfileEarlyActivityTest, GapsGetTheTwoLongestDistinctLongEventTitles) {
  const std::vector<YouProfileRecordingGap> gaps{{{"2024-03-04", "2024-03-06"}, 3},
                                                 {{"2024-04-01", "2024-04-03"}, 3}};
  db.queue().write([](Connection& c) {
    sourceInsertLongEvent(c, "Conference", kSourceGapMarch4, kSourceGapMarch4 + 3 * kSourceGapDayMs, true);
    sourceInsertLongEvent(c, "  Conference ", kSourceGapMarch4 - kSourceGapDayMs,
                          kSourceGapMarch4 + 2 * kSourceGapDayMs);  // same once trimmed
    sourceInsertLongEvent(c, "Two hours", kSourceGapMarch4 + 36'000'000,
                          kSourceGapMarch4 + 43'200'000);  // too short
    sourceInsertLongEvent(c, "   ", kSourceGapMarch4, kSourceGapMarch4 + 3 * kSourceGapDayMs, true);
    sourceInsertLongEvent(c, "Travel", kSourceGapMarch4 + kSourceGapDayMs,
                          kSourceGapMarch4 + 3 * kSourceGapDayMs);
    sourceInsertLongEvent(c, "Cancelled", kSourceGapMarch4, kSourceGapMarch4 + 3 * kSourceGapDayMs, true,
                          "deleted");
    sourceInsertLongEvent(c, "Short overlap", kSourceGapMarch4 + 2 * kSourceGapDayMs + 3'600'000,
                          kSourceGapMarch4 + 9 * kSourceGapDayMs);
  });
  EXPECT_TRUE(contexts(gaps).empty());  // calendar reading off
  db.queue().write(
      [](Connection& c) { c.run("INSERT INTO meta (key, value) VALUES ('calendarEnabled', '1')"); });
  const auto got = contexts(gaps);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], (YouProfileRecordingGapContext{{"2024-03-04", "2024-03-06"}, {"Conference", "Travel"}}));
  EXPECT_TRUE(contexts({}).empty());
}

}  // namespace
}  // namespace orlune
