#include "model/streams/model_update_scheduler.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/streams/profile_week.h"
#include "model/streams/stream_profile_rebuild.h"
#include "model/streams/weekly_update.h"
#include "model_update_test_support.h"

namespace orlune {
namespace {

using testing::ModelTestDatabase;

constexpr std::int64_t kSchedMonday = 1'710'115'200'000;  // 2024-03-11 00:00 UTC, a Monday
constexpr std::int64_t kSchedHour = 3'600'000;
constexpr std::int64_t kSchedDay = 86'400'000;
constexpr int kMondayFirst = 2;
constexpr int kSundayFirst = 1;

TEST(ProfileWeekTest, WeekKeysFollowTheIsoYearInTheCalendarsZone) {
  const auto utc = Calendar::utc();
  EXPECT_EQ(ModelUpdateScheduler::weekKey(1'609'502'400'000, utc), "2020-W53");  // 2021-01-01
  EXPECT_EQ(ModelUpdateScheduler::weekKey(1'735'560'000'000, utc), "2025-W01");  // 2024-12-30
  EXPECT_EQ(ModelUpdateScheduler::weekKey(kSchedMonday, utc), "2024-W11");
  // Monday 00:00 UTC is still Sunday evening in New York.
  EXPECT_EQ(ModelUpdateScheduler::weekKey(kSchedMonday, *Calendar::inZone("America/New_York")), "2024-W10");
}

TEST(ProfileWeekTest, HourOfWeekCountsFromTheFirstWeekday) {
  const auto utc = Calendar::utc();
  EXPECT_EQ(ProfileWeek::hourOfWeek(kSchedMonday + 9 * kSchedHour, utc, kMondayFirst), 9);
  EXPECT_EQ(ProfileWeek::hourOfWeek(kSchedMonday - kSchedHour, utc, kMondayFirst), 167);  // Sunday 23:00
  EXPECT_EQ(ProfileWeek::hourOfWeek(kSchedMonday + 9 * kSchedHour, utc, kSundayFirst), 33);
  EXPECT_EQ(ProfileWeek::hourOfWeek(kSchedMonday - kSchedHour, utc, kSundayFirst), 23);
}

class StreamProfileTest : public ::testing::Test {
 protected:
  double weight(std::int64_t stream, int slot) {
    const auto text = db.text("SELECT printf('%.12f', weight) FROM stream_profile WHERE stream_id = " +
                              std::to_string(stream) + " AND hour_of_week = " + std::to_string(slot));
    return text ? std::stod(*text) : -1;
  }
  std::string streamState(std::int64_t stream) {
    return db
        .text("SELECT observation_days || '|' || last_evidence_ts || '|' || status FROM streams WHERE id = " +
              std::to_string(stream))
        .value_or("none");
  }
  void rebuild(std::int64_t now, bool updateStatus) {
    const auto ownership = db.ownership();
    db.queue().write([&](Connection& c) {
      rebuildStreamProfiles(c, ownership, now, Calendar::utc(), kMondayFirst, updateStatus);
    });
  }
  ModelTestDatabase db;
};

TEST_F(StreamProfileTest, RebuildDecaysByWholeWeeksAndCountsDays) {
  const std::int64_t now = kSchedMonday + 10 * kSchedHour;
  const auto stream = db.addStream("alpha", "Alpha");
  const auto idle = db.addStream("idle", "Idle");
  const auto thing = db.addThing("a");
  db.own(thing, stream);
  // Exactly one week old: 0.84; 6 days 23 hours old: 1.0 (slots differ).
  const std::int64_t weekAgo = now - ProfileWeek::kWeekMs;
  db.addThingBlock(thing, weekAgo, weekAgo + kSchedHour, "2024-03-04");
  db.addThingBlock(thing, weekAgo + kSchedHour, weekAgo + 2 * kSchedHour, "2024-03-04");
  // Zero length: a slot of weight 0. Ending after now: no weight, but a day.
  db.addThingBlock(thing, now - 3 * kSchedHour, now - 3 * kSchedHour, "2024-03-11");
  db.addThingBlock(thing, now - 60'000, now + 60'000, "2024-03-12");
  db.addThingBlock(std::nullopt, now - 5 * kSchedHour, now - 4 * kSchedHour, "2024-03-11");
  db.execute("UPDATE streams SET status = 'dormant', last_evidence_ts = 5");
  rebuild(now, false);

  EXPECT_NEAR(weight(stream, 10), 0.84, 1e-9);
  EXPECT_NEAR(weight(stream, 11), 1.0, 1e-9);
  EXPECT_EQ(weight(stream, 7), 0.0);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM stream_profile"), 3);
  EXPECT_EQ(streamState(stream), "3|5|dormant");  // status untouched
  EXPECT_EQ(db.text("SELECT value FROM meta WHERE key = 'modelUpdatedWeek'"), "2024-W11");
  EXPECT_EQ(db.text("SELECT value FROM meta WHERE key = 'modelAbsorbedThrough'"), std::to_string(now));

  rebuild(now, true);
  EXPECT_EQ(streamState(stream), "3|" + std::to_string(now + 60'000) + "|active");
  EXPECT_EQ(streamState(idle), "0|0|dormant");
}

TEST_F(StreamProfileTest, RebuildStatusTurnsDormantAfterExactlyTwentyEightDays) {
  const std::int64_t now = kSchedMonday;
  const auto edge = db.addStream("edge", "Edge");
  const auto older = db.addStream("older", "Older");
  const auto a = db.addThing("a");
  const auto b = db.addThing("b");
  db.own(a, edge);
  db.own(b, older);
  const std::int64_t limit = now - ProfileWeek::kDormancyMs;
  db.addThingBlock(a, limit - kSchedHour, limit, "2024-02-12");
  db.addThingBlock(b, limit - kSchedHour, limit - 1, "2024-02-12");
  rebuild(now, true);
  EXPECT_EQ(streamState(edge), "1|" + std::to_string(limit) + "|active");
  EXPECT_EQ(streamState(older), "1|" + std::to_string(limit - 1) + "|dormant");
}

class WeeklyUpdateTest : public StreamProfileTest {
 protected:
  bool run(std::int64_t now, std::int64_t fallback, std::optional<std::string> week) {
    return WeeklyUpdate(db.queue(), Calendar::utc(), kMondayFirst, [now] { return now; }).run(fallback, week);
  }
};

TEST_F(WeeklyUpdateTest, FirstRunAbsorbsEverythingThenLaterRunsDecayOnlyByWholeWeeks) {
  const auto stream = db.addStream("alpha", "Alpha");
  const auto thing = db.addThing("a");
  db.own(thing, stream);
  // 90 minutes from Monday 09:40 go whole to the 09:00 slot.
  const std::int64_t start = kSchedMonday + 9 * kSchedHour + 40 * 60'000;
  db.addThingBlock(thing, start, start + 90 * 60'000, "2024-03-11");
  const std::int64_t now = kSchedMonday + 12 * kSchedHour;
  EXPECT_TRUE(run(now, 0, "2024-W11"));
  EXPECT_NEAR(weight(stream, 9), 1.5, 1e-9);
  EXPECT_EQ(weight(stream, 10), -1);
  EXPECT_EQ(streamState(stream), "1|" + std::to_string(start + 90 * 60'000) + "|active");
  EXPECT_EQ(db.text("SELECT value FROM meta WHERE key = 'modelAbsorbedThrough'"), std::to_string(now));

  // 13 days later: one factor of 0.84; a block ending exactly at the bound
  // is not absorbed again, a new one is, decayed by its own age.
  const std::int64_t later = now + 13 * kSchedDay;
  db.addThingBlock(thing, now - kSchedHour, now, "2024-03-11");
  db.addThingBlock(thing, later - 8 * kSchedDay, later - 8 * kSchedDay + kSchedHour, "2024-03-16");
  EXPECT_TRUE(run(later, now, std::nullopt));
  EXPECT_NEAR(weight(stream, 9), 1.5 * 0.84, 1e-9);
  EXPECT_EQ(weight(stream, 11), -1);  // the block ending at the bound was not absorbed
  EXPECT_NEAR(weight(stream, 24 * 5 + 12), 0.84, 1e-9);
  // No week key: every step ran, no markers.
  EXPECT_EQ(db.text("SELECT value FROM meta WHERE key = 'modelAbsorbedThrough'"), std::to_string(now));
}

TEST_F(WeeklyUpdateTest, DormancyAndNoStreams) {
  EXPECT_FALSE(run(kSchedMonday, 0, "2024-W11"));
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM meta WHERE key IN ('modelUpdatedWeek', 'modelAbsorbedThrough')"),
            0);

  const auto stale = db.addStream("stale", "Stale");
  const auto revived = db.addStream("revived", "Revived");
  const auto thing = db.addThing("a");
  db.own(thing, revived);
  db.execute("UPDATE streams SET status = 'dormant', last_evidence_ts = 0 WHERE id = " +
             std::to_string(revived));
  db.execute("UPDATE streams SET status = 'active', last_evidence_ts = 1 WHERE id = " +
             std::to_string(stale));
  db.addThingBlock(thing, kSchedMonday - 2 * kSchedDay, kSchedMonday - 2 * kSchedDay + 1000, "2024-03-09");
  EXPECT_TRUE(run(kSchedMonday, kSchedMonday - 7 * kSchedDay, "2024-W11"));
  EXPECT_EQ(streamState(stale), "0|1|dormant");
  EXPECT_EQ(streamState(revived), "1|" + std::to_string(kSchedMonday - 2 * kSchedDay + 1000) + "|active");
  EXPECT_EQ(db.text("SELECT value FROM meta WHERE key = 'modelUpdatedWeek'"), "2024-W11");
}

class SchedulerTest : public StreamProfileTest {
 protected:
  ModelUpdateScheduler scheduler(std::int64_t now) {
    return ModelUpdateScheduler(db.queue(), Calendar::utc(), kMondayFirst, [now] { return now; },
                                {rollups, holds, taskGroups});
  }
  testing::RecordingRollups rollups;
  testing::RecordingHolds holds;
  testing::RecordingTaskGroups taskGroups;
};

TEST_F(SchedulerTest, WeeklyUpdateRunsOncePerWeek) {
  const auto stream = db.addStream("alpha", "Alpha");
  const auto thing = db.addThing("a");
  db.own(thing, stream);
  db.addThingBlock(thing, kSchedMonday - kSchedHour, kSchedMonday, "2024-03-10");
  scheduler(kSchedMonday + kSchedHour).runWeeklyUpdateIfDue();
  EXPECT_EQ(db.text("SELECT value FROM meta WHERE key = 'modelUpdatedWeek'"), "2024-W11");
  db.execute("DELETE FROM stream_profile");
  scheduler(kSchedMonday + 2 * kSchedDay).runWeeklyUpdateIfDue();  // same week: nothing
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM stream_profile"), 0);
  // A stored week with an unreadable bound absorbs the last eight days.
  db.execute("UPDATE meta SET value = 'x' WHERE key = 'modelAbsorbedThrough'");
  scheduler(kSchedMonday + 7 * kSchedDay).runWeeklyUpdateIfDue();
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM stream_profile"), 1);
  EXPECT_EQ(db.text("SELECT value FROM meta WHERE key = 'modelUpdatedWeek'"), "2024-W12");
}

TEST_F(SchedulerTest, ChangedDaysAreExactlyThoseWhoseBlocksMovedAndOnlyTheyAreRecomputed) {
  const auto a = db.addStream("a", "A");
  const auto b = db.addStream("b", "B");
  const auto moved = db.addThing("moved");
  const auto kept = db.addThing("kept");
  const auto gained = db.addThing("gained");
  db.own(moved, a);
  db.own(kept, a);
  db.addThingBlock(moved, 1000, 2000, "2024-03-01");
  db.addThingBlock(kept, 3000, 4000, "2024-03-02");
  db.addThingBlock(gained, 5000, 6000, "2024-03-03");
  db.addThingBlock(std::nullopt, 7000, 8000, "2024-03-04");
  const auto before = db.ownership();
  db.execute("UPDATE stream_membership SET stream_id = " + std::to_string(b) +
             " WHERE thing_id = " + std::to_string(moved));
  db.own(gained, b);
  const auto after = db.ownership();
  const auto days = db.queue().read([&](Connection& c) {
    return ModelUpdateScheduler::daysWithChangedOwnership(std::nullopt, before, after, c);
  });
  EXPECT_EQ(days, (std::set<std::string>{"2024-03-01", "2024-03-03"}));
  const auto limited = db.queue().read([&](Connection& c) {
    return ModelUpdateScheduler::daysWithChangedOwnership(std::optional(std::set<std::int64_t>{kept, gained}),
                                                          before, after, c);
  });
  EXPECT_EQ(limited, (std::set<std::string>{"2024-03-03"}));
  EXPECT_TRUE(db.queue()
                  .read([&](Connection& c) {
                    return ModelUpdateScheduler::daysWithChangedOwnership(
                        std::optional(std::set<std::int64_t>{}), before, after, c);
                  })
                  .empty());

  db.execute(
      "INSERT INTO day_rollups (day, total_active_ms, deep_work_ms, deep_buckets, focus_run_count, "
      "context_switches, switch_hourly, meeting_count, meeting_ms, mix_meetings_ms, mix_messaging_ms, "
      "mix_output_ms, mix_intake_ms, break_count, break_ms, finalized_ts) VALUES ('2024-03-03', 1, 0, '[]', "
      "0, "
      "0, '[]', 0, 0, 0, 0, 0, 0, 0, 0, 1)");
  db.addEvent("ev", "cal", 5000, 6000);
  db.execute("UPDATE events SET day = '2024-03-01'");
  auto s = scheduler(kSchedMonday);
  db.queue().write(
      [&](Connection& c) { s.recomputeDays(days, after, kSchedMonday, Calendar::utc(), false, c); });
  EXPECT_EQ(rollups.days, (std::vector<std::string>{"2024-03-03"}));
  EXPECT_EQ(rollups.blockCounts, (std::vector<std::size_t>{1}));
  EXPECT_TRUE(rollups.sharedOwnership);
  EXPECT_EQ(holds.calls, (std::vector<std::vector<std::string>>{{"2024-03-01"}}));
  EXPECT_EQ(taskGroups.calls, (std::vector<std::vector<std::string>>{{"2024-03-01", "2024-03-03"}}));
  EXPECT_EQ(db.text("SELECT value FROM meta WHERE key = 'modelAbsorbedThrough'"),
            std::to_string(kSchedMonday));

  // Nothing for no days.
  db.queue().write(
      [&](Connection& c) { s.recomputeDays({}, after, kSchedMonday, Calendar::utc(), false, c); });
  EXPECT_EQ(taskGroups.calls.size(), 1u);
}

}  // namespace
}  // namespace orlune
