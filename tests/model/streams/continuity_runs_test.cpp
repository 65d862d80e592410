#include "model/streams/continuity_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace orlune {
namespace {

using RunOfSpans = ContinuityRuns::Run;
using ContinuityRuns::Span;

constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kNine = 1'710'000'000'000;  // a fixed morning

Span at(std::int64_t fromMinute, std::int64_t toMinute, ContinuityRuns::DayNumber day = 9) {
  return Span{kNine + fromMinute * kMinute, kNine + toMinute * kMinute, day};
}

std::vector<std::int64_t> runStarts(const std::vector<RunOfSpans>& runs) {
  std::vector<std::int64_t> out;
  for (const auto& run : runs) out.push_back(run.start);
  return out;
}

TEST(ContinuityRunsTest, OneHourIsTheLongestUnbridgedHole) {
  const Span first{kNine, kNine + 10, 9};
  const Span exact{kNine + 10 + 3'600'000, kNine + 20 + 3'600'000, 9};
  const Span over{kNine + 10 + 3'600'001, kNine + 20 + 3'600'001, 9};
  const auto empty = ContinuityRuns::makeContext({});
  EXPECT_EQ(ContinuityRuns::runs({first, exact}, empty).size(), 1u);
  EXPECT_EQ(ContinuityRuns::runs({first, over}, empty).size(), 2u);
  EXPECT_TRUE(ContinuityRuns::isBridged(100, 100 + 3'600'000, {}, empty));
  EXPECT_FALSE(ContinuityRuns::isBridged(100, 100 + 3'600'001, {}, empty));
  EXPECT_TRUE(ContinuityRuns::isBridged(500, 100, {}, empty));  // overlap
}

TEST(ContinuityRunsTest, OtherBlocksOfTheDayBridgeALongerHole) {
  const std::vector<Span> thing{at(0, 30), at(120, 150)};
  struct Case {
    const char* name;
    std::vector<Span> others;
    std::size_t runs;
  };
  const std::vector<Case> cases{
      {"holes of 0 and 30 minutes", {at(30, 80), at(110, 120)}, 1},
      {"a 75 minute hole remains", {at(30, 45)}, 2},
      {"bridging blocks of another day", {at(30, 80, 10), at(110, 120, 10)}, 2},
      {"one block fills the whole hole", {at(10, 130)}, 1},
      {"a gap just over an hour inside the hole", {at(30, 40), at(101, 120)}, 2},
      {"a gap of exactly an hour inside the hole", {at(30, 40), at(100, 120)}, 1},
  };
  for (const auto& c : cases) {
    std::vector<Span> all = thing;
    all.insert(all.end(), c.others.begin(), c.others.end());
    const auto context = ContinuityRuns::makeContext(all);
    EXPECT_EQ(ContinuityRuns::runs(thing, context).size(), c.runs) << c.name;
    auto sorted = all;
    ContinuityRuns::sortSpans(sorted);
    EXPECT_EQ(ContinuityRuns::isBridgedBySpans(thing[0].end, thing[1].start, {9}, sorted), c.runs == 1)
        << c.name;
  }
}

TEST(ContinuityRunsTest, OnlyTheDaysOfTheRunAndTheNewSpanMayBridge) {
  // The run is on the 9th, the next span on the 10th: a bridging block of the
  // 11th in between does not count, one of the 10th does.
  const std::vector<Span> thing{at(0, 30, 9), at(200, 230, 10)};
  auto context = ContinuityRuns::makeContext({thing[0], thing[1], at(30, 199, 11)});
  EXPECT_EQ(ContinuityRuns::runs(thing, context).size(), 2u);
  context = ContinuityRuns::makeContext({thing[0], thing[1], at(30, 199, 10)});
  EXPECT_EQ(ContinuityRuns::runs(thing, context).size(), 1u);
  EXPECT_FALSE(ContinuityRuns::isBridged(thing[0].end, thing[1].start, {}, context));
}

TEST(ContinuityRunsTest, ASpanEndingBeforeTheHoleIsIgnoredAndOneStraddlingItAdvances) {
  // A long span starting before `from` and ending inside the hole advances
  // the cursor; spans ending at or before `from` are skipped by the search.
  const auto context = ContinuityRuns::makeContext({at(-300, -200), at(-10, 50), at(100, 120)});
  EXPECT_TRUE(ContinuityRuns::isBridged(kNine, kNine + 130 * kMinute, {9}, context));
  EXPECT_FALSE(ContinuityRuns::isBridged(kNine, kNine + 130 * kMinute, {8}, context));
  EXPECT_EQ(context.maxEndByStride.size(), 1u);
  EXPECT_EQ(context.maxEndByStride.back(), at(100, 120).end);
}

TEST(ContinuityRunsTest, GroupsSpansInAnyOrderAndKeepsTheLargestEnd) {
  const auto empty = ContinuityRuns::makeContext({});
  EXPECT_TRUE(ContinuityRuns::runs({}, empty).empty());
  const Span only = at(0, 10);
  EXPECT_EQ(ContinuityRuns::runs({only}, empty),
            (std::vector<RunOfSpans>{RunOfSpans{only.start, only.end, {only}}}));

  // Nested span: the run end never decreases.
  const Span outer = at(0, 100);
  const Span nested = at(10, 20);
  const Span later = at(300, 310);
  const auto grouped = ContinuityRuns::runs({later, nested, outer}, empty);
  ASSERT_EQ(grouped.size(), 2u);
  EXPECT_EQ(grouped[0], (RunOfSpans{outer.start, outer.end, {outer, nested}}));
  EXPECT_EQ(grouped[1], (RunOfSpans{later.start, later.end, {later}}));
  EXPECT_EQ(runStarts(ContinuityRuns::runs({at(5, 6), at(5, 5), at(0, 1)}, empty)),
            (std::vector<std::int64_t>{kNine}));
}

// A hole of all activity of 61 minutes: a gap ending a minute before the
// hole does is bridged by the hour still, one ending at or after it is not.
TEST(ContinuityRunsTest, AHoleOfAllActivityStopsOnlyGapsItLiesIn) {
  const auto context = ContinuityRuns::makeContext({at(0, 30), at(30, 40), at(101, 120)});
  ASSERT_EQ(context.holes.size(), 1u);
  const std::int64_t from = kNine + 30 * kMinute;
  EXPECT_TRUE(ContinuityRuns::isBridged(from, kNine + 100 * kMinute, {9}, context));
  EXPECT_FALSE(ContinuityRuns::isBridged(from, kNine + 101 * kMinute, {9}, context));
  EXPECT_FALSE(ContinuityRuns::isBridged(from, kNine + 110 * kMinute, {9}, context));
  EXPECT_FALSE(ContinuityRuns::isBridged(from, kNine + 100 * kMinute, {8}, context));
}

// The prepared context answers every test as a plain walk over the sorted
// spans does, holes of all activity included: three days of activity with
// nights, lunch breaks and short pauses, asked about gaps inside a day,
// across a night and across several days, for one day or several.
TEST(ContinuityRunsTest, PreparedContextAnswersAsTheWalkOverSortedSpans) {
  std::mt19937 random(20250102);
  std::vector<Span> spans;
  for (ContinuityRuns::DayNumber day = 0; day < 3; ++day) {
    std::int64_t minute = day * 24 * 60 + 8 * 60;
    while (minute < day * 24 * 60 + 19 * 60) {
      const std::int64_t length = 1 + random() % 40;
      // Mostly the span's own day; now and then a block keyed to the next
      // day, as a session past midnight is.
      spans.push_back(at(minute, minute + length, random() % 10 == 0 ? day + 1 : day));
      const auto pause = random() % 20;
      // Now and then a pause of just over or exactly an hour, or a long one.
      minute += length + (pause == 0   ? 70 + random() % 60
                          : pause == 1 ? 60 + random() % 2
                          : pause < 4  ? 40 + random() % 40
                                       : random() % 5);
    }
  }
  const auto context = ContinuityRuns::makeContext(spans);
  EXPECT_FALSE(context.holes.empty());
  auto sorted = spans;
  ContinuityRuns::sortSpans(sorted);
  const std::vector<ContinuityRuns::DaySet> daySets{{0}, {1}, {0, 1}, {1, 2, 3}, {}};
  std::size_t bridged = 0;
  std::size_t asked = 0;
  for (int i = 0; i < 6000; ++i) {
    std::int64_t from = kNine + static_cast<std::int64_t>(random() % (3 * 24 * 60)) * kMinute;
    std::int64_t gap = i % 2 == 0 ? static_cast<std::int64_t>(random() % (4 * 60)) * kMinute
                                  : static_cast<std::int64_t>(random() % (3 * 24 * 60)) * kMinute;
    if (i % 3 == 0) {
      // From the end of one span to a minute around the start of a later one.
      const auto first = random() % (spans.size() - 1);
      const auto later = first + 1 + random() % std::min<std::size_t>(40, spans.size() - 1 - first);
      from = sorted[first].end;
      gap = sorted[later].start + (static_cast<std::int64_t>(random() % 3) - 1) * kMinute - from;
    }
    const auto& days = daySets[static_cast<std::size_t>(i) % daySets.size()];
    const bool walked = ContinuityRuns::isBridgedBySpans(from, from + gap, days, sorted);
    ASSERT_EQ(ContinuityRuns::isBridged(from, from + gap, days, context), walked)
        << "from minute " << (from - kNine) / kMinute << ", gap " << gap / kMinute << " minutes";
    bridged += walked ? 1 : 0;
    ++asked;
  }
  // Both answers are common, so the comparison means something.
  EXPECT_GT(bridged, asked / 10);
  EXPECT_LT(bridged, asked * 9 / 10);
}

TEST(ContinuityRunsTest, ALongSpanBridgesAcrossTheStretchesOfSpansThatStartAfterIt) {
  // The context keeps the running maximum end once per stretch of spans: a
  // long block's end must still count for the spans of later stretches
  // that start inside it and end earlier. Every answer is checked against
  // the walk over all spans.
  std::vector<Span> spans{at(0, 500, 9)};
  for (std::int64_t minute = 1; minute < 60; ++minute)
    spans.push_back(at(minute, minute + 1, minute % 3 ? 9 : 10));
  spans.push_back(at(700, 720, 9));
  spans.push_back(at(730, 1000, 10));
  for (std::int64_t minute = 740; minute < 800; minute += 2) spans.push_back(at(minute, minute + 1, 9));
  const auto context = ContinuityRuns::makeContext(spans);
  auto sorted = spans;
  ContinuityRuns::sortSpans(sorted);
  const std::vector<ContinuityRuns::DaySet> daySets{{9}, {10}, {9, 10}, {}};
  for (std::int64_t from = -70; from < 1100; from += 7) {
    for (const std::int64_t gap : {61, 90, 200, 400}) {
      for (const auto& days : daySets) {
        const std::int64_t start = kNine + from * kMinute;
        const std::int64_t end = start + gap * kMinute;
        ASSERT_EQ(ContinuityRuns::isBridged(start, end, days, context),
                  ContinuityRuns::isBridgedBySpans(start, end, days, sorted))
            << "from minute " << from << ", gap " << gap << " minutes, " << days.size() << " days";
      }
    }
  }
}

TEST(ContinuityRunsTest, ManySpansSortByStartThenEndKeepingTheOrderOfEqualOnes) {
  // A history's worth, in the order the relink keeps them (thing by thing),
  // with many spans of equal bounds on different days: their days must stay
  // in the order they came, as the context's day changes and the runs' days
  // depend on it. Below and above the size from which the sort goes through
  // the spans' positions.
  for (const std::size_t count : {std::size_t{1000}, std::size_t{150'000}}) {
    std::mt19937 random(7);
    std::vector<Span> spans;
    for (std::size_t i = 0; i < count; ++i) {
      const auto start = static_cast<std::int64_t>(random() % 5000);
      spans.push_back(Span{start, start + static_cast<std::int64_t>(random() % 3),
                           static_cast<ContinuityRuns::DayNumber>(i)});
    }
    auto expected = spans;
    std::stable_sort(expected.begin(), expected.end(), [](const Span& a, const Span& b) {
      return a.start != b.start ? a.start < b.start : a.end < b.end;
    });
    auto sorted = spans;
    ContinuityRuns::sortSpans(sorted);
    EXPECT_EQ(sorted, expected) << count << " spans";
    EXPECT_EQ(ContinuityRuns::makeContext(spans).spans, expected) << count << " spans";
  }
}

}  // namespace
}  // namespace orlune
