#include "ui/worksummary/work_summary_presentation.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

using namespace WorkSummaryPresentation;

WorkGlobalMixBucket bucket(std::string label, std::int64_t ms) {
  return WorkGlobalMixBucket{std::move(label), ms, {}};
}

TEST(WorkSummaryPresentationTest, DurationAndShareTextsKeepTheirEdgeForms) {
  const std::vector<std::pair<std::int64_t, std::string>> durations = {
      {-5, "0m"},      {0, "0m"},      {1, "< 1s"},       {999, "< 1s"},       {1000, "1s"},
      {59'499, "59s"}, {59'500, "1m"}, {3'600'000, "1h"}, {3'900'000, "1h 5m"}};
  for (const auto& [ms, text] : durations) EXPECT_EQ(durationText(ms), text) << ms;

  struct ShareCase {
    std::int64_t part;
    std::int64_t whole;
    std::optional<std::string> text;
  };
  const std::vector<ShareCase> shares = {
      {5, 0, std::nullopt},
      {0, 10, "0%"},
      {1, 1000, "<1%"},
      {4, 1000, "<1%"},
      {5, 1000, "1%"},
      {994, 1000, "99%"},
      {995, 1000, ">99%"},
      {1000, 1000, "100%"},
      {1200, 1000, "100%"},
      {-3, 1000, "0%"},
      // Spans near the 64-bit limit are divided in double, never multiplied.
      {INT64_MAX / 2, INT64_MAX, "50%"},
      {INT64_MAX - 1, INT64_MAX, ">99%"}};
  for (const ShareCase& c : shares) EXPECT_EQ(shareText(c.part, c.whole), c.text) << c.part << "/" << c.whole;

  EXPECT_EQ(retainedShareText(5, 0), "0% of 0m retained");
  EXPECT_EQ(retainedShareText(30'000, 60'000), "50% of 1m retained");
}

TEST(WorkSummaryPresentationTest, LeadingRowsAndRevealLabels) {
  const LeadingRows<int> two = leadingRows(std::vector<int>{1, 2}, 3);
  EXPECT_EQ(two.visible, (std::vector<int>{1, 2}));
  EXPECT_TRUE(two.hidden.empty());
  EXPECT_EQ(leadingRows(std::vector<int>{1, 2}, -1).hidden, (std::vector<int>{1, 2}));

  const LeadingRows<int> four = leadingRows(std::vector<int>{1, 2, 3, 4}, 3);
  EXPECT_EQ(listReveal(four, MixAxis::workType, false),
            (ListReveal<int>{{1, 2, 3}, "Show 1 more activity type"}));
  EXPECT_EQ(listReveal(four, MixAxis::workType, true), (ListReveal<int>{{1, 2, 3, 4}, "Show fewer"}));
  EXPECT_EQ(listReveal(leadingRows(std::vector<int>{1, 2, 3}, 3), MixAxis::category, true),
            (ListReveal<int>{{1, 2, 3}, std::nullopt}));
  const ListReveal<int> sources =
      listReveal(leadingRows(std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}, 5), std::nullopt, false);
  EXPECT_EQ(sources.rows.size(), 5u);
  EXPECT_EQ(sources.toggleLabel, "Show 3 more sources");

  EXPECT_EQ(revealToggleLabel(MixAxis::workType, 2, false), "Show 2 more activity types");
  EXPECT_EQ(revealToggleLabel(MixAxis::category, 1, false), "Show 1 more category");
  EXPECT_EQ(revealToggleLabel(MixAxis::category, 4, false), "Show 4 more categories");
  EXPECT_EQ(revealToggleLabel(std::nullopt, 1, false), "Show 1 more source");
}

TEST(WorkSummaryPresentationTest, StripKeepsLeadersAndUnclassifiedAndMergesTheRest) {
  const std::vector<WorkGlobalMixBucket> buckets = {bucket("A", 50), bucket("B", 30),
                                                    bucket("C", 10), bucket("Unclassified", 5),
                                                    bucket("D", 3),  bucket("E", 2)};
  const std::vector<StripSegment> collapsed = stripSegments(buckets, 100, false);
  ASSERT_EQ(collapsed.size(), 5u);
  std::vector<std::string> ids;
  for (const StripSegment& s : collapsed) ids.push_back(s.id());
  EXPECT_EQ(ids, (std::vector<std::string>{"bucket:A", "bucket:B", "bucket:C", "bucket:Unclassified",
                                           "remainder"}));
  EXPECT_EQ(collapsed.back(), (StripSegment{StripSegment::Kind::remainder, "2 more", 5, 0.05, "5%"}));
  EXPECT_EQ(collapsed[0], (StripSegment{StripSegment::Kind::bucket, "A", 50, 0.5, "50%"}));

  struct Case {
    const char* name;
    std::vector<WorkGlobalMixBucket> buckets;
    std::int64_t total;
    bool showAll;
    std::vector<std::string> ids;
  };
  const std::vector<Case> cases = {
      {"only unclassified hidden",
       {bucket("A", 5), bucket("B", 4), bucket("C", 3), bucket("Unclassified", 1)},
       13,
       false,
       {"bucket:A", "bucket:B", "bucket:C", "bucket:Unclassified"}},
      {"zero hidden remainder dropped",
       {bucket("A", 5), bucket("B", 4), bucket("C", 3), bucket("D", 0), bucket("E", 0)},
       12,
       false,
       {"bucket:A", "bucket:B", "bucket:C"}},
      {"zero visible bucket dropped", {bucket("A", 5), bucket("B", 0)}, 5, false, {"bucket:A"}},
      {"show all drops zero buckets",
       {bucket("A", 5), bucket("B", 4), bucket("C", 3), bucket("D", 2), bucket("E", 0)},
       14,
       true,
       {"bucket:A", "bucket:B", "bucket:C", "bucket:D"}},
      {"zero total, collapsed", {bucket("A", 5)}, 0, false, {}},
      {"zero total, all", {bucket("A", 5)}, 0, true, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const StripSegment& s : stripSegments(c.buckets, c.total, c.showAll)) got.push_back(s.id());
    EXPECT_EQ(got, c.ids) << c.name;
  }
  EXPECT_EQ(remainderLabel(1), "1 more");
}

TEST(WorkSummaryPresentationTest, SpokenSentencesNameBucketsByTheirDisplayLabel) {
  const std::vector<StripSegment> segments =
      stripSegments({bucket("Coding", 60'000), bucket("Development", 30'000)}, 120'000, true);
  EXPECT_EQ(stripAccessibilityText(segments, MixAxis::workType), "Coding: 1m, 50% and Development: 30s, 25%");
  EXPECT_EQ(mixRowAccessibilityLabel("Coding", MixAxis::workType, 60'000, 120'000, std::nullopt),
            "Coding, 1m, 50%. Opens sources");
  EXPECT_EQ(mixRowAccessibilityLabel("Coding", MixAxis::workType, 60'000, 0,
                                     std::string("up 1m from the last week")),
            "Coding, 1m, up 1m from the last week. Opens sources");
  EXPECT_EQ(detailHeadingAccessibilityLabel("Development", MixAxis::category, 30'000, 120'000),
            "Development, 30s, 25% of 2m retained");
  EXPECT_EQ(
      sourceAccessibilityLabel(HistoryContribution{HistoryContribution::Kind::app, "k", "Editor", 5000, 0}),
      "Editor, app, 5s");
  EXPECT_EQ(
      sourceAccessibilityLabel(HistoryContribution{HistoryContribution::Kind::browser, "a.b", "a.b", 0, 0}),
      "a.b, website, 0m");
}

TEST(WorkSummaryPresentationTest, MixStatusDecidesTheCardsAndTheirFootnote) {
  struct Case {
    std::int64_t total, retained, unavailable;
    MixStatus status;
  };
  const std::vector<Case> cases = {
      {0, 5, 5, MixStatus{MixEmptyReason::noRecordedActivity, std::nullopt}},
      {10, 0, 10, MixStatus{MixEmptyReason::detailPruned, std::nullopt}},
      {10, 10, 0, MixStatus{}},
      {700'000, 100'000, 600'000,
       MixStatus{std::nullopt, "Older days add 10m with no mix or contributor detail."}},
  };
  for (const Case& c : cases) {
    WorkGlobalMetrics metrics;
    metrics.totalMs = c.total;
    metrics.retainedDetailMs = c.retained;
    metrics.detailUnavailableMs = c.unavailable;
    EXPECT_EQ(mixStatus(metrics), c.status) << c.total << " " << c.retained;
  }
  EXPECT_EQ(emptyText(MixEmptyReason::noRecordedActivity), "No recorded activity in this period.");
  EXPECT_EQ(emptyText(MixEmptyReason::detailPruned),
            "Mix and source detail for this period is no longer kept.");
}

TEST(WorkSummaryPresentationTest, SelectionAndReconciliationFollowTheFigures) {
  WorkGlobalMetrics metrics;
  metrics.workTypeMix = {bucket("Coding", 5), bucket("a:b", 3)};
  metrics.categoryMix = {bucket("Coding", 4)};

  EXPECT_EQ(selectedBucket(MixAxis::workType, metrics, true, "workType:Coding"), bucket("Coding", 5));
  EXPECT_EQ(selectedBucket(MixAxis::category, metrics, true, "category:Coding"), bucket("Coding", 4));
  EXPECT_EQ(selectedBucket(MixAxis::category, metrics, true, "workType:Coding"), std::nullopt);
  EXPECT_EQ(selectedBucket(MixAxis::workType, metrics, true, "workType:a:b"), bucket("a:b", 3));
  EXPECT_EQ(selectedBucket(MixAxis::workType, metrics, false, "workType:Coding"), std::nullopt);
  EXPECT_EQ(selectedBucket(MixAxis::workType, metrics, true, std::nullopt), std::nullopt);

  MixCardState state;
  state = state.togglingExpanded(MixAxis::category).selecting(MixAxis::category, "Coding").togglingSources();
  EXPECT_EQ(state, (MixCardState{"category:Coding", {MixAxis::category}, true}));
  // One key for both cards: opening an activity closes the category.
  state = state.selecting(MixAxis::workType, "Coding");
  EXPECT_EQ(state, (MixCardState{"workType:Coding", {MixAxis::category}, false}));
  EXPECT_EQ(state.goingBack(), (MixCardState{std::nullopt, {MixAxis::category}, false}));
  EXPECT_EQ(state.togglingExpanded(MixAxis::category).expandedAxes, std::set<MixAxis>{});

  const MixCardState open{"workType:Coding", {MixAxis::workType}, true};
  EXPECT_EQ(reconciledMixState(open, metrics, true), open);
  EXPECT_EQ(reconciledMixState(open, metrics, false),
            (MixCardState{"workType:Coding", {MixAxis::workType}, false}));
  WorkGlobalMetrics gone;
  gone.categoryMix = {bucket("Coding", 4)};
  EXPECT_EQ(reconciledMixState(open, gone, true), (MixCardState{std::nullopt, {MixAxis::workType}, false}));
  const MixCardState closed{std::nullopt, {}, true};
  EXPECT_EQ(reconciledMixState(closed, gone, true), closed);
}

TEST(WorkSummaryPresentationTest, AxesAndDayWindowCaption) {
  EXPECT_EQ(mixAxisFromRawValue("workType"), MixAxis::workType);
  EXPECT_EQ(mixAxisFromRawValue("category"), MixAxis::category);
  EXPECT_EQ(mixAxisFromRawValue("Category"), std::nullopt);
  EXPECT_EQ(axisTitle(MixAxis::workType), "Activity Type");
  EXPECT_EQ(backLabel(MixAxis::category), "Back to Tool Category");
  EXPECT_EQ(bucketDisplayLabel("Somewhere", MixAxis::category), "Somewhere");

  DayWindow window;
  window.days.resize(30);
  window.totalCount = 30;
  EXPECT_EQ(dayWindowCaption(window), std::nullopt);
  window.totalCount = 90;
  EXPECT_EQ(dayWindowCaption(window), "Latest 30 of 90 days");
}

}  // namespace
}  // namespace orlune
