#include "model/day/day_rollup.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "model/day/summary_bucket.h"

namespace orlune {
namespace {

constexpr std::int64_t kRollupMinute = 60'000;
constexpr std::int64_t kRollupHour = 60 * kRollupMinute;
// 2024-03-04 00:00 UTC.
constexpr std::int64_t kRollupMidnightUtc = 1'709'510'400'000;

Block rollupBlock(std::int64_t start, std::int64_t durationMs, std::string category,
                  std::optional<std::int64_t> thing = {}) {
  Block b;
  b.id = start;
  b.start = start;
  b.end = start + durationMs;
  b.durationMs = durationMs;
  b.bundleID = "com.editor";
  b.appName = "Editor";
  b.category = std::move(category);
  b.thingID = thing;
  return b;
}

ThingSummary rollupThing(std::int64_t id, std::string label, std::int64_t totalMs) {
  ThingSummary t;
  t.thingID = id;
  t.label = std::move(label);
  t.bundleID = "com.editor." + std::to_string(id);
  t.appName = "Editor";
  t.totalMs = totalMs;
  t.sessions = 2;
  return t;
}

std::int64_t rollupUtcAt(double hour) {
  return kRollupMidnightUtc + static_cast<std::int64_t>(hour * kRollupHour);
}

TEST(SummaryBuckets, HoursFallInTheirRowsWithHoursZeroAndOneLate) {
  const std::vector<std::pair<int, std::string_view>> cases{
      {0, "late"},     {1, "late"},     {2, "wee"},     {5, "wee"},        {6, "morning"},
      {9, "morning"},  {10, "midday"},  {13, "midday"}, {14, "afternoon"}, {17, "afternoon"},
      {18, "evening"}, {21, "evening"}, {22, "late"},   {23, "late"},
  };
  for (const auto& [hour, key] : cases) {
    EXPECT_EQ(summaryBucketForHour(hour).key, key) << hour;
  }
  const auto late = summaryBucketLabelForHour(1);
  EXPECT_EQ(late.label, "late at night");
  EXPECT_EQ(late.position, 5u);
  EXPECT_EQ(summaryBucketLabelForHour(3).label, "the wee hours");
  EXPECT_EQ(summaryBucketLabelForHour(3).position, 0u);
  EXPECT_EQ(summaryBucketLabelForHour(12).label, "midday");
}

TEST(SummaryRollupBuckets, BlocksCountWholeInTheBucketOfTheirLocalStart) {
  const auto berlin = *Calendar::inZone("Europe/Berlin");  // UTC+1 in March
  const std::vector<Block> blocks{
      rollupBlock(rollupUtcAt(0.5), 10 * kRollupMinute, "A"),  // 01:30 local: late
      rollupBlock(rollupUtcAt(1.0), 10 * kRollupMinute, "A"),  // 02:00 local: wee
      rollupBlock(rollupUtcAt(8.0 + 50.0 / 60), 50 * kRollupMinute,
                  "B"),  // 09:50–10:40 local: morning, whole
      rollupBlock(rollupUtcAt(20.0 + 59.0 / 60), 5 * kRollupMinute, "C"),  // 21:59 local: evening
  };
  const auto buckets = DayRollup::bucketBreakdowns(blocks, {}, berlin);
  ASSERT_EQ(buckets.size(), 4u);
  EXPECT_EQ(buckets[0].key, "wee");
  EXPECT_EQ(buckets[0].label, "the wee hours");
  EXPECT_EQ(buckets[1].key, "morning");
  EXPECT_EQ(buckets[1].ms, 50 * kRollupMinute);
  EXPECT_EQ(buckets[1].duration, "50m");
  EXPECT_EQ(buckets[2].key, "evening");
  EXPECT_EQ(buckets[3].key, "late");
  EXPECT_EQ(buckets[3].label, "late at night");
  for (const auto& bucket : buckets) EXPECT_TRUE(bucket.topThings.empty()) << bucket.key;

  // The same blocks in UTC fall elsewhere: the zone is the given one.
  const auto utcBuckets = DayRollup::bucketBreakdowns(blocks, {}, Calendar::utc());
  ASSERT_EQ(utcBuckets.size(), 3u);
  EXPECT_EQ(utcBuckets[2].key, "late");  // 00:30 and 01:00 UTC, after the morning and the evening
  EXPECT_EQ(utcBuckets[2].ms, 20 * kRollupMinute);
}

TEST(SummaryRollupBuckets, TopCategoriesAndThingsRankByTimeKeepingFirstAppearanceOnTies) {
  const auto utc = Calendar::utc();
  const std::vector<Block> blocks{
      rollupBlock(rollupUtcAt(14.0), 20 * kRollupMinute, "Email", 9),  // thing 9 has no summary
      rollupBlock(rollupUtcAt(14.5), 10 * kRollupMinute, "Writing", 1),
      rollupBlock(rollupUtcAt(15.0), 10 * kRollupMinute, "Writing", 2),
      rollupBlock(rollupUtcAt(15.5), 20 * kRollupMinute, "Design", 3),
      rollupBlock(rollupUtcAt(16.0), 1, "Email", 1),
      rollupBlock(rollupUtcAt(19.0), 29'000, "Chat"),
  };
  const std::vector<ThingSummary> things{rollupThing(1, "Essay", 100), rollupThing(2, "Notes", 50),
                                         rollupThing(3, "Mockup", 20)};
  const auto buckets = DayRollup::bucketBreakdowns(blocks, things, utc);
  ASSERT_EQ(buckets.size(), 2u);
  const BucketBreakdown& afternoon = buckets[0];
  EXPECT_EQ(afternoon.ms, 60 * kRollupMinute + 1);
  // Email and Writing and Design are all at about 20 minutes: Email (20m + 1 ms)
  // leads, Writing (20m) and Design (20m) tie, Writing appeared first.
  ASSERT_EQ(afternoon.topCategories.size(), 2u);
  EXPECT_EQ(afternoon.topCategories[0], (BucketCategory{"Email", 33}));
  EXPECT_EQ(afternoon.topCategories[1], (BucketCategory{"Writing", 33}));
  // Thing 9 (20m) has no summary and is passed over; 3 (20m) comes next,
  // then 1 (10m + 1 ms).
  ASSERT_EQ(afternoon.topThings.size(), 2u);
  EXPECT_EQ(afternoon.topThings[0].label, "Mockup");
  EXPECT_EQ(afternoon.topThings[0].duration, "20m");
  EXPECT_EQ(afternoon.topThings[0].icon.bundleID, "com.editor.3");
  EXPECT_EQ(afternoon.topThings[1].label, "Essay");
  const BucketBreakdown& evening = buckets[1];
  EXPECT_EQ(evening.duration, "29s");
  EXPECT_EQ(evening.topCategories, (std::vector<BucketCategory>{{"Chat", 100}}));
  EXPECT_TRUE(evening.topThings.empty());
}

TEST(SummaryRollupBuckets, BucketsWithoutPositiveTimeAreLeftOut) {
  const std::vector<Block> blocks{rollupBlock(rollupUtcAt(7.0), 0, "A")};
  EXPECT_TRUE(DayRollup::bucketBreakdowns(blocks, {}, Calendar::utc()).empty());
}

TEST(SummaryRollupDurations, CompactRoundedMinutes) {
  const std::vector<std::pair<std::int64_t, std::string>> cases{
      {29'000, "29s"},         {400, "1s"}, {0, "1s"}, {90'000, "2m"}, {65 * kRollupMinute, "1h 5m"},
      {2 * kRollupHour, "2h"},
  };
  for (const auto& [ms, text] : cases) {
    const auto buckets =
        DayRollup::bucketBreakdowns({rollupBlock(rollupUtcAt(7.0), ms, "A")}, {}, Calendar::utc());
    DaySummary summary;
    summary.totalActiveMs = ms;
    const auto rollup = DayRollup::init(summary, {}, {}, Calendar::utc());
    EXPECT_EQ(rollup.tracked, text) << ms;
    if (ms > 0) {
      ASSERT_EQ(buckets.size(), 1u);
      EXPECT_EQ(buckets[0].duration, text) << ms;
    }
  }
}

TEST(SummaryRollup, DigestOfADay) {
  const auto newYork = *Calendar::inZone("America/New_York");  // UTC−5 in early March
  DaySummary summary;
  summary.totalActiveMs = 3 * kRollupHour;
  summary.longestFocusMs = 50 * kRollupMinute;
  summary.firstStart = rollupUtcAt(13.0 + 55.0 / 60);  // 08:55 local
  summary.lastEnd = rollupUtcAt(22.0 + 40.0 / 60);     // 17:40 local
  summary.byCategory = {{"Writing", 100 * kRollupMinute},
                        {"Email", 50 * kRollupMinute},
                        {"Design", 30 * kRollupMinute},
                        {"Chat", 1},
                        {"Web", 1},
                        {"Other", 1}};
  summary.byActivity = {{"app", 1}, {"site", 1}, {"doc", 1}, {"call", 1}, {"idle", 1}};
  std::vector<ThingSummary> things;
  for (int i = 1; i <= 8; ++i) things.push_back(rollupThing(i, "Thing " + std::to_string(i), 1000 * (9 - i)));
  things.push_back(rollupThing(20, "Thing 1", 1));  // a later label replaces the icon
  things.back().siteDomain = "docs.example";

  const auto rollup = DayRollup::init(summary, things, {}, newYork);
  EXPECT_EQ(rollup.trackedMs, 3 * kRollupHour);
  EXPECT_EQ(rollup.tracked, "3h");
  EXPECT_EQ(rollup.longestFocus, "50m");
  EXPECT_EQ(rollup.windowLabel, "08:55\u201317:40");
  ASSERT_EQ(rollup.categories.size(), 5u);
  EXPECT_EQ(rollup.categories[0], (RollupCategory{"Writing", "1h 40m", 56}));  // 55.56 %
  EXPECT_EQ(rollup.categories[1], (RollupCategory{"Email", "50m", 28}));       // 27.78 %
  EXPECT_EQ(rollup.categories[2], (RollupCategory{"Design", "30m", 17}));      // 16.67 %: the sum is 101
  EXPECT_EQ(rollup.categories[4].name, "Web");
  ASSERT_EQ(rollup.activities.size(), 4u);
  EXPECT_EQ(rollup.activities[3], (RollupActivity{"call", "1s"}));
  ASSERT_EQ(rollup.things.size(), 6u);
  EXPECT_EQ(rollup.things[0].label, "Thing 1");
  EXPECT_EQ(rollup.things[0].ms, 8000);
  EXPECT_EQ(rollup.things[0].duration, "8s");
  EXPECT_EQ(rollup.things[0].sessions, 2);
  EXPECT_EQ(rollup.iconIndex.size(), 8u);
  EXPECT_EQ(rollup.iconIndex.at("Thing 1").siteDomain, "docs.example");
  EXPECT_EQ(rollup.iconIndex.at("Thing 8").bundleID, "com.editor.8");
  EXPECT_TRUE(rollup.buckets.empty());

  summary.lastEnd.reset();
  EXPECT_FALSE(DayRollup::init(summary, things, {}, newYork).windowLabel);
  summary.lastEnd = 0;
  EXPECT_FALSE(DayRollup::init(summary, things, {}, newYork).windowLabel);
}

TEST(SummaryRollup, EmptyThingsAndAZeroTotalGiveNoThingsAndZeroShares) {
  DaySummary summary;  // zero-length blocks only: categories without time
  summary.byCategory = {{"Writing", 0}};
  const std::vector<Block> blocks{rollupBlock(rollupUtcAt(9.0), 0, "Writing", 1)};
  const auto rollup = DayRollup::init(summary, {}, blocks, Calendar::utc());
  ASSERT_EQ(rollup.categories.size(), 1u);
  EXPECT_EQ(rollup.categories[0].pct, 0);
  EXPECT_TRUE(rollup.things.empty());
  EXPECT_TRUE(rollup.iconIndex.empty());
  EXPECT_TRUE(rollup.buckets.empty());
  EXPECT_EQ(summaryPercent(1, 0), 0);
  EXPECT_EQ(summaryPercent(1, -5), 0);
  EXPECT_EQ(summaryPercent(1, 200), 1);  // 0.5 rounds away from zero
  EXPECT_EQ(summaryPercent(1, 201), 0);
}

TEST(SummaryIconJson, AbsentFieldsAreLeftOutAndOptionalOnesMayBeNull) {
  SummaryIcon icon{std::nullopt, "Editor", std::nullopt, "com.editor"};
  EXPECT_EQ(nlohmann::json(icon).dump(), R"({"appName":"Editor","bundleID":"com.editor"})");
  icon.appPath = "/usr/bin/editor";
  icon.siteDomain = "docs.example";
  const nlohmann::json full = icon;
  EXPECT_EQ(full.get<SummaryIcon>(), icon);
  EXPECT_EQ(full.size(), 4u);

  const auto read =
      nlohmann::json::parse(R"({"appName":"A","bundleID":"b","appPath":null,"siteDomain":null,"extra":1})")
          .get<SummaryIcon>();
  EXPECT_EQ(read, (SummaryIcon{std::nullopt, "A", std::nullopt, "b"}));
  for (const char* bad : {R"({"bundleID":"b"})", R"({"appName":"A"})", R"({"appName":1,"bundleID":"b"})",
                          R"({"appName":"A","bundleID":"b","appPath":3})", R"("A")"}) {
    EXPECT_THROW((void)nlohmann::json::parse(bad).get<SummaryIcon>(), nlohmann::json::exception) << bad;
  }
}

}  // namespace
}  // namespace orlune
