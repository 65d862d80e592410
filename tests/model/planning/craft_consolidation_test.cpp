#include "model/planning/craft_consolidation.h"

#include <gtest/gtest.h>

#include "model/planning/craft_busy_time.h"
#include "model/planning/craft_planner.h"
#include "planner_fixtures.h"

namespace orlune {
namespace {

using namespace planning_testing;

std::vector<CraftInterval> windowsFrom(const std::vector<int>& halfHours) {
  std::vector<CraftInterval> windows;
  for (int h : halfHours) {
    const std::int64_t start = jan(6, h / 2, (h % 2) * 30);
    windows.push_back({start, start + kTwoHours});
  }
  return windows;
}

TEST(CraftConsolidationTest, CandidateWindows) {
  const Calendar calendar = berlin();
  const CraftDayEnvelope monday = envelope(6);
  EXPECT_TRUE(CraftPlanner::consolidationWindows(monday.day, monday.interval.start, monday.interval.end, {},
                                                 0, calendar)
                  .empty());
  EXPECT_EQ(CraftPlanner::consolidationWindows(monday.day, monday.interval.start, monday.interval.end, {},
                                               kTwoHours, calendar),
            windowsFrom({18, 20, 28, 30}));
  const CraftPlanningEvent m = meeting(1, "m", jan(6, 11), jan(6, 11, 30), 6);
  CraftPlanningEvent allDay = meeting(2, "a", jan(6, 0), jan(7, 0), 6);
  allDay.isAllDay = true;
  const CraftPlanningEvent tuesday = meeting(3, "t", jan(7, 12), jan(7, 12, 30), 7);
  EXPECT_EQ(CraftPlanner::consolidationWindows(monday.day, monday.interval.start, monday.interval.end,
                                               {m, allDay, tuesday}, kTwoHours, calendar),
            windowsFrom({18, 19, 20, 22, 23, 28, 30}));
}

TEST(CraftConsolidationTest, OneGroupKeyForAllWindowsOverTheSameMeeting) {
  CraftPlannerInput input = weekInput(kTwoHours);
  input.envelopes = {envelope(6)};
  input.events = {meeting(1, "m", jan(6, 11), jan(6, 11, 30), 6)};
  const auto candidates = CraftPlanner::consolidationCandidates(
      input, input.envelopes, input.envelopes, input.events,
      CraftPlanner::usableMs(input.envelopes, {{jan(6, 11), jan(6, 11, 30)}}, {}, kTwoHours), kTwoHours);
  EXPECT_LE(candidates.size(), 1u);
}

// Monday 09:00–17:00 with a movable meeting 10:30–11:00 and a group meeting
// 12:00–13:00; the threshold is two hours.
class CraftConsolidationScenario : public ::testing::Test {
 protected:
  CraftPlannerInput input = [] {
    CraftPlannerInput in = weekInput(kTwoHours);
    in.envelopes = {envelope(6)};
    in.events = {meeting(1, "m", jan(6, 10, 30), jan(6, 11), 6),
                 groupMeeting(2, "g", jan(6, 12), jan(6, 13), 6)};
    return in;
  }();

  std::vector<CraftConsolidationDraft> candidates() const {
    const auto blocking = CraftPlanner::blockingEvents(input.events);
    const auto scheduled = CraftPlanner::usableMs(
        input.envelopes, CraftPlanner::busyIntervals(blocking, input.envelopes), {}, kTwoHours);
    return CraftPlanner::consolidationCandidates(input, input.envelopes, input.envelopes, blocking, scheduled,
                                                 kTwoHours);
  }
};

TEST_F(CraftConsolidationScenario, TheBestWindowOfTheGroupWins) {
  const auto found = candidates();
  ASSERT_EQ(found.size(), 1u);
  const CraftConsolidationDraft& draft = found[0];
  EXPECT_EQ(draft.stableKey, "2025-01-06:group:m");
  // [10:00, 12:00) with the meeting moved to 09:00 gains 2.5 h; [09:00,
  // 11:00) with it moved to 11:00 gains only 2 h.
  EXPECT_EQ(draft.hold, (CraftInterval{jan(6, 10), jan(6, 12)}));
  EXPECT_EQ(draft.gainedUsableMs, 150 * kMinute);
  ASSERT_EQ(draft.moves.size(), 1u);
  const CraftMoveDraft& move = draft.moves[0];
  EXPECT_EQ(move.stableKey, "2025-01-06:move:m");
  EXPECT_EQ(move.eventID, 1);
  EXPECT_EQ(move.source, (CraftInterval{jan(6, 10, 30), jan(6, 11)}));
  EXPECT_EQ(move.destination, (CraftInterval{jan(6, 9), jan(6, 9, 30)}));
  EXPECT_EQ(move.otherAttendeeCount, 1);
  EXPECT_EQ(move.organizerStatus, CalendarOrganizerStatus::other);
  EXPECT_EQ(move.placementScoreMs, kTwoHours);
  EXPECT_EQ(draft.evidence.comparableWeeks, 3);
  EXPECT_EQ(draft.evidence.candidateUsableMs, kTwoHours);
  EXPECT_EQ(draft.evidence.focusType, WorkType::coding);
}

TEST_F(CraftConsolidationScenario, AnyUnmovableBlockerStopsTheWindow) {
  CraftPlanningEvent base = meeting(3, "x", jan(6, 10, 45), jan(6, 10, 50), 6);
  struct Case {
    const char* name;
    CraftPlanningEvent blocker;
    bool stops;
  };
  std::vector<Case> cases;
  auto add = [&](const char* name, auto change, bool stops) {
    CraftPlanningEvent e = base;
    change(e);
    cases.push_back({name, e, stops});
  };
  add(
      "two other attendees", [](auto& e) { e.otherAttendeeCount = 2; }, true);
  add(
      "a physical location", [](auto& e) { e.hasPhysicalLocation = true; }, true);
  add(
      "tentative", [](auto& e) { e.availability = "tentative"; }, true);
  add(
      "all-day with a location",
      [](auto& e) {
        e.isAllDay = true;
        e.hasPhysicalLocation = true;
      },
      true);
  add(
      "declined", [](auto& e) { e.responseStatus = "declined"; }, false);
  add(
      "own hold", [](auto& e) { e.isOrluneHold = true; }, false);
  for (const Case& c : cases) {
    CraftConsolidationScenario::SetUp();
    const auto saved = input.events;
    input.events.push_back(c.blocker);
    EXPECT_EQ(candidates().empty(), c.stops) << c.name;
    input.events = saved;
  }
}

TEST_F(CraftConsolidationScenario, NoCandidateWithoutEvidenceOrGain) {
  input.evidenceSamples = samplesEverywhere(kTwoHours, 2);
  EXPECT_TRUE(candidates().empty());
  input.evidenceSamples = samplesEverywhere(kTwoHours - 1, 5);
  EXPECT_TRUE(candidates().empty());
  // A meeting at the start of an otherwise free day: moving it gains nothing.
  input.evidenceSamples = samplesEverywhere(kTwoHours);
  input.events = {meeting(1, "m", jan(6, 9), jan(6, 9, 30), 6)};
  EXPECT_TRUE(candidates().empty());
}

TEST(CraftConsolidationTest, PlacingSeveralMovers) {
  const Calendar calendar = berlin();
  const std::vector<CraftDayEnvelope> workdays = {envelope(6), envelope(7)};
  const CraftInterval hold{jan(6, 10), jan(6, 12)};
  const CraftPlanningEvent shortA = meeting(1, "b-short", jan(6, 10), jan(6, 10, 30), 6);
  const CraftPlanningEvent longB = meeting(2, "a-long", jan(6, 11), jan(6, 12), 6);
  const CraftPlanningEvent otherTuesday = groupMeeting(3, "o", jan(7, 9), jan(7, 17), 7);
  // Evidence prefers Monday afternoons.
  std::vector<CraftEvidenceSample> samples = {{"w1", 2, "afternoon", kHour, {}}};
  const auto moves = CraftPlanner::placeMoves({shortA, longB}, hold, {shortA, longB, otherTuesday}, workdays,
                                              samples, "2025-01-06", calendar);
  ASSERT_TRUE(moves.has_value());
  ASSERT_EQ(moves->size(), 2u);
  // Ordered by source start; the longer meeting was placed first, at 14:00,
  // the shorter one then at the earliest afternoon slot after it.
  EXPECT_EQ((*moves)[0].occurrenceKey, "b-short");
  EXPECT_EQ((*moves)[1].occurrenceKey, "a-long");
  EXPECT_EQ((*moves)[1].destination, (CraftInterval{jan(6, 14), jan(6, 15)}));
  EXPECT_EQ((*moves)[0].destination, (CraftInterval{jan(6, 15), jan(6, 15, 30)}));
  EXPECT_EQ((*moves)[0].placementScoreMs, kHour);
  EXPECT_EQ(CraftPlanner::consolidationGroupKey("2025-01-06", *moves), "2025-01-06:group:a-long,b-short");

  // No room anywhere: the whole placement fails.
  const std::vector<CraftDayEnvelope> tight = {{janKey(6), hold}};
  EXPECT_EQ(CraftPlanner::placeMoves({shortA}, hold, {shortA}, tight, samples, "2025-01-06", calendar),
            std::nullopt);
  CraftPlanningEvent keyless = shortA;
  keyless.occurrenceKey.reset();
  EXPECT_EQ(CraftPlanner::placeMoves({keyless}, hold, {keyless}, workdays, samples, "2025-01-06", calendar),
            std::nullopt);
}

TEST(CraftConsolidationTest, MoveSlots) {
  const Calendar calendar = berlin();
  const std::vector<CraftDayEnvelope> envelopes = {envelope(6, 9, 12)};
  const std::vector<CraftInterval> busy = {{jan(6, 10), jan(6, 10, 30)}, {jan(7, 9), jan(7, 10)}};
  // Anchors 09:00, 11:00 (end − 1 h), 10:00; busy ends 10:30; busy starts
  // minus the length 09:00. 10:00 overlaps the busy interval.
  EXPECT_EQ(CraftPlanner::moveSlots(kHour, envelopes, busy, calendar),
            (std::vector<CraftInterval>{
                {jan(6, 9), jan(6, 10)}, {jan(6, 10, 30), jan(6, 11, 30)}, {jan(6, 11), jan(6, 12)}}));
  EXPECT_TRUE(CraftPlanner::moveSlots(4 * kHour, envelopes, busy, calendar).empty());
}

CraftConsolidationDraft rankedDraft(std::int64_t gained, std::vector<CraftMoveDraft> moves,
                                    std::int64_t holdStart = 0) {
  CraftConsolidationDraft draft;
  draft.gainedUsableMs = gained;
  draft.moves = std::move(moves);
  draft.hold = {holdStart, holdStart + 10};
  return draft;
}

CraftMoveDraft rankedMove(std::string key, CalendarOrganizerStatus organizer = CalendarOrganizerStatus::other,
                          bool recurring = false, std::int64_t prior = 0, std::int64_t attendees = 1,
                          std::int64_t score = 0) {
  CraftMoveDraft move;
  move.occurrenceKey = std::move(key);
  move.organizerStatus = organizer;
  move.isRecurring = recurring;
  move.priorMoveCount = prior;
  move.otherAttendeeCount = attendees;
  move.placementScoreMs = score;
  return move;
}

TEST(CraftConsolidationTest, Ranking) {
  using enum CalendarOrganizerStatus;
  struct Case {
    const char* name;
    CraftConsolidationDraft better;
    CraftConsolidationDraft worse;
    bool weigh;
  };
  const std::vector<Case> cases = {
      {"more gain", rankedDraft(20, {rankedMove("a"), rankedMove("b")}), rankedDraft(10, {rankedMove("a")}),
       false},
      {"fewer moves", rankedDraft(10, {rankedMove("z")}), rankedDraft(10, {rankedMove("a"), rankedMove("b")}),
       false},
      {"more self-organised", rankedDraft(10, {rankedMove("z", selfOrganized, true)}),
       rankedDraft(10, {rankedMove("a", other)}), false},
      {"more single", rankedDraft(10, {rankedMove("z", other, false, 9)}),
       rankedDraft(10, {rankedMove("a", other, true)}), true},
      {"fewer prior moves when they weigh", rankedDraft(10, {rankedMove("z", other, false, 0, 5)}),
       rankedDraft(10, {rankedMove("a", other, false, 1)}), true},
      {"prior moves skipped otherwise", rankedDraft(10, {rankedMove("z", other, false, 3, 1)}),
       rankedDraft(10, {rankedMove("a", other, false, 0, 2)}), false},
      {"higher placement", rankedDraft(10, {rankedMove("z", other, false, 0, 1, 5)}, 50),
       rankedDraft(10, {rankedMove("a", other, false, 0, 1, 4)}), false},
      {"earlier hold", rankedDraft(10, {rankedMove("z")}, 1), rankedDraft(10, {rankedMove("a")}, 2), false},
      {"keys as text", rankedDraft(10, {rankedMove("a"), rankedMove("b")}),
       rankedDraft(10, {rankedMove("a"), rankedMove("c")}), false},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(CraftPlanner::consolidationRanking(c.better, c.worse, c.weigh)) << c.name;
    EXPECT_FALSE(CraftPlanner::consolidationRanking(c.worse, c.better, c.weigh)) << c.name;
  }
  const auto same = rankedDraft(10, {rankedMove("a")});
  EXPECT_FALSE(CraftPlanner::consolidationRanking(same, same, true));
}

}  // namespace
}  // namespace orlune
