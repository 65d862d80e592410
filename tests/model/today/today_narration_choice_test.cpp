#include <gtest/gtest.h>

#include "model/today/today_narration.h"
#include "today_test_day.h"

namespace orlune {
namespace {

using namespace today_testing;
using namespace TodayNarration;
using Kind = Candidate::Kind;
using Rej = Trace::RejectionCase;

constexpr std::int64_t kChoiceActive = 4 * 60 * kMinute;

Candidate made(Kind kind, Candidate::Evidence evidence, double magnitude, bool recent = false,
               std::optional<Unmet> unmet = std::nullopt) {
  Candidate c;
  c.kind = kind;
  c.evidence = std::move(evidence);
  c.magnitude = magnitude;
  c.recent = recent;
  c.unmet = unmet;
  return c;
}

Candidate dominantOf(std::int64_t stream, double magnitude, bool recent = false) {
  return made(Kind::dominant, Candidate::Dominant{{WorkKey::stream(stream), 60 * kMinute}, kChoiceActive, {}},
              magnitude, recent);
}
Candidate focusOf(std::int64_t stream, double magnitude, bool recent = false) {
  return made(Kind::focusBlock, Candidate::FocusBlock{{WorkKey::stream(stream), at(9), at(10), 1, 1}},
              magnitude, recent);
}
Candidate heavy(double magnitude) {
  return made(Kind::meetingHeavy, Candidate::MeetingHeavy{3, 0}, magnitude);
}
Candidate sinceOf(std::int64_t stream, double magnitude = 1.0) {
  return made(Kind::sinceBoundary,
              Candidate::SinceBoundary{{DayFacts::Boundary::Kind::meetingEnd, at(10), at(10)},
                                       kChoiceActive,
                                       {{WorkKey::stream(stream), 30 * kMinute}},
                                       {}},
              magnitude);
}
Candidate switches() {
  return made(Kind::switchCount, Candidate::SwitchCount{std::nullopt, kChoiceActive, 3, 4, true}, 1.0, true);
}
Candidate soFar() { return made(Kind::daySoFar, Candidate::DaySoFar{kChoiceActive, {}, {}}, 1.0, true); }
Candidate splitOf(std::int64_t stream, bool fired = true) {
  return made(Kind::splitAround,
              Candidate::SplitAround{WorkKey::stream(stream), {at(10), at(10, 30), {}, {}, {}}}, 1.0, false,
              fired ? std::nullopt : std::optional(Unmet::belowThreshold));
}

DayFacts factsAt(std::int64_t now) {
  DayFacts f;
  f.now = now;
  return f;
}

std::vector<Trace::Outcome> outcomesOf(const Output& out) {
  std::vector<Trace::Outcome> outcomes;
  for (const auto& e : out.trace.entries) outcomes.push_back(e.outcome);
  return outcomes;
}

Trace::Outcome rejectedBy(Rej reason) { return Trace::Outcome::rejected({reason, std::nullopt}); }
const Trace::Outcome kLead{Trace::OutcomeCase::lead, std::nullopt};
const Trace::Outcome kSupport{Trace::OutcomeCase::support, std::nullopt};

TEST(TodayNarrationChoiceTest, UnderAMinuteNothingIsSaid) {
  const auto quiet = made(Kind::quietStart, Candidate::QuietStart{59'999, std::nullopt}, 1.0, true);
  const Output out = choose({quiet}, 59'999, factsAt(at(12)), std::nullopt);
  EXPECT_EQ(out, Output{});
  EXPECT_EQ(choose({quiet}, 60'000, factsAt(at(12)), std::nullopt).result.kind, Result::Case::said);
}

TEST(TodayNarrationChoiceTest, AQuietStartOverridesEverythingAndIgnoresMemory) {
  const auto quiet = made(Kind::quietStart, Candidate::QuietStart{20 * kMinute, std::nullopt}, 1.0, true);
  const Memory memory{identity(focusOf(1, 1)), at(11)};
  const Output out = choose({quiet, focusOf(1, 1)}, 20 * kMinute, factsAt(at(12)), memory);
  EXPECT_EQ(out.result, Result::said(quiet, std::nullopt, std::nullopt));
  EXPECT_EQ(outcomesOf(out), (std::vector{kLead, rejectedBy(Rej::quietStartOverrides)}));
  EXPECT_EQ(out.trace.hold, Trace::Hold::none);
  EXPECT_TRUE(out.alternatives.empty());
  EXPECT_EQ(out.memory, (Memory{Identity{Kind::quietStart, {}, {}}, at(12)}));
}

TEST(TodayNarrationChoiceTest, SupportMustBeCompatibleAndTalkAboutSomethingElse) {
  // Dominant on 1 (0.8) and focus on 2 (0.7): compatible and disjoint.
  const Output apart =
      choose({dominantOf(1, 1.0), focusOf(2, 1.0)}, kChoiceActive, factsAt(at(12)), std::nullopt);
  EXPECT_EQ(apart.result, Result::said(dominantOf(1, 1.0), focusOf(2, 1.0), std::nullopt));
  EXPECT_EQ(apart.alternatives, (std::vector{focusOf(2, 1.0)}));

  // The same subject: rejected for sharing it.
  const Output same =
      choose({dominantOf(1, 1.0), focusOf(1, 1.0)}, kChoiceActive, factsAt(at(12)), std::nullopt);
  EXPECT_FALSE(same.result.support.has_value());
  EXPECT_EQ(outcomesOf(same), (std::vector{kLead, rejectedBy(Rej::sharesSubjectWithLead)}));

  // meetingHeavy leads; sinceBoundary (0.75) supports, switchCount (0.8 with recent) ranks first but
  // cannot lead; the one that ranks better among the two supports.
  const Output heavyDay =
      choose({heavy(1.0), sinceOf(3), switches()}, kChoiceActive, factsAt(at(12)), std::nullopt);
  EXPECT_EQ(heavyDay.result.lead, heavy(1.0));
  EXPECT_EQ(heavyDay.result.support, switches());
  EXPECT_EQ(outcomesOf(heavyDay), (std::vector{kLead, rejectedBy(Rej::supportSlotTaken), kSupport}));
  EXPECT_EQ(heavyDay.alternatives, (std::vector{sinceOf(3)}));
}

TEST(TodayNarrationChoiceTest, ASplitAroundMergesIntoItsDominantLeadOnly) {
  const Output merged =
      choose({dominantOf(1, 1.0), splitOf(1), focusOf(2, 0.5)}, kChoiceActive, factsAt(at(12)), std::nullopt);
  EXPECT_EQ(merged.result, Result::said(dominantOf(1, 1.0), std::nullopt, splitOf(1)));
  EXPECT_EQ(outcomesOf(merged), (std::vector{kLead, Trace::Outcome{Trace::OutcomeCase::mergedIntoLead, {}},
                                             rejectedBy(Rej::outscored)}));

  const Output notDominant =
      choose({heavy(1.0), dominantOf(1, 0.1), splitOf(1)}, kChoiceActive, factsAt(at(12)), std::nullopt);
  EXPECT_EQ(outcomesOf(notDominant)[2], rejectedBy(Rej::needsDominantLead));
}

TEST(TodayNarrationChoiceTest, SwitchCountAloneFallsBackAndDaySoFarLeadsWhenAlone) {
  const Output fallback = choose({switches()}, kChoiceActive, factsAt(at(12)), std::nullopt);
  EXPECT_EQ(fallback.result, Result::fallback(kChoiceActive));
  EXPECT_EQ(outcomesOf(fallback), (std::vector{rejectedBy(Rej::outscored)}));
  EXPECT_FALSE(fallback.memory.has_value());

  const Output reserve = choose({switches(), soFar()}, kChoiceActive, factsAt(at(12)), std::nullopt);
  EXPECT_EQ(reserve.result, Result::said(soFar(), std::nullopt, std::nullopt));
  EXPECT_TRUE(reserve.alternatives.empty());

  const Output last = choose({focusOf(1, 1.0), soFar()}, kChoiceActive, factsAt(at(12)), std::nullopt);
  EXPECT_EQ(last.result.lead, focusOf(1, 1.0));
  EXPECT_EQ(last.alternatives, (std::vector{soFar()}));
  EXPECT_EQ(outcomesOf(last)[1], rejectedBy(Rej::anotherCandidateFired));

  const auto unmet = made(Kind::dominant, Candidate::Dominant{}, 0.2, false, Unmet::belowThreshold);
  const Output withUnmet = choose({unmet, focusOf(1, 1.0)}, kChoiceActive, factsAt(at(12)), std::nullopt);
  EXPECT_EQ(outcomesOf(withUnmet)[0], Trace::Outcome::rejected({Rej::unmet, Unmet::belowThreshold}));
}

TEST(TodayNarrationChoiceTest, MemoryIsKeptAtAMarginOfPointFourteenAndBeatenAtPointFifteen) {
  const Memory memory{identity(focusOf(2, 1.0)), at(11)};
  struct Case {
    double topMagnitude;
    Trace::Hold hold;
    Kind lead;
  };
  // focusBlock 0.7 against a dominant of 0.84 (kept) or 0.85 (beaten).
  for (const Case& c : {Case{0.8625, Trace::Hold::kept, Kind::focusBlock},
                        Case{0.875, Trace::Hold::beatenByMargin, Kind::dominant}}) {
    const Output out = choose({dominantOf(1, c.topMagnitude, true), focusOf(2, 1.0)}, kChoiceActive,
                              factsAt(at(12)), memory);
    EXPECT_EQ(out.trace.hold, c.hold) << c.topMagnitude;
    EXPECT_EQ(out.result.lead->kind, c.lead);
    // Kept or not, the other one supports (compatible and disjoint).
    EXPECT_TRUE(out.result.support.has_value());
    EXPECT_EQ(out.memory->at, at(12));
  }
}

TEST(TodayNarrationChoiceTest, MemoryIsDroppedWhenItsTriggerIsLostOrABoundaryWasCrossed) {
  const Memory memory{identity(focusOf(2, 1.0)), at(11)};
  const Output lost = choose({dominantOf(1, 1.0)}, kChoiceActive, factsAt(at(12)), memory);
  EXPECT_EQ(lost.trace.hold, Trace::Hold::triggerLost);

  DayFacts crossed = factsAt(at(12));
  crossed.boundaries.push_back({DayFacts::Boundary::Kind::idleGap, at(11, 10), at(11, 30)});
  // A remembered dominant of 0.64 would be kept against a focus of 0.7, but not across a boundary.
  const Memory dominantMemory{identity(dominantOf(1, 0.8)), at(11)};
  EXPECT_EQ(choose({dominantOf(1, 0.8), focusOf(2, 1.0)}, kChoiceActive, factsAt(at(12)), dominantMemory)
                .trace.hold,
            Trace::Hold::kept);
  const Output out = choose({dominantOf(1, 0.8), focusOf(2, 1.0)}, kChoiceActive, crossed, dominantMemory);
  EXPECT_EQ(out.trace.hold, Trace::Hold::boundaryCrossed);
  EXPECT_EQ(out.result.lead, focusOf(2, 1.0));

  const Memory quiet{Identity{Kind::quietStart, {}, {}}, at(11)};
  EXPECT_EQ(choose({dominantOf(1, 1.0)}, kChoiceActive, factsAt(at(12)), quiet).trace.hold,
            Trace::Hold::none);
}

TEST(TodayNarrationChoiceTest, EqualScoresRankByKindThenSubject) {
  // 0.9 × 0.8 = 0.72 = 0.8 × 0.9.
  ASSERT_EQ(score(heavy(0.8)), score(dominantOf(1, 0.9)));
  EXPECT_TRUE(ranksBefore(heavy(0.8), dominantOf(1, 0.9)));
  EXPECT_FALSE(ranksBefore(dominantOf(1, 0.9), heavy(0.8)));
  EXPECT_TRUE(ranksBefore(focusOf(1, 1.0), focusOf(2, 1.0)));
  EXPECT_FALSE(ranksBefore(focusOf(2, 1.0), focusOf(1, 1.0)));
  EXPECT_TRUE(compatible(Kind::switchCount, Kind::focusBlock));
  EXPECT_FALSE(compatible(Kind::daySoFar, Kind::dominant));
}

TEST(TodayNarrationChoiceTest, ThePhrasingIndexIsStable) {
  const Identity id{Kind::dominant, WorkKey::stream(4), {}};
  EXPECT_EQ(phrasingIndex("2026-12-14", 2, id, 1), 0);
  EXPECT_EQ(phrasingIndex("2026-12-14", 2, id, 3), phrasingIndex("2026-12-14", 2, id, 3));
  // FNV-1a 64 of "2026-12-14|dominant|stream-4".
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (unsigned char b : std::string("2026-12-14|dominant|stream-4")) hash = (hash ^ b) * 0x100000001b3ULL;
  EXPECT_EQ(phrasingIndex("2026-12-14", 0, id, 7), static_cast<int>(hash % 7));
}

}  // namespace
}  // namespace orlune
