#include <gtest/gtest.h>

#include "database/records/event_row.h"
#include "hold_attainment_fixtures.h"
#include "model/planning/hold_attainment_updater.h"

namespace orlune {
namespace {

using namespace attainment_testing;

const std::unordered_set<std::int64_t> kOutcomeWorkStreams = {10, 20};  // stream 30 is personal

HoldOutcome outcomeOf(std::int64_t start, std::int64_t end, std::optional<std::int64_t> intended,
                      const std::vector<Block>& blocks, const std::vector<HoldMeetingSpan>& spans = {},
                      std::optional<std::int64_t> ownEvent = std::nullopt) {
  return HoldAttainmentUpdater::computeOutcome(start, end, intended, blocks, attainOwnership(),
                                               kOutcomeWorkStreams, spans, ownEvent);
}

std::optional<std::string> displaced(std::string_view text) { return std::string(text); }

TEST(HoldOutcomeTest, MeasuresStreamsSessionsAndElsewhere) {
  // A 60-minute hold meant for stream 10: 30 minutes on thing 1 (stream 10,
  // one session from 09:00 to 09:30), 14 on thing 2 (stream 20, too short
  // for a session) and 5 in an unowned application.
  const std::int64_t afterStream20 = attainAt(9.5) + 14 * kAttainMinute;
  const std::vector<Block> blocks = {
      attainBlock(attainAt(9), attainAt(9.5), "com.editor", 1),
      attainBlock(attainAt(9.5), afterStream20, "com.editor", 2),
      attainBlock(afterStream20, afterStream20 + 5 * kAttainMinute, "com.chat")};
  const auto outcome = outcomeOf(attainAt(9), attainAt(10), 10, blocks);
  EXPECT_EQ(outcome, (HoldOutcome{49 * kAttainMinute, 30 * kAttainMinute, 44 * kAttainMinute,
                                  5 * kAttainMinute, 30 * kAttainMinute, std::nullopt}));
  // The same hold without an intended stream: sessions on any stream count.
  EXPECT_EQ(outcomeOf(attainAt(9), attainAt(10), std::nullopt, blocks).onIntendedMs, 0);
  EXPECT_EQ(outcomeOf(attainAt(9), attainAt(10), std::nullopt, blocks).sessionMs, 30 * kAttainMinute);
  // Meant for stream 20: the session is on another stream.
  EXPECT_EQ(outcomeOf(attainAt(9), attainAt(10), 20, blocks).sessionMs, 0);
}

TEST(HoldOutcomeTest, SessionsOnPersonalStreamsCountWithoutIntendedStream) {
  // Thing 3 belongs to stream 30, which is not a work stream.
  const std::vector<Block> blocks = {attainBlock(attainAt(8.5), attainAt(9.5), "com.editor", 3)};
  const auto outcome = outcomeOf(attainAt(9), attainAt(10), std::nullopt, blocks);
  EXPECT_EQ(outcome.sessionMs, 30 * kAttainMinute);  // the session is cut over the whole day
  EXPECT_EQ(outcome.onWorkMs, 0);
  EXPECT_EQ(outcome.elsewhereMs, 30 * kAttainMinute);
}

TEST(HoldOutcomeTest, DisplacementThresholds) {
  const std::int64_t start = attainAt(9);
  const std::int64_t end = start + 100 * kAttainMinute;
  const Block tenPercent = attainBlock(start, start + 10 * kAttainMinute);
  const Block justUnder = attainBlock(start, start + 10 * kAttainMinute - 1);
  const HoldMeetingSpan quarter{start + 50 * kAttainMinute, start + 75 * kAttainMinute, 7};
  const HoldMeetingSpan underQuarter{start + 50 * kAttainMinute, start + 75 * kAttainMinute - 1,
                                     std::nullopt};
  Block pulledAtEnd = attainBlock(start + 90 * kAttainMinute, end);
  pulledAtEnd.endedPulled = true;
  Block pulledAtStart = attainBlock(start - kAttainMinute, start);
  pulledAtStart.endedPulled = true;

  struct Case {
    const char* name;
    std::vector<Block> blocks;
    std::vector<HoldMeetingSpan> spans;
    std::optional<std::int64_t> ownEvent;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"no blocks", {}, {}, std::nullopt, displaced(HoldOutcome::kNeverStarted)},
      {"just under a tenth active", {justUnder}, {}, std::nullopt, displaced(HoldOutcome::kNeverStarted)},
      {"a tenth active", {tenPercent}, {}, std::nullopt, std::nullopt},
      {"never started wins over a meeting",
       {justUnder},
       {quarter},
       std::nullopt,
       displaced(HoldOutcome::kNeverStarted)},
      {"a quarter in another meeting",
       {tenPercent},
       {quarter},
       std::nullopt,
       displaced(HoldOutcome::kMeetingOverrun)},
      {"a quarter in another event's meeting",
       {tenPercent},
       {quarter},
       8,
       displaced(HoldOutcome::kMeetingOverrun)},
      {"the hold's own meeting", {tenPercent}, {quarter}, 7, std::nullopt},
      {"a span without event always counts",
       {tenPercent},
       {{quarter.start, quarter.end, std::nullopt}},
       7,
       displaced(HoldOutcome::kMeetingOverrun)},
      {"just under a quarter", {tenPercent}, {underQuarter}, std::nullopt, std::nullopt},
      {"pulled away at the end",
       {tenPercent, pulledAtEnd},
       {},
       std::nullopt,
       displaced(HoldOutcome::kPulledSwitch)},
      {"pulled away before the start", {tenPercent, pulledAtStart}, {}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outcomeOf(start, end, std::nullopt, c.blocks, c.spans, c.ownEvent).displacedBy, c.expected)
        << c.name;
  }
}

TEST(HoldOutcomeTest, EmptyOrNegativeHoldSkipsTheShareTests) {
  Block pulled = attainBlock(attainAt(8), attainAt(9));
  pulled.endedPulled = true;
  const HoldMeetingSpan meeting{attainAt(8), attainAt(10), std::nullopt};
  EXPECT_EQ(outcomeOf(attainAt(9), attainAt(9), std::nullopt, {}, {meeting}), HoldOutcome{});
  EXPECT_EQ(outcomeOf(attainAt(10), attainAt(9), std::nullopt, {pulled}, {meeting}).displacedBy,
            std::nullopt);
}

EventRow holdCandidate(std::string availability, bool selfOrganized, std::int64_t attendees,
                       std::string anchors = "[]", std::string key = "evt") {
  EventRow event;
  event.id = 1;
  event.eventKey = std::move(key);
  event.availability = std::move(availability);
  event.selfOrganized = selfOrganized;
  event.attendeeCount = attendees;
  event.anchors = std::move(anchors);
  return event;
}

TEST(HoldDecisionTest, DecisionMatrix) {
  HoldAttainmentUpdater::Context context;
  context.streamsByAnchor = {{"gh:org/repo", 10}, {"lin-42", 20}, {"lin42", 20}, {"abc", 30}};
  context.overrides = {
      {"hold-on", {true, 77}}, {"hold-on-no-stream", {true, std::nullopt}}, {"hold-off", {false, 77}}};
  using Decision = HoldAttainmentUpdater::HoldDecision;
  struct Case {
    const char* name;
    EventRow event;
    Decision expected;
  };
  const std::vector<Case> cases = {
      {"busy meeting organised by another", holdCandidate("busy", false, 3), {false, std::nullopt}},
      {"free", holdCandidate("free", false, 3), {true, std::nullopt}},
      {"tentative", holdCandidate("tentative", false, 3), {true, std::nullopt}},
      {"self-organised alone", holdCandidate("busy", true, 1), {true, std::nullopt}},
      {"self-organised with two attendees", holdCandidate("busy", true, 2), {false, std::nullopt}},
      {"anchor names a stream", holdCandidate("busy", true, 2, R"(["x","gh:org/repo"])"), {true, 10}},
      {"hyphen-free anchor", holdCandidate("busy", false, 5, R"(["a-b-c"])"), {true, 30}},
      {"first anchor that hits wins", holdCandidate("busy", false, 5, R"(["lin-42","abc"])"), {true, 20}},
      {"anchors that are not an array of strings",
       holdCandidate("busy", false, 5, R"(["abc",1])"),
       {false, std::nullopt}},
      {"override with stream wins over the anchor",
       holdCandidate("busy", false, 5, R"(["abc"])", "hold-on"),
       {true, 77}},
      {"override without stream keeps the anchor",
       holdCandidate("busy", false, 5, R"(["abc"])", "hold-on-no-stream"),
       {true, 30}},
      {"override turns a free event off",
       holdCandidate("free", true, 0, R"(["abc"])", "hold-off"),
       {false, std::nullopt}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HoldAttainmentUpdater::holdDecision(c.event, context), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace orlune
