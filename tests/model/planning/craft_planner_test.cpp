#include "model/planning/craft_planner.h"

#include <gtest/gtest.h>

#include "planner_fixtures.h"

namespace orlune {
namespace {

using namespace planning_testing;

// Monday 09:00–17:00 with a movable meeting 10:30–11:00 and a group meeting
// 12:00–13:00; the threshold is two hours.
CraftPlannerInput mondayScenario() {
  CraftPlannerInput input = weekInput(kTwoHours);
  input.envelopes = {envelope(6)};
  input.events = {meeting(1, "m", jan(6, 10, 30), jan(6, 11), 6),
                  groupMeeting(2, "g", jan(6, 12), jan(6, 13), 6)};
  return input;
}

TEST(CraftPlannerTest, LearningDraftCarriesNothingButItsIdentity) {
  CraftPlannerInput input = mondayScenario();
  input.focusOutcomes.pop_back();
  const CraftGeneratedDraft draft = CraftPlanner::generateDraft(input);
  EXPECT_EQ(draft.targetWeekStart, "2025-01-06");
  EXPECT_EQ(draft.targetWeekEnd, "2025-01-12");
  EXPECT_EQ(draft.timezoneID, "Europe/Berlin");
  EXPECT_EQ(draft.snapshotGeneration, 7);
  EXPECT_EQ(draft.evidenceRevision, 3);
  EXPECT_EQ(draft.state, CraftDraftState::learning(CraftInsufficientWeeks{2, 3}));
  EXPECT_EQ(draft.thresholdMs, std::nullopt);
  EXPECT_TRUE(draft.consolidations.empty());
  EXPECT_TRUE(draft.standaloneHolds.empty());
  EXPECT_EQ(draft.usableTime, (CraftUsableTimeSummary{0, 0, 0}));
  EXPECT_EQ(CraftPlanner::usableTimeSummary(input, {}, {}), (CraftUsableTimeSummary{0, 0, 0}));
  EXPECT_TRUE(CraftPlanner::dayPlanSeeds(input, {}, {}).empty());
}

TEST(CraftPlannerTest, ConsolidationThenStandaloneHold) {
  const CraftGeneratedDraft draft = CraftPlanner::generateDraft(mondayScenario());
  EXPECT_EQ(draft.state, CraftDraftState::proposed());
  EXPECT_EQ(draft.thresholdMs, kTwoHours);
  ASSERT_EQ(draft.consolidations.size(), 1u);
  EXPECT_EQ(draft.consolidations[0].hold, (CraftInterval{jan(6, 10), jan(6, 12)}));
  EXPECT_EQ(draft.consolidations[0].moves[0].destination, (CraftInterval{jan(6, 9), jan(6, 9, 30)}));
  // 09:30–12:00 holds the consolidation; 13:00–17:00 gets the standalone hold
  // at its first start.
  ASSERT_EQ(draft.standaloneHolds.size(), 1u);
  EXPECT_EQ(draft.standaloneHolds[0].hold, (CraftInterval{jan(6, 13), jan(6, 15)}));
  EXPECT_EQ(draft.standaloneHolds[0].stableKey, "2025-01-06:standalone:" + std::to_string(jan(6, 13)));
  // Scheduled: only 13:00–17:00 is long enough. Accepted: 09:30–12:00 too.
  EXPECT_EQ(draft.usableTime, (CraftUsableTimeSummary{4 * kHour, 390 * kMinute, 4 * kHour}));
}

TEST(CraftPlannerTest, NoSafeDraftKeepsTheThresholdAndScheduledTime) {
  CraftPlannerInput input = mondayScenario();
  input.evidenceSamples.clear();
  const CraftGeneratedDraft draft = CraftPlanner::generateDraft(input);
  EXPECT_EQ(draft.state, CraftDraftState::noSafeDraft());
  EXPECT_EQ(draft.thresholdMs, kTwoHours);
  EXPECT_EQ(draft.usableTime, (CraftUsableTimeSummary{4 * kHour, 4 * kHour, 4 * kHour}));
}

TEST(CraftPlannerTest, WeekendsCountButGetNoProposal) {
  CraftPlannerInput input = weekInput(kTwoHours);
  input.envelopes = {envelope(11, 10, 14), envelope(12, 10, 13)};  // Saturday and Sunday
  const CraftGeneratedDraft draft = CraftPlanner::generateDraft(input);
  EXPECT_EQ(draft.state, CraftDraftState::noSafeDraft());
  EXPECT_EQ(draft.usableTime.scheduledMs, 7 * kHour);
  const auto seeds = CraftPlanner::dayPlanSeeds(input, {}, {});
  ASSERT_EQ(seeds.size(), 2u);
  EXPECT_EQ(seeds[0], (CraftDayPlanSeed{janKey(11), "2025-01-06", envelope(11, 10, 14).interval, 4 * kHour,
                                        4 * kHour, kTwoHours, 3}));
  EXPECT_EQ(seeds[1].scheduledUsableMs, 3 * kHour);
}

TEST(CraftPlannerTest, SummaryAndSeedsOfAgreedProposals) {
  CraftPlannerInput input = mondayScenario();
  input.envelopes = {envelope(7), envelope(6)};  // seeds come in window order
  const CraftGeneratedDraft draft = CraftPlanner::generateDraft(input);
  ASSERT_FALSE(draft.consolidations.empty());
  const CraftConsolidationDraft& consolidation = draft.consolidations[0];
  EXPECT_EQ(CraftPlanner::usableTimeSummary(input, {}, {}),
            (CraftUsableTimeSummary{12 * kHour, 12 * kHour, 12 * kHour}));
  EXPECT_EQ(CraftPlanner::usableTimeSummary(input, consolidation.moves, {consolidation.hold}),
            (CraftUsableTimeSummary{12 * kHour, 14 * kHour + 30 * kMinute, 12 * kHour}));
  const auto seeds = CraftPlanner::dayPlanSeeds(input, consolidation.moves, {consolidation.hold});
  ASSERT_EQ(seeds.size(), 2u);
  EXPECT_EQ(seeds[0].day, janKey(6));
  EXPECT_EQ(seeds[0].scheduledUsableMs, 4 * kHour);
  EXPECT_EQ(seeds[0].acceptedUsableMs, 390 * kMinute);
  EXPECT_EQ(seeds[1].day, janKey(7));
  EXPECT_EQ(seeds[1].acceptedUsableMs, 8 * kHour);
}

TEST(CraftPlannerTest, Compatibility) {
  CraftMoveDraft move;
  move.eventID = 1;
  move.source = {100, 110};
  move.destination = {200, 210};
  const CraftConsolidationDraft accepted{"a", {0, 50}, {move}, 1, {}};
  auto candidate = [](std::int64_t holdStart, std::int64_t eventID, CraftInterval source,
                      CraftInterval destination) {
    CraftMoveDraft m;
    m.eventID = eventID;
    m.source = source;
    m.destination = destination;
    return CraftConsolidationDraft{"c", {holdStart, holdStart + 50}, {m}, 1, {}};
  };
  struct Case {
    const char* name;
    CraftConsolidationDraft candidate;
    bool compatible;
  };
  const std::vector<Case> cases = {
      {"apart", candidate(1000, 2, {1010, 1020}, {2000, 2010}), true},
      {"moves the same meeting far away", candidate(5000, 1, {5010, 5020}, {6000, 6010}), false},
      {"hold ends where a destination begins", candidate(150, 2, {160, 170}, {3000, 3010}), true},
      {"hold overlaps a destination", candidate(151, 2, {160, 170}, {3000, 3010}), false},
      {"destination overlaps a source", candidate(1000, 2, {1010, 1020}, {105, 115}), false},
      {"source overlaps the hold", candidate(1000, 2, {40, 60}, {2000, 2010}), false},
      {"touching everywhere", candidate(50, 2, {110, 120}, {210, 220}), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CraftPlanner::isCompatible(c.candidate, {accepted}), c.compatible) << c.name;
    EXPECT_TRUE(CraftPlanner::isCompatible(c.candidate, {})) << c.name;
  }
}

TEST(CraftPlannerTest, OnlyTheFirstRankedOfCollidingCandidatesIsAccepted) {
  // Tuesday repeats Monday's situation. Both meetings would go to Monday
  // 09:00, the earliest slot of equal evidence, so the candidates collide.
  // Moving Tuesday's meeting off its day gains 3 h against Monday's 2.5 h:
  // only Tuesday's is accepted.
  CraftPlannerInput input = mondayScenario();
  input.envelopes = {envelope(6), envelope(7)};
  input.events.push_back(meeting(3, "n", jan(7, 10, 30), jan(7, 11), 7));
  input.events.push_back(groupMeeting(4, "h", jan(7, 12), jan(7, 13), 7));
  const CraftGeneratedDraft draft = CraftPlanner::generateDraft(input);
  ASSERT_EQ(draft.consolidations.size(), 1u);
  EXPECT_EQ(draft.consolidations[0].stableKey, "2025-01-06:group:n");
  EXPECT_EQ(draft.consolidations[0].gainedUsableMs, 3 * kHour);
  EXPECT_EQ(draft.consolidations[0].moves[0].destination, (CraftInterval{jan(6, 9), jan(6, 9, 30)}));
  // Both afternoons still get standalone holds.
  std::vector<std::int64_t> starts;
  for (const auto& hold : draft.standaloneHolds) starts.push_back(hold.hold.start);
  EXPECT_EQ(starts, (std::vector<std::int64_t>{jan(6, 13), jan(7, 13)}));
}

TEST(CraftPlannerTest, InputsCompareCalendarsByZone) {
  CraftPlannerInput a = weekInput(kTwoHours);
  CraftPlannerInput b = weekInput(kTwoHours);
  b.calendar = *Calendar::inZone("Europe/Berlin");
  EXPECT_EQ(a, b);
  b.calendar = *Calendar::inZone("Europe/Paris");
  EXPECT_NE(a, b);
  CraftProposalEvidence x, y;
  EXPECT_EQ(x, y);
  y.focusType = WorkType::coding;
  EXPECT_NE(x, y);
}

}  // namespace
}  // namespace orlune
