#include "model/planning/plan_label.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace orlune {
namespace {

TEST(PlanLabelModel, BlockLabelsResolveAssignmentThenClearedThenCalendar) {
  PlanBlockLabels labels;
  labels.assigned = {{"series:a", 1}};
  labels.cleared = {"event:b"};
  labels.byCalendar = {{"work", 9}};
  EXPECT_EQ(labels.labelOf("series:a", "work"), 1);
  EXPECT_EQ(labels.labelOf("event:b", "work"), std::nullopt);  // cleared beats the calendar
  EXPECT_EQ(labels.labelOf("key:c", "work"), 9);
  EXPECT_EQ(labels.labelOf("key:c", "home"), std::nullopt);
}

TEST(PlanLabelModel, MatchOfLabelResolvesStreamOrMarksItMissing) {
  const std::map<std::string, std::int64_t> streams{{"repo:a", 4}};
  PlanLabelMatch match{WorkType::coding, Category::development, std::nullopt};
  EXPECT_EQ(PlanBlockMatch::of(match, streams),
            (PlanBlockMatch{WorkType::coding, Category::development, std::nullopt, false}));
  match.streamAnchor = "repo:a";
  EXPECT_EQ(PlanBlockMatch::of(match, streams).streamID, 4);
  match.streamAnchor = "REPO:A";  // anchors compare exactly
  EXPECT_TRUE(PlanBlockMatch::of(match, streams).streamMissing);
  EXPECT_TRUE(PlanBlockMatch::of(match, {}).streamMissing);
  EXPECT_NE((PlanBlockMatch{std::nullopt, std::nullopt, std::nullopt, true}), PlanBlockMatch{});
  EXPECT_NE((PlanLabelMatch{std::nullopt, std::nullopt, "a"}),
            (PlanLabelMatch{std::nullopt, std::nullopt, "A"}));
}

TEST(PlanLabelModel, ChartKeysCompareHashAndOrder) {
  const auto seven = PlanChartKey::label(7);
  EXPECT_EQ(seven, PlanChartKey::label(7));
  EXPECT_NE(seven, PlanChartKey::focusHolds());
  EXPECT_NE(std::hash<PlanChartKey>{}(seven), std::hash<PlanChartKey>{}(PlanChartKey::focusHolds()));
  EXPECT_TRUE(PlanChartKey::label(100) < PlanChartKey::focusHolds());
  EXPECT_TRUE(PlanChartKey::label(2) < PlanChartKey::label(3));
  std::unordered_set<PlanChartKey> keys{seven, PlanChartKey::label(7), PlanChartKey::focusHolds()};
  EXPECT_EQ(keys.size(), 2u);
}

TEST(PlanLabelModel, BlockStatusThresholds) {
  auto withFact = [](std::int64_t planned, std::int64_t onPlan) {
    PlanWeekBlock block;
    block.fact = PlannedBlockFact{};
    block.fact->plannedMs = planned;
    block.fact->onPlanMs = onPlan;
    return block;
  };
  EXPECT_EQ(planBlockStatus(nullptr), std::nullopt);
  const PlanWeekBlock upcoming;
  EXPECT_EQ(planBlockStatus(&upcoming), PlanBlockStatus::upcoming);
  const struct {
    std::int64_t planned, onPlan;
    PlanBlockStatus status;
  } cases[] = {{0, 0, PlanBlockStatus::missed},
               {1000, 500, PlanBlockStatus::kept},
               {1000, 100, PlanBlockStatus::partly},
               {1000, 99, PlanBlockStatus::missed},
               {1000, 2000, PlanBlockStatus::kept}};
  for (const auto& c : cases) {
    const auto block = withFact(c.planned, c.onPlan);
    EXPECT_EQ(planBlockStatus(&block), c.status) << c.planned << " " << c.onPlan;
  }
}

PlanWeekBlock chartBlock(PlanChartKey key, std::int64_t start, std::int64_t end,
                         std::optional<std::int64_t> onPlan = std::nullopt) {
  PlanWeekBlock block{key, start, end, std::nullopt};
  if (onPlan) {
    block.fact = PlannedBlockFact{};
    block.fact->onPlanMs = *onPlan;
  }
  return block;
}

TEST(PlanLabelChartRows, UnionCapsAndCounts) {
  const auto a = PlanChartKey::label(1);
  // Two overlapping blocks and one touching: union [0, 300); on-plan capped.
  const auto rows = PlanLabelChartRow::rows({chartBlock(a, 0, 200, 150), chartBlock(a, 100, 250, 150),
                                             chartBlock(a, 250, 300), chartBlock(a, 400, 400)},
                                            220);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (PlanLabelChartRow{a, 300, 220, 300, 3}));
  // Entirely after now: nothing elapsed; entirely before: all of it.
  EXPECT_EQ(PlanLabelChartRow::rows({chartBlock(a, 500, 600)}, 100)[0].elapsedMs, 0);
  EXPECT_EQ(PlanLabelChartRow::rows({chartBlock(a, 500, 600)}, 1000)[0].elapsedMs, 100);
  EXPECT_TRUE(PlanLabelChartRow::rows({}, 0).empty());
  EXPECT_TRUE(PlanLabelChartRow::rows({chartBlock(a, 5, 5)}, 0).empty());
}

TEST(PlanLabelChartRows, OrderByPlannedThenKey) {
  const auto rows = PlanLabelChartRow::rows(
      {chartBlock(PlanChartKey::focusHolds(), 0, 100), chartBlock(PlanChartKey::label(9), 0, 100),
       chartBlock(PlanChartKey::label(3), 0, 100), chartBlock(PlanChartKey::label(5), 0, 50)},
      0);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].key, PlanChartKey::label(3));
  EXPECT_EQ(rows[1].key, PlanChartKey::label(9));
  EXPECT_EQ(rows[2].key, PlanChartKey::focusHolds());
  EXPECT_EQ(rows[3].key, PlanChartKey::label(5));
  const auto largest = PlanLabelChartRow::rows(
      {chartBlock(PlanChartKey::focusHolds(), 0, 500), chartBlock(PlanChartKey::label(1), 0, 100)}, 0);
  EXPECT_EQ(largest[0].key, PlanChartKey::focusHolds());
}

TEST(PlanLabelModel, FailureTexts) {
  EXPECT_EQ(planLabelFailureText(PlanLabelFailureCase::emptyName), "Give the label a name.");
  EXPECT_EQ(planLabelFailureText(PlanLabelFailureCase::calendarTaken),
            "Another label already stands for this calendar.");
}

}  // namespace
}  // namespace orlune
