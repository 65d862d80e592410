#include "model/day/focus_run.h"

#include <gtest/gtest.h>

#include "model/day/focus_bucket.h"

namespace orlune {
namespace {

constexpr std::int64_t kFocusMinute = 60'000;
// 2024-01-08 00:00 UTC, a Monday.
constexpr std::int64_t kFocusMidnight = 1'704'672'000'000;

Block focusBlock(std::int64_t id, std::int64_t start, std::int64_t end, std::string bundle = "com.editor",
                 std::optional<std::string> site = std::nullopt) {
  Block b;
  b.id = id;
  b.start = start;
  b.end = end;
  b.durationMs = std::max<std::int64_t>(0, end - start);
  b.bundleID = std::move(bundle);
  b.appName = "App " + b.bundleID;
  b.siteDomain = std::move(site);
  return b;
}

TEST(FocusRuns, NoBlocksGiveNoRunsAndSixEmptyBuckets) {
  EXPECT_TRUE(FocusRun::runs({}).empty());
  EXPECT_EQ(FocusRun::totalMs({}), 0);
  const auto buckets = FocusBucket::buckets({}, Calendar::utc());
  ASSERT_EQ(buckets.size(), 6u);
  const std::vector<std::string> keys{"wee", "morning", "midday", "afternoon", "evening", "late"};
  const std::vector<std::string> labels{"Late night", "Morning", "Midday", "Afternoon", "Evening", "Night"};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(buckets[i].key, keys[i]);
    EXPECT_EQ(buckets[i].label, labels[i]);
    EXPECT_EQ(buckets[i].ms, 0);
  }
}

TEST(FocusRuns, APauseOfExactlyNinetySecondsJoinsOneMoreSplits) {
  const std::int64_t t = kFocusMidnight + 9 * 60 * kFocusMinute;
  EXPECT_EQ(FocusRun::runs({focusBlock(1, t, t + kFocusMinute),
                            focusBlock(2, t + kFocusMinute + 90'000, t + 3 * kFocusMinute)})
                .size(),
            1u);
  EXPECT_EQ(FocusRun::runs({focusBlock(1, t, t + kFocusMinute),
                            focusBlock(2, t + kFocusMinute + 90'001, t + 3 * kFocusMinute)})
                .size(),
            2u);
}

TEST(FocusRuns, SitesSeparateOnlyWhenBothAreKnownAndComparedWithTheFirstBlock) {
  const std::int64_t t = kFocusMidnight;
  // A, none, A: one run; then B: a new run.
  auto runs = FocusRun::runs({focusBlock(1, t, t + 10, "browser", "a.example"),
                              focusBlock(2, t + 10, t + 20, "browser"),
                              focusBlock(3, t + 20, t + 30, "browser", "a.example"),
                              focusBlock(4, t + 30, t + 40, "browser", "b.example")});
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].ms, 30);
  EXPECT_EQ(runs[1].siteDomain, "b.example");
  // A first block without a site absorbs any later site; an empty site counts as none.
  runs = FocusRun::runs(
      {focusBlock(1, t, t + 10, "browser"), focusBlock(2, t + 10, t + 20, "browser", "a.example"),
       focusBlock(3, t + 20, t + 30, "browser", "b.example"), focusBlock(4, t + 30, t + 40, "browser", "")});
  EXPECT_EQ(runs.size(), 1u);
}

TEST(FocusRuns, SortedByStartStablyAndOverlapsJoinWithSummedDurations) {
  const std::int64_t ten = kFocusMidnight + 10 * 60 * kFocusMinute;
  auto first = focusBlock(7, ten, ten + 30 * kFocusMinute);
  first.entity = "";
  auto inner = focusBlock(3, ten + 10 * kFocusMinute, ten + 20 * kFocusMinute);
  inner.entity = "Inner";
  const auto runs = FocusRun::runs({first, inner});
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].start, ten);
  EXPECT_EQ(runs[0].end, ten + 30 * kFocusMinute);
  EXPECT_EQ(runs[0].ms, 40 * kFocusMinute);
  EXPECT_EQ(runs[0].label, "");  // present but empty entity
  // Equal starts keep the given order: the earlier-given block leads.
  auto a = focusBlock(2, ten, ten + 5, "one");
  auto b = focusBlock(1, ten, ten + 5, "two");
  EXPECT_EQ(FocusRun::runs({b, a})[0].bundleID, "two");
  EXPECT_EQ(FocusRun::runs({a, b})[0].bundleID, "one");
  // Out-of-order input is sorted by start.
  EXPECT_EQ(FocusRun::runs({focusBlock(1, ten + 100, ten + 200, "x"), focusBlock(2, ten, ten + 50, "y")})[0]
                .bundleID,
            "y");
}

TEST(FocusRuns, ThresholdsAreStrictlyAboveOneMillisecondShort) {
  struct Case {
    std::int64_t ms;
    bool deep;
    bool sustained;
  };
  for (const auto& c : {Case{1'500'000, true, true}, Case{1'499'999, false, true}, Case{900'000, false, true},
                        Case{899'999, false, false}}) {
    const std::vector<Block> blocks{focusBlock(1, kFocusMidnight, kFocusMidnight + c.ms)};
    EXPECT_EQ(FocusRun::deepRuns(blocks).size(), c.deep ? 1u : 0u) << c.ms;
    EXPECT_EQ(FocusRun::sustainedRuns(blocks).size(), c.sustained ? 1u : 0u) << c.ms;
    EXPECT_EQ(FocusRun::totalMs(blocks), c.deep ? c.ms : 0) << c.ms;
  }
}

TEST(FocusRuns, SustainedSpansAreTheSustainedRunsStartsAndTimes) {
  const std::int64_t t = kFocusMidnight + 9 * 60 * kFocusMinute;
  const std::int64_t quarter = 15 * kFocusMinute;
  const std::vector<std::vector<Block>> lists{
      {},
      // One block on each side of the threshold.
      {focusBlock(1, t, t + quarter)},
      {focusBlock(1, t, t + quarter - 1)},
      // Short blocks joined across pauses of 90 s, then split by one a
      // millisecond longer.
      {focusBlock(1, t, t + 8 * kFocusMinute),
       focusBlock(2, t + 8 * kFocusMinute + 90'000, t + 17 * kFocusMinute),
       focusBlock(3, t + 17 * kFocusMinute + 90'001, t + 40 * kFocusMinute)},
      // Sites compared with the first block, overlaps summed, given out of
      // order, saturating at the largest time.
      {focusBlock(4, t + 20 * kFocusMinute, t + 30 * kFocusMinute, "browser", "b.example"),
       focusBlock(1, t, t + 10 * kFocusMinute, "browser"),
       focusBlock(2, t + 5 * kFocusMinute, t + 12 * kFocusMinute, "browser", "a.example"),
       focusBlock(3, t + 12 * kFocusMinute, t + 20 * kFocusMinute, "browser", "a.example")},
      {focusBlock(1, t, t + quarter, "one"), focusBlock(2, t, t + quarter, "two"),
       focusBlock(3, t + quarter, INT64_MAX, "two"), focusBlock(4, t + quarter, INT64_MAX, "two")},
  };
  for (std::size_t i = 0; i < lists.size(); ++i) {
    std::vector<FocusRun::Span> expected;
    for (const FocusRun& run : FocusRun::sustainedRuns(lists[i])) expected.push_back({run.start, run.ms});
    EXPECT_EQ(FocusRun::sustainedSpans(lists[i]), expected) << "list " << i;
  }
}

TEST(FocusRuns, WorkTypesMatchTheRawValuesExactly) {
  auto coding = focusBlock(1, kFocusMidnight, kFocusMidnight + 100);
  coding.workType = "Coding";
  auto lower = focusBlock(2, kFocusMidnight + 100, kFocusMidnight + 300);
  lower.workType = "coding";
  auto other = focusBlock(3, kFocusMidnight + 300, kFocusMidnight + 700);
  other.workType = "Other";
  const auto runs = FocusRun::runs({coding, lower, other});
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].ms, 700);
  EXPECT_EQ(runs[0].workTypeDurations, (std::map<WorkType, std::int64_t>{{WorkType::coding, 100}}));
}

TEST(FocusBuckets, HoursMapToTheirBucketsInTheCalendarsZone) {
  const auto utc = Calendar::utc();
  const std::vector<std::pair<int, std::string>> hours{
      {0, "late"},     {1, "late"},     {2, "wee"},     {5, "wee"},        {6, "morning"},
      {9, "morning"},  {10, "midday"},  {13, "midday"}, {14, "afternoon"}, {17, "afternoon"},
      {18, "evening"}, {21, "evening"}, {22, "late"},   {23, "late"}};
  for (const auto& [hour, key] : hours) {
    EXPECT_EQ(FocusBucket::forTimestamp(kFocusMidnight + hour * 60 * kFocusMinute, utc), key) << hour;
  }
  EXPECT_EQ(FocusBucket::forTimestamp(kFocusMidnight + 119 * kFocusMinute, utc), "late");  // 01:59
  const auto berlin = *Calendar::inZone("Europe/Berlin");  // 01:30 UTC is 02:30 there
  EXPECT_EQ(FocusBucket::forTimestamp(kFocusMidnight + 90 * kFocusMinute, utc), "late");
  EXPECT_EQ(FocusBucket::forTimestamp(kFocusMidnight + 90 * kFocusMinute, berlin), "wee");
}

TEST(FocusBuckets, ADeepRunCountsWholeInTheBucketOfItsStart) {
  const std::int64_t start = kFocusMidnight + (21 * 60 + 50) * kFocusMinute;
  const auto buckets =
      FocusBucket::buckets({focusBlock(1, start, start + 40 * kFocusMinute)}, Calendar::utc());
  EXPECT_EQ(buckets[4].key, "evening");
  EXPECT_EQ(buckets[4].ms, 40 * kFocusMinute);
  EXPECT_EQ(buckets[5].ms, 0);
}

}  // namespace
}  // namespace orlune
