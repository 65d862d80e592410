#include "model/work/stream_card_facts.h"

#include <gtest/gtest.h>

#include "base/calendar.h"
#include "model/work/work_test_blocks.h"

namespace orlune {
namespace {

using namespace work_test;

TEST(StreamCardFacts, NoOwnedBlocksGiveNoFacts) {
  const auto owned = ownership({{1, 10}});
  EXPECT_TRUE(StreamCardFacts::byStream({}, owned, "2024-03-04", "2024-03-10", utc()).empty());
  EXPECT_TRUE(
      StreamCardFacts::byStream({block({.id = 1, .start = kMarch4, .end = kMarch4 + kHour}),
                                 block({.id = 2, .start = kMarch4, .end = kMarch4 + kHour, .thing = 99})},
                                owned, "2024-03-04", "2024-03-10", utc())
          .empty());
}

TEST(StreamCardFacts, AttributesWholeBlocksToTheOwnerOfTheirSpan) {
  // Thing 1 belongs to stream 10 in the morning and to stream 20 in the
  // afternoon; thing 2 always to stream 20.
  const auto owned = ownership(
      {{2, 20}},
      {{1, 10, kMarch4, kMarch4 + 12 * kHour}, {1, 20, kMarch4 + 12 * kHour + 1, kMarch4 + 24 * kHour}}, {1});
  const std::vector<Block> blocks = {
      block({.id = 1,
             .start = kMarch4 + 9 * kHour,
             .end = kMarch4 + 10 * kHour,
             .thing = 1,
             .day = "2024-03-04",
             .entity = "  Plan  "}),
      block({.id = 2,
             .start = kMarch4 + 14 * kHour,
             .end = kMarch4 + 15 * kHour,
             .thing = 1,
             .day = "2024-03-04",
             .entity = "Plan"}),
      block({.id = 3,
             .start = kMarch4 + 15 * kHour,
             .end = kMarch4 + 15 * kHour + 30 * kMinute,
             .thing = 2,
             .day = "2024-03-04",
             .site = "docs.example",
             .entity = " "}),
      // Spans both intervals: no candidate covers it and the thing has no fallback.
      block({.id = 4,
             .start = kMarch4 + 11 * kHour,
             .end = kMarch4 + 13 * kHour,
             .thing = 1,
             .day = "2024-03-04"}),
  };
  const auto facts = StreamCardFacts::byStream(blocks, owned, "2024-03-04", "2024-03-10", utc());
  ASSERT_EQ(facts.size(), 2u);
  const StreamCardFacts& morning = facts.at(10);
  EXPECT_EQ(morning.totalMs, kHour);
  EXPECT_EQ(morning.itemMs, (std::map<std::int64_t, std::int64_t>{{1, kHour}}));
  EXPECT_EQ(morning.itemTitleMs.at(1), (std::map<std::string, std::int64_t>{{"Plan", kHour}}));
  const StreamCardFacts& afternoon = facts.at(20);
  EXPECT_EQ(afternoon.totalMs, kHour + 30 * kMinute);
  EXPECT_EQ(afternoon.itemMs, (std::map<std::int64_t, std::int64_t>{{1, kHour}, {2, 30 * kMinute}}));
  EXPECT_FALSE(afternoon.itemTitleMs.contains(2));  // a blank entity names no title
  EXPECT_EQ(afternoon.appCount, 1);
  EXPECT_EQ(afternoon.siteCount, 1);
  EXPECT_EQ(afternoon.observationDays, (std::vector<std::string>{"2024-03-04"}));
  EXPECT_EQ(afternoon.lastDay, "2024-03-04");
}

TEST(StreamCardFacts, DaysBoundThePeriodAndTheHistory) {
  const auto owned = ownership({{1, 10}, {2, 20}});
  const std::vector<Block> blocks = {
      // Before the period: only the first day and the whole-history days.
      block({.id = 1,
             .start = kMarch4 - 48 * kHour,
             .end = kMarch4 - 47 * kHour,
             .thing = 2,
             .day = "2024-03-02"}),
      block({.id = 2, .start = kMarch4, .end = kMarch4 + kHour, .thing = 1, .day = "2024-03-04"}),
      // No stored day: placed by the calendar (UTC: 2024-03-05).
      block({.id = 3, .start = kMarch4 + 25 * kHour, .end = kMarch4 + 26 * kHour, .thing = 1}),
      // After the end day: excluded entirely, even from the first day.
      block({.id = 4,
             .start = kMarch4 - 72 * kHour,
             .end = kMarch4 - 71 * kHour,
             .thing = 1,
             .day = "2024-03-11"}),
      // A stored day wins over the calendar.
      block({.id = 5,
             .start = kMarch4 + 49 * kHour,
             .end = kMarch4 + 50 * kHour,
             .thing = 1,
             .day = "2024-03-04"}),
  };
  const auto facts = StreamCardFacts::byStream(blocks, owned, "2024-03-04", "2024-03-10", utc());
  const StreamCardFacts& earlyOnly = facts.at(20);
  EXPECT_EQ(earlyOnly.totalMs, 0);
  EXPECT_EQ(earlyOnly.appCount, 0);
  EXPECT_TRUE(earlyOnly.observationDays.empty());
  EXPECT_FALSE(earlyOnly.lastDay);
  EXPECT_TRUE(earlyOnly.itemMs.empty());
  EXPECT_TRUE(earlyOnly.activities.empty());
  EXPECT_EQ(earlyOnly.firstDay, "2024-03-02");
  EXPECT_EQ(earlyOnly.allObservationDays, (std::vector<std::string>{"2024-03-02"}));

  const StreamCardFacts& current = facts.at(10);
  EXPECT_EQ(current.observationDays, (std::vector<std::string>{"2024-03-04", "2024-03-05"}));
  EXPECT_EQ(current.allObservationDays, current.observationDays);
  EXPECT_EQ(current.firstDay, "2024-03-04");
  EXPECT_EQ(current.lastDay, "2024-03-05");
  EXPECT_EQ(current.totalMs, 3 * kHour);
}

TEST(StreamCardFacts, CountsAppsAndSitesPerStreamWithTheAggregationRules) {
  const auto owned = ownership({{1, 10}, {2, 20}});
  const std::vector<Block> blocks = {
      block({.id = 1,
             .start = 0,
             .end = 10,
             .thing = 1,
             .day = "2024-03-04",
             .app = "Firefox",
             .bundle = "org.mozilla.firefox",
             .site = "github.com"}),
      block({.id = 2,
             .start = 10,
             .end = 20,
             .thing = 1,
             .day = "2024-03-04",
             .app = "Firefox",
             .bundle = "org.mozilla.firefox"}),
      block({.id = 3,
             .start = 20,
             .end = 30,
             .thing = 1,
             .day = "2024-03-04",
             .app = "Firefox",
             .bundle = "org.mozilla.firefox",
             .site = " github.com "}),
      block({.id = 4,
             .start = 30,
             .end = 40,
             .thing = 2,
             .day = "2024-03-04",
             .app = "Firefox",
             .bundle = "org.mozilla.firefox"}),
  };
  const auto facts = StreamCardFacts::byStream(blocks, owned, "2024-03-04", "2024-03-04", utc());
  EXPECT_EQ(facts.at(10).siteCount, 1);
  EXPECT_EQ(facts.at(10).appCount, 1);  // the browser block without a site
  EXPECT_EQ(facts.at(20).appCount, 1);  // the same application counts in each stream
  EXPECT_EQ(facts.at(20).siteCount, 0);
}

TEST(StreamCardFacts, ActivitiesUseCanonicalNamesAndZeroTotals) {
  const auto owned = ownership({{1, 10}, {2, 20}});
  const std::vector<Block> blocks = {
      block({.id = 1, .start = 0, .end = 30, .thing = 1, .day = "2024-03-04", .workType = "Coding"}),
      block({.id = 2, .start = 30, .end = 40, .thing = 1, .day = "2024-03-04", .workType = std::nullopt}),
      block({.id = 3, .start = 40, .end = 50, .thing = 1, .day = "2024-03-04", .workType = "development"}),
      block({.id = 4, .start = 50, .end = 50, .thing = 2, .day = "2024-03-04", .workType = "Writing"}),
  };
  const auto facts = StreamCardFacts::byStream(blocks, owned, "2024-03-04", "2024-03-04", utc());
  EXPECT_EQ(facts.at(10).activities,
            (std::vector<HistoryActivityShare>{{"Coding", 40, 80}, {"App", 10, 20}}));
  EXPECT_EQ(facts.at(20).activities, (std::vector<HistoryActivityShare>{{"Writing", 0, 0}}));
}

}  // namespace
}  // namespace orlune
