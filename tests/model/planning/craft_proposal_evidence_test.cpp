#include "model/planning/craft_proposal_evidence.h"

#include <gtest/gtest.h>

#include "model/day/focus_bucket.h"
#include "planner_fixtures.h"

namespace orlune {
namespace {

using namespace planning_testing;

// Monday 6 January 2025 at 10:00 in Berlin: weekday 2, bucket "midday".
constexpr int kMonday = 2;

CraftEvidenceSample sample(std::string week, std::int64_t focusMs, int weekday = kMonday,
                           std::string bucket = "midday", std::map<WorkType, std::int64_t> types = {}) {
  return {std::move(week), weekday, std::move(bucket), focusMs, std::move(types)};
}

std::optional<CraftProposalEvidence> evidenceAt10(const std::vector<CraftEvidenceSample>& samples,
                                                  std::int64_t threshold = 30 * kMinute) {
  return CraftPlanner::proposalEvidence(jan(6, 10), jan(6, 10) + threshold, threshold, samples, berlin());
}

TEST(CraftProposalEvidenceTest, ComparableWeeks) {
  const std::int64_t m = kMinute;
  // Two weeks give nothing, however many samples.
  EXPECT_EQ(
      evidenceAt10({sample("w1", 40 * m), sample("w1", 50 * m), sample("w2", 60 * m), sample("w2", 70 * m)}),
      std::nullopt);
  const auto three = evidenceAt10({sample("w1", 40 * m), sample("w2", 50 * m), sample("w3", 60 * m)});
  ASSERT_TRUE(three.has_value());
  EXPECT_EQ(three->comparableWeeks, 3);
  EXPECT_EQ(three->cohortMedianFocusMs, 50 * m);
  EXPECT_EQ(three->candidateUsableMs, 30 * m);

  // Several samples of one week count once, at their largest.
  const auto peaks = evidenceAt10({sample("w1", 40 * m), sample("w1", 90 * m), sample("w2", 50 * m),
                                   sample("w3", 60 * m), sample("w4", 70 * m)});
  ASSERT_TRUE(peaks.has_value());
  EXPECT_EQ(peaks->comparableWeeks, 4);
  EXPECT_EQ(peaks->cohortMedianFocusMs, 60 * m);  // peaks 50, 60, 70, 90

  const auto fourPeaks =
      evidenceAt10({sample("w1", 40 * m), sample("w2", 50 * m), sample("w3", 60 * m), sample("w4", 70 * m)});
  EXPECT_EQ(fourPeaks->cohortMedianFocusMs, 50 * m);
}

TEST(CraftProposalEvidenceTest, TheThresholdBoundsCohortAndBaseline) {
  const std::int64_t threshold = 30 * kMinute;
  // One sample one millisecond under the threshold is left out: two weeks.
  EXPECT_EQ(evidenceAt10({sample("w1", threshold), sample("w2", threshold), sample("w3", threshold - 1)}),
            std::nullopt);
  const auto atThreshold =
      evidenceAt10({sample("w1", threshold), sample("w2", threshold), sample("w3", threshold)});
  ASSERT_TRUE(atThreshold.has_value());
  EXPECT_EQ(atThreshold->comparableWeeks, 3);
  // Other weekdays, buckets and a bucket text in another case are not in the
  // cohort.
  EXPECT_EQ(
      evidenceAt10({sample("w1", threshold), sample("w2", threshold), sample("w3", threshold, 3),
                    sample("w4", threshold, kMonday, "morning"), sample("w5", threshold, kMonday, "Midday")}),
      std::nullopt);
}

TEST(CraftProposalEvidenceTest, BaselineTakesEveryWeeksLongestQualifyingSample) {
  const std::int64_t m = kMinute;
  const auto evidence = evidenceAt10({
      sample("w1", 40 * m), sample("w2", 40 * m), sample("w3", 40 * m),
      sample("w1", 200 * m, 5, "evening"),  // week 1's peak elsewhere
      sample("w4", 100 * m, 6, "morning"),  // a week without a cohort sample
      sample("w5", 300 * m, 6, "morning"), sample("w6", 20 * m, 6, "morning"),  // under the threshold
  });
  ASSERT_TRUE(evidence.has_value());
  // Baseline peaks: 200, 40, 40, 100, 300 → sorted 40, 40, 100, 200, 300.
  EXPECT_EQ(evidence->retainedBaselineMedianFocusMs, 100 * m);
  EXPECT_EQ(evidence->cohortMedianFocusMs, 40 * m);
}

TEST(CraftProposalEvidenceTest, OnlyTheStartDecides) {
  const std::vector<CraftEvidenceSample> samples = samplesEverywhere(45 * kMinute);
  const auto shortHold =
      CraftPlanner::proposalEvidence(jan(6, 10), jan(6, 11), 30 * kMinute, samples, berlin());
  const auto longHold =
      CraftPlanner::proposalEvidence(jan(6, 10, 30), jan(6, 13), 30 * kMinute, samples, berlin());
  ASSERT_TRUE(shortHold && longHold);
  EXPECT_EQ(shortHold->candidateUsableMs, kHour);
  EXPECT_EQ(longHold->candidateUsableMs, 150 * kMinute);
  CraftProposalEvidence a = *shortHold, b = *longHold;
  a.candidateUsableMs = b.candidateUsableMs = 0;
  EXPECT_EQ(a, b);
  const auto inverted =
      CraftPlanner::proposalEvidence(jan(6, 10), jan(6, 9), 30 * kMinute, samples, berlin());
  ASSERT_TRUE(inverted.has_value());
  EXPECT_EQ(inverted->candidateUsableMs, 0);
}

TEST(CraftProposalEvidenceTest, DominantFocusType) {
  using Durations = std::vector<std::map<WorkType, std::int64_t>>;
  struct Case {
    const char* name;
    Durations durations;
    std::optional<WorkType> expected;
  };
  const std::int64_t h = kHour;
  const std::vector<Case> cases = {
      {"coding and writing tie",
       {{{WorkType::writing, 3 * h}}, {{WorkType::coding, 3 * h}}},
       WorkType::coding},
      {"chatting wins a tie with coding",
       {{{WorkType::coding, h}, {WorkType::chatting, h}}},
       WorkType::chatting},
      {"meeting and unclassified only",
       {{{WorkType::meeting, 9 * h}, {WorkType::unclassified, 9 * h}}},
       std::nullopt},
      {"sums across dictionaries",
       {{{WorkType::reading, 2 * h}}, {{WorkType::writing, 3 * h}}, {{WorkType::reading, 2 * h}}},
       WorkType::reading},
      {"non-positive durations do not count",
       {{{WorkType::coding, 0}, {WorkType::reading, -5}}},
       std::nullopt},
      {"nothing", {}, std::nullopt},
      {"listening over watching on a tie",
       {{{WorkType::watching, h}, {WorkType::listening, h}}},
       WorkType::listening},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CraftPlanner::dominantFocusType(c.durations), c.expected) << c.name;
    Durations reversed(c.durations.rbegin(), c.durations.rend());
    EXPECT_EQ(CraftPlanner::dominantFocusType(reversed), c.expected) << c.name << " (reversed)";
  }
  // Evidence exists even when no focus type does.
  const std::int64_t m = kMinute;
  const auto evidence = evidenceAt10({sample("w1", 40 * m, kMonday, "midday", {{WorkType::meeting, 40 * m}}),
                                      sample("w2", 40 * m), sample("w3", 40 * m)});
  ASSERT_TRUE(evidence.has_value());
  EXPECT_EQ(evidence->focusType, std::nullopt);
}

TEST(CraftProposalEvidenceTest, BucketsByLocalHour) {
  const Calendar calendar = berlin();
  EXPECT_EQ(focusBucketKey(jan(6, 1, 59), calendar), "late");
  EXPECT_EQ(focusBucketKey(jan(6, 2), calendar), "wee");
  EXPECT_EQ(focusBucketKey(jan(6, 5, 59), calendar), "wee");
  EXPECT_EQ(focusBucketKey(jan(6, 6), calendar), "morning");
  EXPECT_EQ(focusBucketKey(jan(6, 10), calendar), "midday");
  EXPECT_EQ(focusBucketKey(jan(6, 14), calendar), "afternoon");
  EXPECT_EQ(focusBucketKey(jan(6, 18), calendar), "evening");
  EXPECT_EQ(focusBucketKey(jan(6, 22), calendar), "late");
  EXPECT_EQ(focusBucketKey(jan(6, 0), calendar), "late");
}

TEST(CraftProposalEvidenceTest, TheIndexGivesWhatTheFunctionsGive) {
  std::vector<CraftEvidenceSample> samples = samplesEverywhere(40 * kMinute, 4);
  samples.push_back(sample("w9", 3 * kHour, 4, "evening", {{WorkType::designing, kHour}}));
  CraftEvidenceIndex index(samples, 30 * kMinute, berlin());
  for (std::int64_t t = jan(6, 0); t < jan(13, 0); t += 37 * kMinute) {
    EXPECT_EQ(index.evidence(t, t + kHour),
              CraftPlanner::proposalEvidence(t, t + kHour, 30 * kMinute, samples, berlin()));
    EXPECT_EQ(index.expectedFocusMs(t), CraftPlanner::expectedFocusMs(t, samples, berlin()));
  }
}

}  // namespace
}  // namespace orlune
