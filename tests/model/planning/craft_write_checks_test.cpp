#include "model/planning/craft_write_checks.h"

#include <gtest/gtest.h>

#include "planner_fixtures.h"

namespace orlune {
namespace {

using namespace planning_testing;

template <typename F>
CraftPlanningEvent changed(CraftPlanningEvent event, F change) {
  change(event);
  return event;
}

TEST(CraftWriteChecksTest, WhichMeetingsAreMovable) {
  const CraftPlanningEvent oneToOne = meeting(1, "k", jan(6, 11), jan(6, 11, 30), 6);
  struct Case {
    const char* name;
    CraftPlanningEvent event;
    bool movable;
  };
  const std::vector<Case> cases = {
      {"one-to-one, busy", oneToOne, true},
      {"tentative", changed(oneToOne, [](auto& e) { e.availability = "tentative"; }), false},
      {"free", changed(oneToOne, [](auto& e) { e.availability = "free"; }), false},
      {"two others", changed(oneToOne, [](auto& e) { e.otherAttendeeCount = 2; }), false},
      {"nobody else", changed(oneToOne, [](auto& e) { e.otherAttendeeCount = 0; }), false},
      {"a location", changed(oneToOne, [](auto& e) { e.hasPhysicalLocation = true; }), false},
      {"no occurrence key", changed(oneToOne, [](auto& e) { e.occurrenceKey.reset(); }), false},
      {"zero length", changed(oneToOne, [](auto& e) { e.end = e.start; }), false},
      {"one millisecond", changed(oneToOne, [](auto& e) { e.end = e.start + 1; }), true},
      {"declined", changed(oneToOne, [](auto& e) { e.responseStatus = "declined"; }), false},
      {"own hold", changed(oneToOne, [](auto& e) { e.isOrluneHold = true; }), false},
      {"inactive", changed(oneToOne, [](auto& e) { e.isActive = false; }), false},
      {"all-day", changed(oneToOne, [](auto& e) { e.isAllDay = true; }), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.event.isMovableMeeting(), c.movable) << c.name;
}

class CraftMoveObservationTest : public ::testing::Test {
 protected:
  std::vector<CraftDayEnvelope> envelopes{envelope(6), envelope(7)};
  CraftMoveDraft move = [] {
    CraftMoveDraft m;
    m.eventID = 1;
    m.occurrenceKey = "k";
    m.source = {jan(6, 11), jan(6, 11, 30)};
    m.destination = {jan(7, 9), jan(7, 9, 30)};
    return m;
  }();
  CraftPlanningEvent at(std::int64_t start, std::int64_t end) const { return meeting(1, "k", start, end, 6); }
};

TEST_F(CraftMoveObservationTest, SingleMoves) {
  struct Case {
    const char* name;
    std::vector<CraftPlanningEvent> events;
    CraftMoveObservation expected;
  };
  const std::vector<Case> cases = {
      {"still at its source", {at(jan(6, 11), jan(6, 11, 30))}, CraftMoveObservation::atSource},
      {"at its destination", {at(jan(7, 9), jan(7, 9, 30))}, CraftMoveObservation::atDestination},
      {"moved to a third time", {at(jan(6, 14), jan(6, 14, 30))}, CraftMoveObservation::unavailable},
      {"15 minutes longer at the destination",
       {at(jan(7, 9), jan(7, 9, 45))},
       CraftMoveObservation::unavailable},
      {"gone", {}, CraftMoveObservation::unavailable},
      {"another key",
       {meeting(1, "other", jan(6, 11), jan(6, 11, 30), 6)},
       CraftMoveObservation::unavailable},
      {"no longer movable",
       {changed(at(jan(6, 11), jan(6, 11, 30)), [](auto& e) { e.otherAttendeeCount = 2; })},
       CraftMoveObservation::unavailable},
      {"the first event of the key decides",
       {at(jan(7, 9), jan(7, 9, 30)), at(jan(6, 11), jan(6, 11, 30))},
       CraftMoveObservation::atDestination},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CraftPlanner::observeMove(move, c.events, envelopes), c.expected) << c.name;

  // A destination outside every current window is unavailable even when the
  // meeting sits exactly there.
  CraftMoveDraft outside = move;
  outside.destination = {jan(7, 18), jan(7, 18, 30)};
  EXPECT_EQ(CraftPlanner::observeMove(outside, {at(jan(7, 18), jan(7, 18, 30))}, envelopes),
            CraftMoveObservation::unavailable);
}

TEST_F(CraftMoveObservationTest, DependentHolds) {
  CraftMoveDraft second = move;
  second.eventID = 2;
  second.occurrenceKey = "k2";
  second.source = {jan(6, 12), jan(6, 12, 30)};
  second.destination = {jan(7, 10), jan(7, 10, 30)};
  const CraftInterval hold{jan(6, 11), jan(6, 13)};
  const CraftPlanningEvent firstAtSource = at(move.source.start, move.source.end);
  const CraftPlanningEvent firstMoved = at(move.destination.start, move.destination.end);
  const CraftPlanningEvent secondAtSource = meeting(2, "k2", second.source.start, second.source.end, 6);
  const CraftPlanningEvent secondMoved =
      meeting(2, "k2", second.destination.start, second.destination.end, 7);
  CraftPlanningEvent declinedInSlot = meeting(3, "x", jan(6, 12), jan(6, 12, 15), 6);
  declinedInSlot.responseStatus = "declined";
  CraftPlanningEvent ownHoldInSlot = groupMeeting(4, "y", jan(6, 11), jan(6, 13), 6);
  ownHoldInSlot.isOrluneHold = true;
  const CraftPlanningEvent bookedIntoSlot = groupMeeting(5, "z", jan(6, 12), jan(6, 12, 15), 6);
  const CraftPlanningEvent touchingSlot = groupMeeting(6, "t", jan(6, 13), jan(6, 14), 6);
  const std::int64_t deadline = jan(6, 11);
  const std::int64_t before = deadline - 1;

  struct Case {
    const char* name;
    std::vector<CraftMoveDraft> moves;
    std::vector<CraftPlanningEvent> events;
    std::int64_t now;
    CraftMoveObservation expected;
  };
  const std::vector<Case> cases = {
      {"all moved, slot free",
       {move, second},
       {firstMoved, secondMoved},
       before,
       CraftMoveObservation::atDestination},
      {"now equal to the deadline",
       {move, second},
       {firstMoved, secondMoved},
       deadline,
       CraftMoveObservation::unavailable},
      {"now after the deadline",
       {move, second},
       {firstMoved, secondMoved},
       deadline + 1,
       CraftMoveObservation::unavailable},
      {"one moved, one at its source",
       {move, second},
       {firstMoved, secondAtSource},
       before,
       CraftMoveObservation::atSource},
      {"none moved yet",
       {move, second},
       {firstAtSource, secondAtSource},
       before,
       CraftMoveObservation::atSource},
      {"one deleted", {move, second}, {firstMoved}, before, CraftMoveObservation::unavailable},
      {"no moves", {}, {firstMoved}, before, CraftMoveObservation::unavailable},
      {"another meeting booked into the slot",
       {move, second},
       {firstMoved, secondMoved, bookedIntoSlot},
       before,
       CraftMoveObservation::unavailable},
      {"a meeting touching the slot",
       {move, second},
       {firstMoved, secondMoved, touchingSlot},
       before,
       CraftMoveObservation::atDestination},
      {"declined meeting and own hold inside the slot",
       {move, second},
       {firstMoved, secondMoved, declinedInSlot, ownHoldInSlot},
       before,
       CraftMoveObservation::atDestination},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CraftPlanner::observeDependentHold(hold.start, hold.end, c.moves, c.events, envelopes, deadline,
                                                 c.now),
              c.expected)
        << c.name;
  }
  // A hold outside every window.
  EXPECT_EQ(CraftPlanner::observeDependentHold(jan(6, 16), jan(6, 18), {move, second},
                                               {firstMoved, secondMoved}, envelopes, deadline, before),
            CraftMoveObservation::unavailable);
}

TEST(CraftWriteChecksTest, SlotsAndWindows) {
  const std::vector<CraftDayEnvelope> envelopes = {envelope(6), envelope(7)};
  EXPECT_TRUE(CraftPlanner::isWithinEnvelope(jan(6, 9), jan(6, 17), envelopes));
  EXPECT_FALSE(CraftPlanner::isWithinEnvelope(jan(6, 9), jan(6, 17) + 1, envelopes));
  EXPECT_FALSE(CraftPlanner::isWithinEnvelope(jan(6, 16), jan(7, 10), envelopes));
  EXPECT_FALSE(CraftPlanner::isWithinEnvelope(jan(6, 9), jan(6, 10), {}));

  CraftPlanningEvent keyless = groupMeeting(1, "", jan(6, 10), jan(6, 11), 6);
  keyless.occurrenceKey.reset();
  const CraftPlanningEvent keyed = groupMeeting(2, "k", jan(6, 12), jan(6, 13), 6);
  CraftPlanningEvent allDay = groupMeeting(3, "trip", jan(7, 0), jan(8, 0), 7);
  allDay.isAllDay = true;
  allDay.hasPhysicalLocation = true;
  const std::vector<CraftPlanningEvent> events = {keyless, keyed, allDay};
  EXPECT_FALSE(CraftPlanner::isSlotFree(jan(6, 10), jan(6, 12), events, envelopes, {}));
  EXPECT_TRUE(CraftPlanner::isSlotFree(jan(6, 11), jan(6, 12), events, envelopes, {}));
  EXPECT_FALSE(CraftPlanner::isSlotFree(jan(6, 11), jan(6, 13), events, envelopes, {}));
  EXPECT_TRUE(CraftPlanner::isSlotFree(jan(6, 11), jan(6, 13), events, envelopes, {"k"}));
  // A missing key is looked up as the empty text.
  EXPECT_TRUE(CraftPlanner::isSlotFree(jan(6, 10), jan(6, 12), events, envelopes, {""}));
  // The all-day event makes Tuesday's window busy.
  EXPECT_FALSE(CraftPlanner::isSlotFree(jan(7, 16), jan(7, 17), events, envelopes, {}));
  EXPECT_TRUE(CraftPlanner::isSlotFree(jan(7, 17), jan(7, 18), events, envelopes, {}));
}

}  // namespace
}  // namespace orlune
