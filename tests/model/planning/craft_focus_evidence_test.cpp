// The learning gate and the proposal evidence over the compact focus history
// give what the plain arithmetic over the runs as values gives: on a recorded
// history, at every weekday and bucket, and wherever an input holds its runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "generated_week.h"
#include "model/day/focus_bucket.h"
#include "model/planning/craft_busy_time.h"
#include "model/planning/craft_focus_history.h"
#include "model/planning/craft_learning_gate.h"
#include "model/planning/craft_planner.h"
#include "model/planning/craft_proposal_evidence.h"
#include "model/planning/craft_queries.h"
#include "testing/year_history/year_history.h"

namespace orlune {
namespace {

constexpr std::int64_t kEvidenceHourMs = 3'600'000;

// The gate as plain arithmetic over the outcomes as values.
CraftGateOutcome referenceGate(const std::vector<CraftFocusOutcome>& outcomes,
                               const std::vector<CraftPriorHoldOutcome>& holds) {
  std::set<std::string> weeks;
  std::vector<std::int64_t> focused;
  for (const CraftFocusOutcome& outcome : outcomes) {
    if (!CraftPlanner::isEligibleFocusOutcome(outcome)) continue;
    weeks.insert(outcome.weekStart);
    focused.push_back(outcome.focusedMs);
  }
  const auto weekCount = static_cast<std::int64_t>(weeks.size());
  if (weekCount < CraftPlanner::kRequiredWeeks) {
    return CraftGateOutcome::learning(CraftInsufficientWeeks{weekCount, CraftPlanner::kRequiredWeeks});
  }
  const std::int64_t threshold = lowerMedian(std::move(focused));
  std::int64_t held = 0;
  std::int64_t total = 0;
  for (const CraftPriorHoldOutcome& hold : holds) {
    if (hold.holdMs < threshold || hold.holdMs <= 0) continue;
    ++total;
    if (hold.sessionMs >= hold.holdMs - hold.holdMs / 2) ++held;
  }
  if (total < CraftPlanner::kMinimumQualifyingHolds) return CraftGateOutcome::ready(threshold);
  if (held * 100 >= total * CraftPlanner::kAttainmentFloorPercent) return CraftGateOutcome::ready(threshold);
  return CraftGateOutcome::learning(CraftLowHoldAttainment{held, total});
}

std::vector<std::int64_t> referenceWeekPeaks(const std::vector<const CraftEvidenceSample*>& samples) {
  std::map<std::string, std::int64_t> peaks;
  for (const CraftEvidenceSample* sample : samples) {
    auto [it, inserted] = peaks.emplace(sample->weekStart, sample->focusMs);
    if (!inserted) it->second = std::max(it->second, sample->focusMs);
  }
  std::vector<std::int64_t> values;
  for (const auto& [week, peak] : peaks) values.push_back(peak);
  return values;
}

// The evidence of the slot of start as plain arithmetic over the samples.
std::optional<CraftProposalEvidence> referenceEvidence(std::int64_t start, std::int64_t end,
                                                       std::int64_t threshold,
                                                       const std::vector<CraftEvidenceSample>& samples,
                                                       const Calendar& calendar) {
  const int weekday = calendar.components(start).weekday;
  const std::string_view bucket = focusBucketKey(start, calendar);
  std::vector<const CraftEvidenceSample*> cohort;
  std::vector<const CraftEvidenceSample*> baseline;
  for (const CraftEvidenceSample& sample : samples) {
    if (sample.focusMs < threshold) continue;
    baseline.push_back(&sample);
    if (sample.weekday == weekday && sample.focusBucket == bucket) cohort.push_back(&sample);
  }
  const auto cohortPeaks = referenceWeekPeaks(cohort);
  if (static_cast<std::int64_t>(cohortPeaks.size()) < CraftPlanner::kMinimumComparableWeeks)
    return std::nullopt;
  const auto baselinePeaks = referenceWeekPeaks(baseline);
  if (baselinePeaks.empty()) return std::nullopt;
  std::vector<std::map<WorkType, std::int64_t>> durations;
  for (const CraftEvidenceSample* sample : cohort) {
    std::map<WorkType, std::int64_t> types;
    for (const auto& [type, ms] : sample->focusTypeDurations) types.emplace(type, ms);
    durations.push_back(std::move(types));
  }
  CraftProposalEvidence evidence;
  evidence.comparableWeeks = static_cast<std::int64_t>(cohortPeaks.size());
  evidence.cohortMedianFocusMs = lowerMedian(cohortPeaks);
  evidence.retainedBaselineMedianFocusMs = lowerMedian(baselinePeaks);
  evidence.candidateUsableMs = end > start ? end - start : 0;
  evidence.focusType = CraftPlanner::dominantFocusType(durations);
  return evidence;
}

std::int64_t referenceExpected(std::int64_t instant, const std::vector<CraftEvidenceSample>& samples,
                               const Calendar& calendar) {
  const int weekday = calendar.components(instant).weekday;
  const std::string_view bucket = focusBucketKey(instant, calendar);
  std::vector<std::int64_t> values;
  for (const CraftEvidenceSample& sample : samples) {
    if (sample.weekday == weekday && sample.focusBucket == bucket) values.push_back(sample.focusMs);
  }
  return lowerMedian(std::move(values));
}

class CraftFocusEvidenceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Five weeks of a heavy user's days, every day finalized.
    testing::YearHistoryCopy copy(testing::YearHistoryShape::scaled(0.1));
    auto queue = DatabaseQueue::open(copy.path());
    const Calendar calendar = testing::yearHistoryCalendar();
    const std::string after = *CraftQueries::weekStartOfDay(copy.summary().lastDay);
    history_ = new CraftFocusHistory(queue->write([&](Connection& c) {
      c.run(
          "INSERT OR REPLACE INTO day_summaries (day, tense, source, segments, signature, updated_at) "
          "SELECT DISTINCT day, 'past', 'test', '[]', 'final', 0 FROM blocks");
      // Meetings right after some runs keep those out of the gate.
      c.run(
          "INSERT INTO meeting_spans (source, start_ts, end_ts, day) SELECT 'zoom', end_ts + 60000, "
          "end_ts + 120000, day FROM blocks WHERE id % 97 = 0");
      return CraftFocusHistory::read(c, after, calendar);
    }));
  }
  static void TearDownTestSuite() { delete history_; }

  static inline CraftFocusHistory* history_ = nullptr;
};

TEST_F(CraftFocusEvidenceTest, GateAsThePlainArithmeticOnARecordedHistory) {
  const auto outcomes = history_->outcomes();
  ASSERT_GT(outcomes.size(), 5000u);
  const auto eligible = std::count_if(outcomes.begin(), outcomes.end(), CraftPlanner::isEligibleFocusOutcome);
  EXPECT_GT(eligible, 0);
  EXPECT_LT(static_cast<std::size_t>(eligible), outcomes.size());
  const auto threshold = *referenceGate(outcomes, {}).thresholdMs;
  const std::vector<std::vector<CraftPriorHoldOutcome>> holdSets = {
      {},
      {{0, threshold, threshold}, {0, threshold, 0}, {0, threshold, 0}},             // ready: 1 of 3 short
      {{0, threshold, 0}, {0, threshold, 0}, {0, threshold, 0}, {0, threshold, 0}},  // learning
      {{0, threshold - 1, 0}, {0, 0, 0}, {0, threshold, threshold}},                 // too few qualify
  };
  for (const auto& holds : holdSets) {
    EXPECT_EQ(CraftPlanner::learningGateOf(*history_, holds), referenceGate(outcomes, holds));
    EXPECT_EQ(CraftPlanner::learningGate(outcomes, holds), referenceGate(outcomes, holds));
  }
  // Only the first two weeks: still learning, with the same count.
  std::set<std::string> firstWeeks;
  for (const auto& outcome : outcomes) {
    if (firstWeeks.size() < 2) firstWeeks.insert(outcome.weekStart);
  }
  std::vector<CraftFocusOutcome> twoWeeks;
  for (const auto& outcome : outcomes) {
    if (firstWeeks.contains(outcome.weekStart)) twoWeeks.push_back(outcome);
  }
  EXPECT_FALSE(CraftPlanner::learningGate(twoWeeks, {}).isReady());
  EXPECT_EQ(CraftPlanner::learningGate(twoWeeks, {}), referenceGate(twoWeeks, {}));
}

TEST_F(CraftFocusEvidenceTest, EvidenceAsThePlainArithmeticAtEveryWeekdayAndBucket) {
  const Calendar calendar = testing::yearHistoryCalendar();
  const auto samples = history_->samples();
  CraftPlannerInput input;
  input.focusHistory = *history_;
  input.calendar = calendar;
  const auto monday = static_cast<std::int64_t>(calendar.instantOf(2026, 3, 2, 0, 0));
  int withEvidence = 0;
  for (const std::int64_t threshold :
       std::vector<std::int64_t>{0, 25 * 60'000, kEvidenceHourMs, 3 * kEvidenceHourMs}) {
    CraftEvidenceIndex index(input, threshold);
    for (int hour = 0; hour < 7 * 24; hour += 1) {
      const std::int64_t start = monday + hour * kEvidenceHourMs + 7 * 60'000;
      const std::int64_t end = start + (hour % 3) * kEvidenceHourMs;
      const auto expected = referenceEvidence(start, end, threshold, samples, calendar);
      ASSERT_EQ(index.evidence(start, end), expected) << "hour " << hour << " threshold " << threshold;
      withEvidence += expected ? 1 : 0;
      ASSERT_EQ(index.expectedFocusMs(start), referenceExpected(start, samples, calendar)) << "hour " << hour;
    }
  }
  EXPECT_GT(withEvidence, 100);
}

// The planner reads runs alike wherever the input holds them: all given one
// by one, all in the compact history, or split between the two.
TEST(CraftFocusEvidenceSplitTest, DraftsAlikeWhereverTheInputHoldsItsRuns) {
  int proposed = 0;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    const CraftPlannerInput given = planning_testing::generatedWeek(seed);
    CraftPlannerInput compact = given;
    compact.focusOutcomes.clear();
    compact.evidenceSamples.clear();
    for (const auto& outcome : given.focusOutcomes) compact.focusHistory.add(outcome);
    for (const auto& sample : given.evidenceSamples) compact.focusHistory.add(sample);
    CraftPlannerInput split = given;
    split.focusOutcomes.erase(split.focusOutcomes.begin());
    split.focusHistory.add(given.focusOutcomes.front());
    split.evidenceSamples.resize(given.evidenceSamples.size() / 2);
    for (std::size_t i = given.evidenceSamples.size() / 2; i < given.evidenceSamples.size(); ++i)
      split.focusHistory.add(given.evidenceSamples[i]);

    const CraftGeneratedDraft draft = CraftPlanner::generateDraft(given);
    EXPECT_EQ(CraftPlanner::generateDraft(compact), draft) << "seed " << seed;
    EXPECT_EQ(CraftPlanner::generateDraft(split), draft) << "seed " << seed;
    EXPECT_EQ(compact.focusHistory.outcomes(), given.focusOutcomes);
    EXPECT_EQ(compact.focusHistory.samples(), given.evidenceSamples);
    if (draft.state.kind == CraftDraftState::Kind::proposed) ++proposed;
  }
  EXPECT_GT(proposed, 10);
}

// Values come back as given, odd ones included.
TEST(CraftFocusHistoryValuesTest, ReadsBackAsGiven) {
  CraftFocusHistory history;
  const std::vector<CraftFocusOutcome> outcomes = {
      {"2025-01-07", "2025-01-06", 10, 20, 10, true, false, {30, 5}},
      {"2025-01-07", "2025-01-06", 20, 40, 20, false, true, {30, 5}},
      {"", "", -5, -1, 0, true, true, {}},
  };
  const std::vector<CraftEvidenceSample> samples = {
      {"2025-01-06", 3, "midday", 60, {{WorkType::reading, 60}}},
      {"2025-01-06", 0, "no such bucket", 0, {}},
      {"", 9, "late", -3, {{WorkType::coding, 1}, {WorkType::meeting, 2}, {WorkType::writing, -4}}},
  };
  for (const auto& outcome : outcomes) history.add(outcome);
  for (const auto& sample : samples) history.add(sample);
  EXPECT_EQ(history.outcomes(), outcomes);
  EXPECT_EQ(history.samples(), samples);
  CraftFocusHistory copy;
  copy.append(history);
  EXPECT_TRUE(copy == history);
  copy.add(samples.front());
  EXPECT_FALSE(copy == history);
}

// What is worked out from the values follows every change, and a change to
// one copy never shows in another.
TEST(CraftFocusHistoryValuesTest, CopiesShareValuesUntilOneChanges) {
  const auto outcome = [](std::string week, std::int64_t focusedMs) {
    return CraftFocusOutcome{week, week, 0, 1'000, focusedMs, true, true, {}};
  };
  CraftFocusHistory history;
  history.add(outcome("2025-01-06", 3'600'000));
  history.add(outcome("2025-01-13", 1'800'000));
  history.add(CraftEvidenceSample{"2025-01-06", 2, "morning", 60, {}});
  const auto bucket = history.findText("morning");
  EXPECT_EQ(history.eligibleFocus().weekCount, 2);
  EXPECT_EQ(history.eligibleFocus().lowerMedianMs, 1'800'000);
  EXPECT_EQ(history.samplesInSlot(2, bucket), (std::vector<std::uint32_t>{0}));

  CraftFocusHistory copy = history;
  copy.add(outcome("2025-01-20", 2'400'000));
  copy.add(CraftEvidenceSample{"2025-01-20", 2, "morning", 30, {}});
  EXPECT_EQ(copy.eligibleFocus().weekCount, 3);
  EXPECT_EQ(copy.eligibleFocus().lowerMedianMs, 2'400'000);
  EXPECT_EQ(copy.samplesInSlot(2, bucket), (std::vector<std::uint32_t>{0, 1}));
  EXPECT_EQ(history.eligibleFocus().weekCount, 2);
  EXPECT_EQ(history.samplesInSlot(2, bucket).size(), 1u);

  // The only holder changing its values works the figures out again.
  history.add(outcome("2025-01-06", 1'500'000));
  history.add(outcome("2025-01-06", 1'600'000));
  EXPECT_EQ(history.eligibleFocus().lowerMedianMs, 1'600'000);
  EXPECT_EQ(history.compactOutcomes().size(), 4u);
  EXPECT_EQ(copy.compactOutcomes().size(), 3u);
  EXPECT_FALSE(copy == history);
}

}  // namespace
}  // namespace orlune
