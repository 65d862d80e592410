#include "profile/source/you_profile_plans_source_loader.h"

#include <gtest/gtest.h>

#include "base/calendar.h"
#include "database/sql/connection.h"
#include "testing/database/migrated_test_database.h"
#include "you_profile_source_test_support.h"

namespace orlune {
namespace {

using source_test::AttributionRow;
using source_test::insertAttribution;
using source_test::insertChapterFacts;
using source_test::insertPin;
using source_test::insertStream;
using source_test::insertStreamHours;

constexpr std::int64_t kPlansMarch4Noon = 1'709'553'600'000;  // 2024-03-04 12:00 UTC

AttributionRow plannedRow(const std::string& day, int block, const std::string& arm, const std::string& role,
                          const std::string& identity, std::int64_t ms = 0) {
  return {day, "planned_block", arm, role, block, identity, identity, 1, ms};
}

class YouProfilePlansSourceLoaderTest : public ::testing::Test {
 protected:
  testing::MigratedTestDatabase db;
  YouProfilePlansSource load(
      std::string_view beforeDay = "2024-03-10",
      WorkingScheduleState::Source source = WorkingScheduleState::Source::defaultValue) {
    return db.queue().read(
        [&](Connection& c) { return loadYouProfilePlansSource(beforeDay, source, Calendar::utc(), c); });
  }
};

TEST_F(YouProfilePlansSourceLoaderTest, EmptyDatabaseGivesEmptySourceWithScheduleSource) {
  EXPECT_EQ(load(), YouProfilePlansSource{});
  const auto source = load("2024-03-10", WorkingScheduleState::Source::userDefined);
  EXPECT_TRUE(source.scheduleSetByPerson);
  EXPECT_FALSE(load("2024-03-10", WorkingScheduleState::Source::invalidFallback).scheduleSetByPerson);
}

TEST_F(YouProfilePlansSourceLoaderTest, GoalsComeFromTheNewestPinOfEachKindOnly) {
  db.queue().write([](Connection& c) {
    insertPin(c, 1, "deepWorkGoal", R"({"hoursPerDay":"4"})", kPlansMarch4Noon - 86'400'000);
    insertPin(c, 2, "deepWorkGoal", R"({"hoursPerDay":"0"})", kPlansMarch4Noon);
    insertPin(c, 3, "meetingCapGoal", R"({"hoursPerWeek":"2.5"})", kPlansMarch4Noon);
  });
  const auto source = load();
  EXPECT_FALSE(source.focusGoal);  // the newer pin's 0 is no goal; the older 4 is not used
  ASSERT_TRUE(source.meetingCap);
  EXPECT_EQ(*source.meetingCap, (YouProfilePlansSource::Goal{2.5, "2024-03-04"}));
}

TEST_F(YouProfilePlansSourceLoaderTest, GoalValuesThatDoNotReadGiveNoGoal) {
  const Calendar utc = Calendar::utc();
  for (const std::string value : {"", "abc", "-1", " 3", "nan", "inf"}) {
    const std::vector<Pin> pins{{1, PinKind::deepWorkGoal, std::nullopt, {{"hoursPerDay", value}}, 0}};
    EXPECT_FALSE(latestYouProfileGoal(PinKind::deepWorkGoal, "hoursPerDay", pins, utc)) << value;
  }
  const std::vector<Pin> otherKey{{1, PinKind::deepWorkGoal, std::nullopt, {{"hoursPerWeek", "3"}}, 0}};
  EXPECT_FALSE(latestYouProfileGoal(PinKind::deepWorkGoal, "hoursPerDay", otherKey, utc));
}

TEST_F(YouProfilePlansSourceLoaderTest, BlocksKeepIntendedLargestElsewhereAndLabel) {
  db.queue().write([](Connection& c) {
    for (const std::string day : {"2024-03-04", "2024-03-05", "2024-03-10"}) {
      insertChapterFacts(c, day, source_test::activeChapterFacts());
    }
    insertChapterFacts(c, "2024-03-06", source_test::activeChapterFacts(), 2);
    insertAttribution(c, plannedRow("2024-03-04", 0, "intended", "stream", "stream:1", 3'600'000));
    insertAttribution(c, plannedRow("2024-03-04", 0, "elsewhere", "stream", "stream:2", 1'800'000));
    insertAttribution(c, plannedRow("2024-03-04", 0, "elsewhere", "stream", "stream:3", 2'700'000));
    insertAttribution(c, plannedRow("2024-03-04", 1, "elsewhere", "stream", "stream:5", 600'000));
    insertAttribution(c, plannedRow("2024-03-04", 1, "elsewhere", "stream", "stream:4", 600'000));
    insertAttribution(c, plannedRow("2024-03-05", 2, "label", "label", "label:7"));
    // Not read: another version, the cut-off day itself, bad keys, other arms.
    insertAttribution(c, plannedRow("2024-03-06", 0, "intended", "stream", "stream:8"));
    insertAttribution(c, plannedRow("2024-03-10", 0, "intended", "stream", "stream:9"));
    insertAttribution(c, plannedRow("2024-03-05", 3, "intended", "stream", "stream:abc"));
    insertAttribution(c, plannedRow("2024-03-05", 4, "intended", "stream", "topic:3"));
    insertAttribution(c, plannedRow("2024-03-05", 5, "other", "stream", "stream:6"));
  });
  const auto source = load();
  using BS = YouProfilePlansSource::BlockStreams;
  // Block 1's two elsewhere streams tie: the identity key first in text
  // order wins. Block 5's row of another arm sets nothing, so it has no entry.
  const std::map<std::string, std::map<int, BS>> expected{
      {"2024-03-04", {{0, BS{1, 3, std::nullopt}}, {1, BS{std::nullopt, 4, std::nullopt}}}},
      {"2024-03-05", {{2, BS{std::nullopt, std::nullopt, 7}}}},
  };
  EXPECT_EQ(source.blockStreams, expected);
}

TEST_F(YouProfilePlansSourceLoaderTest, StreamTimeAndNamesAreReadOnlyForSeenStreams) {
  db.queue().write([](Connection& c) {
    for (const std::string day : {"2024-03-04", "2024-03-05"})
      insertChapterFacts(c, day, source_test::activeChapterFacts());
    insertStream(c, 1, "Launch");
    insertStream(c, 2, "Hiring");
    insertStream(c, 3, "Unseen");
    insertAttribution(c, plannedRow("2024-03-04", 0, "intended", "stream", "stream:1"));
    insertAttribution(c, plannedRow("2024-03-04", 0, "elsewhere", "stream", "stream:2", 60'000));
    insertAttribution(c, plannedRow("2024-03-04", 0, "elsewhere", "stream", "stream:99", 30'000));
    insertStreamHours(c, "2024-03-04", 1, 3'600'000);
    insertStreamHours(c, "2024-03-05", 1, 1'800'000);
    insertStreamHours(c, "2024-03-05", 2, 900'000);
    insertStreamHours(c, "2024-03-05", 3, 900'000);
  });
  const auto source = load();
  const std::map<std::int64_t, YouProfileDayMs> time{
      {1, {{"2024-03-04", 3'600'000}, {"2024-03-05", 1'800'000}}}, {2, {{"2024-03-05", 900'000}}}};
  EXPECT_EQ(source.streamDayMs, time);
  EXPECT_EQ(source.streamNames, (std::map<std::int64_t, std::string>{{1, "Launch"}, {2, "Hiring"}}));
}

TEST_F(YouProfilePlansSourceLoaderTest, ManySeenStreamsAreReadInBoundedBatches) {
  constexpr int kStreams = 1'200;
  db.queue().write([](Connection& c) {
    insertChapterFacts(c, "2024-03-04", source_test::activeChapterFacts());
    for (int id = 1; id <= kStreams; ++id) {
      insertStream(c, id, "Stream " + std::to_string(id));
      insertAttribution(c,
                        plannedRow("2024-03-04", id, "intended", "stream", "stream:" + std::to_string(id)));
      insertStreamHours(c, "2024-03-04", id, id);
    }
  });
  const auto source = load();
  EXPECT_EQ(source.streamNames.size(), static_cast<std::size_t>(kStreams));
  EXPECT_EQ(source.streamDayMs.size(), static_cast<std::size_t>(kStreams));
  EXPECT_EQ(source.streamDayMs.at(1'200).at("2024-03-04"), 1'200);
  EXPECT_EQ(source.streamNames.at(501), "Stream 501");
}

TEST_F(YouProfilePlansSourceLoaderTest, LabelNamesAreReadOnlyWhenALabelIsSeen) {
  db.queue().write([](Connection& c) {
    insertChapterFacts(c, "2024-03-04", source_test::activeChapterFacts());
    c.runWith("INSERT INTO plan_labels (id, name, created_ts) VALUES (?, ?, 0)", 7, "Deep");
  });
  EXPECT_TRUE(load().planLabelNames.empty());
  db.queue().write(
      [](Connection& c) { insertAttribution(c, plannedRow("2024-03-04", 0, "label", "label", "label:7")); });
  EXPECT_EQ(load().planLabelNames, (std::map<std::int64_t, std::string>{{7, "Deep"}}));
  db.queue().write(
      [](Connection& c) { c.execute("DROP TABLE plan_label_assignments; DROP TABLE plan_labels;"); });
  EXPECT_TRUE(load().planLabelNames.empty());
}

}  // namespace
}  // namespace orlune
