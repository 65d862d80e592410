#include "model/work/work_mix.h"

#include <gtest/gtest.h>

#include "base/calendar.h"
#include "model/work/work_continuity.h"
#include "model/work/work_test_blocks.h"

namespace orlune {
namespace {

using namespace work_test;

std::vector<std::string> mixLabels(const std::vector<WorkGlobalMixBucket>& mix) {
  std::vector<std::string> labels;
  for (const auto& bucket : mix) labels.push_back(bucket.label);
  return labels;
}

TEST(WorkMix, BucketsOrderByTimeThenFirstStartThenLabel) {
  const std::vector<Block> blocks = {
      block({.id = 1, .start = 50, .end = 60, .category = "Design"}),
      block({.id = 2, .start = 10, .end = 20, .category = "Reference"}),
      block({.id = 3, .start = 40, .end = 70, .category = "Development"}),
      block({.id = 4, .start = 10, .end = 20, .category = "Communication"}),
  };
  EXPECT_EQ(mixLabels(workCategoryMix(blocks)),
            (std::vector<std::string>{"Development", "Communication", "Reference", "Design"}));
}

TEST(WorkMix, WorkTypesShareTheirCanonicalBucket) {
  const std::vector<Block> blocks = {
      block({.id = 1, .start = 0, .end = 10, .workType = "Coding"}),
      block({.id = 2, .start = 10, .end = 20, .workType = " development "}),
      block({.id = 3, .start = 20, .end = 25, .activity = "reading", .workType = std::nullopt}),
  };
  const auto mix = workTypeMix(blocks);
  ASSERT_EQ(mixLabels(mix), (std::vector<std::string>{"Coding", "Reading"}));
  EXPECT_EQ(mix[0].durationMs, 20);
  EXPECT_EQ(mix[1].durationMs, 5);
}

TEST(WorkMix, ContributorsMixSitesAndAppsInContributionOrder) {
  const std::vector<Block> blocks = {
      block({.id = 1,
             .start = 0,
             .end = 10,
             .app = "Firefox",
             .bundle = "org.mozilla.firefox",
             .site = "a.example"}),
      block({.id = 2, .start = 10, .end = 40, .app = "Editor", .bundle = "org.example.editor"}),
      block({.id = 3,
             .start = 40,
             .end = 60,
             .app = "Firefox",
             .bundle = "org.mozilla.firefox",
             .site = "b.example"}),
  };
  const auto mix = workCategoryMix(blocks);
  ASSERT_EQ(mix.size(), 1u);
  std::vector<std::string> ids;
  for (const auto& contributor : mix[0].contributors) ids.push_back(contributor.id());
  EXPECT_EQ(ids,
            (std::vector<std::string>{"app:org.example.editor", "browser:b.example", "browser:a.example"}));
  EXPECT_TRUE(workCategoryMix(std::vector<Block>{}).empty());
}

TEST(WorkContinuity, RunsAndSessionsByTheDayTheyStarted) {
  const Calendar utc = Calendar::utc();
  const auto owned = ownership({{1, 10}});
  const struct {
    std::int64_t runMs;
    int runs;
  } cases[] = {{900'000, 1}, {899'999, 0}};
  for (const auto& c : cases) {
    const auto continuity = WorkContinuity::measure(
        {block({.id = 1, .start = kMarch4, .end = kMarch4 + c.runMs, .thing = 1})}, owned, utc);
    EXPECT_EQ(continuity.runCount, c.runs) << c.runMs;
    EXPECT_EQ(continuity.runMs, c.runs ? c.runMs : 0);
    EXPECT_EQ(continuity.sessionCount, c.runs);
    EXPECT_EQ(continuity.streamSessionCount, c.runs);
  }
  // A session from 23:50 to 00:30 counts wholly on the day it started.
  const std::int64_t lateStart = kMarch4 + 23 * kHour + 50 * kMinute;
  const auto late = WorkContinuity::measure(
      {block(
           {.id = 1, .start = lateStart, .end = lateStart + 20 * kMinute, .app = "Terminal", .bundle = "t"}),
       block({.id = 2,
              .start = lateStart + 20 * kMinute,
              .end = lateStart + 40 * kMinute,
              .app = "Terminal",
              .bundle = "t"})},
      owned, utc);
  EXPECT_EQ(late.sessionActiveMsByDay, (std::map<std::string, std::int64_t>{{"2024-03-04", 40 * kMinute}}));
  EXPECT_EQ(late.appOrSiteSessionCount, 1);
  EXPECT_EQ(late.longestRunMs, 40 * kMinute);
  EXPECT_EQ(WorkContinuity::measure({}, owned, utc), WorkContinuity());
}

}  // namespace
}  // namespace orlune
