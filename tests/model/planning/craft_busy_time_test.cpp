#include "model/planning/craft_busy_time.h"

#include <gtest/gtest.h>

#include "model/planning/craft_orderings.h"
#include "model/planning/craft_proposal_evidence.h"
#include "planner_fixtures.h"

namespace orlune {
namespace {

using namespace planning_testing;

struct BlocksCase {
  const char* name;
  CraftPlanningEvent event;
  bool blocks;
};

CraftPlanningEvent timed(std::int64_t attendees, std::string availability) {
  CraftPlanningEvent event;
  event.start = 1000;
  event.end = 2000;
  event.otherAttendeeCount = attendees;
  event.availability = std::move(availability);
  return event;
}

template <typename F>
CraftPlanningEvent with(CraftPlanningEvent event, F change) {
  change(event);
  return event;
}

TEST(CraftBusyTimeTest, WhichEventsBlockTime) {
  const CraftPlanningEvent alone = timed(0, "unknown");
  const std::vector<BlocksCase> cases = {
      {"alone, availability unknown", alone, true},
      {"alone but inactive", with(alone, [](auto& e) { e.isActive = false; }), false},
      {"alone and declined", with(alone, [](auto& e) { e.responseStatus = "declined"; }), false},
      {"alone and accepted", with(alone, [](auto& e) { e.responseStatus = "accepted"; }), true},
      {"own hold, busy, with attendees", with(timed(3, "busy"), [](auto& e) { e.isOrluneHold = true; }),
       false},
      {"two others, free", timed(2, "free"), true},
      {"two others, busy", timed(2, "busy"), true},
      {"two others, tentative", timed(2, "tentative"), true},
      {"two others, unavailable", timed(2, "unavailable"), true},
      {"two others, unknown", timed(2, "unknown"), false},
      {"two others, other text", timed(2, "Busy"), false},
      {"all-day without location", with(alone, [](auto& e) { e.isAllDay = true; }), false},
      {"all-day with location",
       with(alone,
            [](auto& e) {
              e.isAllDay = true;
              e.hasPhysicalLocation = true;
            }),
       true},
  };
  for (const BlocksCase& c : cases) EXPECT_EQ(c.event.blocksTime(), c.blocks) << c.name;
}

TEST(CraftBusyTimeTest, AllDayEventsOccupyTheWindowsOfTheirDaysAndSpan) {
  const std::vector<CraftDayEnvelope> envelopes = {envelope(6), envelope(7), envelope(8)};
  CraftPlanningEvent trip = meeting(1, "trip", jan(7, 0), jan(9, 0), 7);
  trip.isAllDay = true;
  trip.hasPhysicalLocation = true;
  EXPECT_EQ(trip.busyIntervals(envelopes),
            (std::vector<CraftInterval>{envelopes[1].interval, envelopes[2].interval}));
  CraftPlanningEvent elsewhere = trip;
  elsewhere.day = "2025-02-01";
  elsewhere.start = jan(20, 0);
  elsewhere.end = jan(21, 0);
  EXPECT_TRUE(elsewhere.busyIntervals(envelopes).empty());
  // A timed event occupies exactly its span, whatever its length.
  const CraftPlanningEvent inverted = meeting(2, "x", 50, 10, 6);
  EXPECT_EQ(inverted.busyIntervals(envelopes), (std::vector<CraftInterval>{{50, 10}}));
  // The list filters by blocking time and keeps duplicates.
  CraftPlanningEvent declined = meeting(3, "d", 0, 10, 6);
  declined.responseStatus = "declined";
  EXPECT_EQ(CraftPlanner::busyIntervals({inverted, declined, inverted}, envelopes),
            (std::vector<CraftInterval>{{50, 10}, {50, 10}}));
}

TEST(CraftBusyTimeTest, MovingFreesTheSourceAndOccupiesTheDestination) {
  const CraftPlanningEvent event = meeting(4, "m", jan(6, 11), jan(6, 12), 6);
  const CraftPlanningEvent other = meeting(5, "o", jan(6, 13), jan(6, 14), 6);
  CraftMoveDraft move;
  move.eventID = 4;
  move.source = {event.start, event.end};
  move.destination = {jan(7, 9), jan(7, 10)};
  EXPECT_EQ(CraftPlanner::busyAfterMoves({move}, {event}, {}),
            (std::vector<CraftInterval>{move.destination}));
  EXPECT_EQ(CraftPlanner::busyAfterMoves({move}, {event, other}, {}),
            (std::vector<CraftInterval>{{other.start, other.end}, move.destination}));
  CraftConsolidationDraft a{.moves = {move}};
  CraftMoveDraft second = move;
  second.eventID = 5;
  second.destination = {jan(8, 9), jan(8, 10)};
  CraftConsolidationDraft b{.moves = {second}};
  EXPECT_EQ(CraftPlanner::busyAfterConsolidations({a, b}, {event, other}, {}),
            (std::vector<CraftInterval>{move.destination, second.destination}));
}

TEST(CraftBusyTimeTest, MergingJoinsTouchingAndDropsEmpty) {
  struct Case {
    std::vector<CraftInterval> in;
    std::vector<CraftInterval> out;
  };
  const std::vector<Case> cases = {
      {{{9, 10}, {10, 11}}, {{9, 11}}},
      {{{5, 5}}, {}},
      {{{7, 3}}, {}},
      {{{20, 30}, {0, 1}, {25, 26}, {29, 40}}, {{0, 1}, {20, 40}}},
      {{{0, 10}, {2, 3}}, {{0, 10}}},
  };
  for (const Case& c : cases) EXPECT_EQ(mergedIntervals(c.in), c.out);
}

TEST(CraftBusyTimeTest, FreeGapsOfAWindow) {
  const std::int64_t h = kHour;
  EXPECT_EQ(freeIntervals(9 * h, 17 * h, {{8 * h, 9 * h + 30 * kMinute}, {16 * h, 18 * h}}),
            (std::vector<CraftInterval>{{9 * h + 30 * kMinute, 16 * h}}));
  EXPECT_EQ(freeIntervals(9 * h, 17 * h, {}), (std::vector<CraftInterval>{{9 * h, 17 * h}}));
  EXPECT_TRUE(freeIntervals(9 * h, 9 * h, {}).empty());
  EXPECT_TRUE(freeIntervals(10 * h, 9 * h, {}).empty());
  EXPECT_EQ(freeIntervals(0, 100, {{10, 20}, {15, 30}, {30, 40}, {90, 100}}),
            (std::vector<CraftInterval>{{0, 10}, {40, 90}}));
}

TEST(CraftBusyTimeTest, OnlyWholeSegmentsOfTheMinimumCount) {
  const std::int64_t minimum = 1'800'000;
  // Free segments of exactly the minimum and one millisecond under it.
  const std::vector<CraftDayEnvelope> envelopes = {{"a", {0, 10'000'000}}};
  const std::vector<CraftInterval> busy = {{minimum, 5'000'000}, {5'000'000 + minimum - 1, 10'000'000}};
  EXPECT_EQ(CraftPlanner::usableMs(envelopes, busy, {}, minimum), minimum);
  EXPECT_EQ(CraftPlanner::usableMs(envelopes, busy, {}, minimum - 1), 2 * minimum - 1);
  EXPECT_EQ(CraftPlanner::usableMs(envelopes, busy, {}, 0), 0);
  EXPECT_EQ(CraftPlanner::usableMs(envelopes, {}, {}, 1), 10'000'000);
}

TEST(CraftBusyTimeTest, TouchingEnvelopesJoinBeforeTheMinimum) {
  // Two windows that touch, each with 20 free minutes at the seam: alone each
  // is under half an hour, joined they make 40 minutes.
  const std::int64_t m = kMinute;
  const std::vector<CraftDayEnvelope> envelopes = {{"a", {0, 60 * m}}, {"b", {60 * m, 120 * m}}};
  const std::vector<CraftInterval> busy = {{0, 40 * m}, {80 * m, 120 * m}};
  EXPECT_EQ(CraftPlanner::usableMs(envelopes, busy, {}, 30 * m), 40 * m);
  EXPECT_EQ(CraftPlanner::usableMs({envelopes[0]}, busy, {}, 30 * m), 0);
}

TEST(CraftBusyTimeTest, HoldsNeverChangeUsableTime) {
  const std::int64_t m = kMinute;
  const std::vector<CraftDayEnvelope> envelopes = {{"a", {0, 480 * m}}, {"b", {600 * m, 900 * m}}};
  const std::vector<CraftInterval> busy = {{60 * m, 90 * m}, {200 * m, 230 * m}, {700 * m, 701 * m}};
  const std::int64_t without = CraftPlanner::usableMs(envelopes, busy, {}, 45 * m);
  const std::vector<std::vector<CraftInterval>> holdSets = {
      {{0, 60 * m}},          {{50 * m, 250 * m}},
      {{-100 * m, 2000 * m}}, {{450 * m, 650 * m}, {90 * m, 135 * m}},
      {{300 * m, 300 * m}},
  };
  for (const auto& holds : holdSets)
    EXPECT_EQ(CraftPlanner::usableMs(envelopes, busy, holds, 45 * m), without);
}

TEST(CraftBusyTimeTest, LowerMedian) {
  EXPECT_EQ(lowerMedian({5}), 5);
  EXPECT_EQ(lowerMedian({7, 3}), 3);
  EXPECT_EQ(lowerMedian({4, 1, 3, 2}), 2);
  EXPECT_EQ(lowerMedian({}), 0);
  EXPECT_EQ(lowerMedian({9, 1, 5}), 5);
}

TEST(CraftBusyTimeTest, ExpectedFocusAndSlotOrder) {
  const Calendar calendar = berlin();
  // Monday (weekday 2) mornings: 10, 30 and 20 minutes; Monday midday none.
  const std::vector<CraftEvidenceSample> samples = {
      {"w1", 2, "morning", 10 * kMinute, {}}, {"w2", 2, "morning", 30 * kMinute, {}},
      {"w3", 2, "morning", 20 * kMinute, {}}, {"w1", 3, "morning", 90 * kMinute, {}},
      {"w1", 2, "Morning", 90 * kMinute, {}},
  };
  EXPECT_EQ(CraftPlanner::expectedFocusMs(jan(6, 8), samples, calendar), 20 * kMinute);
  EXPECT_EQ(CraftPlanner::expectedFocusMs(jan(6, 11), samples, calendar), 0);
  const CraftInterval morning{jan(6, 8), jan(6, 9)};
  const CraftInterval earlyMorning{jan(6, 7), jan(6, 8)};
  const CraftInterval midday{jan(6, 11), jan(6, 12)};
  const CraftInterval laterMidday{jan(6, 12), jan(6, 13)};
  EXPECT_TRUE(CraftPlanner::slotOrder(morning, midday, samples, calendar));
  EXPECT_FALSE(CraftPlanner::slotOrder(midday, morning, samples, calendar));
  EXPECT_TRUE(CraftPlanner::slotOrder(earlyMorning, morning, samples, calendar));
  EXPECT_TRUE(CraftPlanner::slotOrder(midday, laterMidday, samples, calendar));
  EXPECT_FALSE(CraftPlanner::slotOrder(midday, midday, samples, calendar));

  EXPECT_TRUE(CraftPlanner::fitsWindow(10, 10, 20, 10));
  EXPECT_FALSE(CraftPlanner::fitsWindow(11, 10, 20, 10));
  EXPECT_FALSE(CraftPlanner::fitsWindow(9, 10, 20, 1));
}

TEST(CraftBusyTimeTest, MovableMeetingOrder) {
  const CraftPlanningEvent longer = meeting(1, "z", 0, 60, 6);
  const CraftPlanningEvent shorterA = meeting(2, "a", 0, 30, 6);
  const CraftPlanningEvent shorterB = meeting(3, "b", 100, 130, 6);
  CraftPlanningEvent keyless = meeting(4, "", 0, 30, 6);
  keyless.occurrenceKey.reset();
  const CraftPlanningEvent negative = meeting(5, "0", 10, 0, 6);
  EXPECT_TRUE(CraftPlanner::movableMeetingOrder(longer, shorterA));
  EXPECT_TRUE(CraftPlanner::movableMeetingOrder(shorterA, shorterB));
  EXPECT_FALSE(CraftPlanner::movableMeetingOrder(shorterB, shorterA));
  EXPECT_TRUE(CraftPlanner::movableMeetingOrder(keyless, shorterA));
  EXPECT_TRUE(CraftPlanner::movableMeetingOrder(shorterA, negative));
  EXPECT_FALSE(CraftPlanner::movableMeetingOrder(negative, meeting(6, "1", 0, 0, 6)) &&
               CraftPlanner::movableMeetingOrder(meeting(6, "1", 0, 0, 6), negative));
}

}  // namespace
}  // namespace orlune
