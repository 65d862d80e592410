#include "model/today/today_narration_realizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/unicode_text.h"
#include "model/today/today_panel_model.h"
#include "today_narration_printing.h"
#include "today_test_day.h"

namespace orlune {
namespace {

using Span = TodayNarrationText::Span;
using Spans = std::vector<Span>;
namespace R = TodayNarrationRealizer;
using TodayNarration::Candidate;
using Kind = TodayNarration::Candidate::Kind;
using TodayNarrationValidator::Violation;
using WorkKey = DayFacts::WorkKey;
using KeyDuration = DayFacts::KeyDuration;
using today_testing::at;

constexpr std::int64_t kRealizeMinute = 60'000;

R::Style realizerStyle() {
  R::Style style;
  style.day = "2026-12-14";
  return style;
}

TodayPanelModel realizerModel(TodayNarration::Result narration, std::vector<Candidate> alternatives = {},
                              std::int64_t now = at(10)) {
  TodayPanelModel model;
  model.now = now;
  model.header.activeMs = 100 * kRealizeMinute;
  model.narration = std::move(narration);
  model.narrationAlternatives = std::move(alternatives);
  return model;
}

Candidate quietCandidate(std::int64_t activeMs, std::optional<KeyDuration> top) {
  Candidate c;
  c.kind = Kind::quietStart;
  c.evidence = TodayNarration::QuietStartEvidence{activeMs, top};
  c.magnitude = 0.4;
  c.recent = true;
  return c;
}

Candidate meetingsCandidate(int count, std::int64_t ms) {
  Candidate c;
  c.kind = Kind::meetingHeavy;
  c.evidence = TodayNarration::MeetingHeavyEvidence{count, ms};
  c.magnitude = 0.6;
  return c;
}

Candidate dominantCandidate(KeyDuration top, std::int64_t activeMs) {
  Candidate c;
  c.kind = Kind::dominant;
  c.evidence = TodayNarration::DominantEvidence{top, activeMs, std::nullopt};
  c.magnitude = 0.7;
  return c;
}

Candidate daySoFarCandidate(std::vector<KeyDuration> subjects, std::int64_t activeMs) {
  Candidate c;
  c.kind = Kind::daySoFar;
  c.evidence = TodayNarration::DaySoFarEvidence{activeMs, std::move(subjects), {}};
  c.magnitude = 0.1;
  return c;
}

Candidate switchCandidate() {
  Candidate c;
  c.kind = Kind::switchCount;
  c.evidence = TodayNarration::SwitchCountEvidence{std::nullopt, 60 * kRealizeMinute, 4, 9, true};
  return c;
}

TEST(TodayNarrationRealizer, FixedSentencesOfAnEmptyDayAndOfTheFallback) {
  const auto nothing = R::realize(realizerModel(TodayNarration::Result::nothingYet()), {}, realizerStyle());
  EXPECT_EQ(nothing.text.spans, (Spans{Span::literal("Nothing observed yet today.")}));
  EXPECT_TRUE(nothing.kinds.empty());
  EXPECT_TRUE(nothing.refusals.empty());

  const auto fallback =
      R::realize(realizerModel(TodayNarration::Result::fallback(125 * kRealizeMinute)), {}, realizerStyle());
  EXPECT_EQ(fallback.text.spans,
            (Spans{Span::duration(125 * kRealizeMinute, "2h 5m"), Span::literal(" observed so far today.")}));
  EXPECT_TRUE(fallback.kinds.empty());
  EXPECT_TRUE(fallback.refusals.empty());
}

TEST(TodayNarrationRealizer, AnUnnamedLeadFallsBackWithOneRefusalPerAttempt) {
  const Candidate lead = dominantCandidate({WorkKey::stream(5), 60 * kRealizeMinute}, 100 * kRealizeMinute);
  const auto result = R::realize(
      realizerModel(TodayNarration::Result::said(lead, std::nullopt, std::nullopt)), {}, realizerStyle());
  EXPECT_EQ(result.text.spans, (Spans{Span::duration(100 * kRealizeMinute, "1h 40m"),
                                      Span::literal(" observed so far today.")}));
  EXPECT_TRUE(result.kinds.empty());
  EXPECT_EQ(result.refusals, (std::vector<R::Refusal>{{{Kind::dominant}, {Violation::unnamed}}}));

  // With an unnamed support and an unnamed alternative: one refusal for each attempt.
  const Candidate alternative = daySoFarCandidate(
      {{WorkKey::stream(6), 30 * kRealizeMinute}, {WorkKey::stream(7), 20 * kRealizeMinute}},
      100 * kRealizeMinute);
  const Candidate support = meetingsCandidate(3, 40 * kRealizeMinute);
  auto model = realizerModel(TodayNarration::Result::said(lead, support, std::nullopt), {alternative});
  model.header.meetingCount = 3;
  const auto more = R::realize(model, {}, realizerStyle());
  // The support alone speaks once the lead's attempts and the alternative fail.
  EXPECT_EQ(more.text.plainText(), "You've been in 3 meetings this morning, 40m in all.");
  EXPECT_EQ(more.kinds, std::vector<Kind>{Kind::meetingHeavy});
  EXPECT_EQ(more.refusals,
            (std::vector<R::Refusal>{{{Kind::dominant, Kind::meetingHeavy}, {Violation::unnamed}},
                                     {{Kind::dominant}, {Violation::unnamed}},
                                     {{Kind::daySoFar}, {Violation::unnamed}}}));
}

TEST(TodayNarrationRealizer, ValidatorRefusalsAreRecordedForEveryVariant) {
  // The stream is named after a category: every variant is refused.
  const Candidate lead = dominantCandidate({WorkKey::stream(5), 60 * kRealizeMinute}, 100 * kRealizeMinute);
  R::Names names;
  names.streams[5] = "Design";
  const auto result = R::realize(
      realizerModel(TodayNarration::Result::said(lead, std::nullopt, std::nullopt)), names, realizerStyle());
  const R::Refusal refusal{{Kind::dominant}, {Violation::categoryAsSubject}};
  EXPECT_EQ(result.refusals, (std::vector<R::Refusal>{refusal, refusal, refusal}));
  EXPECT_EQ(result.text.plainText(), "1h 40m observed so far today.");
}

TEST(TodayNarrationRealizer, PairsAreJoinedByOneSpace) {
  const Candidate lead = dominantCandidate({WorkKey::stream(5), 60 * kRealizeMinute}, 100 * kRealizeMinute);
  const Candidate support = meetingsCandidate(3, 40 * kRealizeMinute);
  R::Names names;
  names.streams[5] = "Launch";
  auto model = realizerModel(TodayNarration::Result::said(lead, support, std::nullopt));
  model.header.meetingCount = 3;
  const auto result = R::realize(model, names, realizerStyle());
  const std::string text = result.text.plainText();
  EXPECT_TRUE(text.ends_with(" so far. You've been in 3 meetings this morning, 40m in all.")) << text;
  EXPECT_EQ(result.kinds, (std::vector<Kind>{Kind::dominant, Kind::meetingHeavy}));
  EXPECT_TRUE(result.refusals.empty());
  EXPECT_EQ(R::joinSentences({{Span::literal("A.")}, {Span::literal("B.")}}),
            (Spans{Span::literal("A. B.")}));
  EXPECT_EQ(R::joinSentences({{Span::tool("A")}, {Span::tool("B")}}),
            (Spans{Span::tool("A"), Span::literal(" "), Span::tool("B")}));
}

TEST(TodayNarrationRealizer, ASplitAroundIsSaidInOneSentenceWithItsLead) {
  const Candidate lead = dominantCandidate({WorkKey::stream(5), 60 * kRealizeMinute}, 100 * kRealizeMinute);
  Candidate merged;
  merged.kind = Kind::splitAround;
  merged.evidence = TodayNarration::SplitAroundEvidence{
      WorkKey::stream(5), {at(9), at(9, 30), std::string("Sync"), {}, WorkClass::work}};
  R::Names names;
  names.streams[5] = "Launch";
  const auto style = realizerStyle();
  const auto result =
      R::realize(realizerModel(TodayNarration::Result::said(lead, std::nullopt, merged)), names, style);
  EXPECT_EQ(result.text.plainText(),
            "Most of this morning has gone to Launch, 1h so far, either side of the " +
                R::timeText(at(9), style) + " meeting.");
  EXPECT_EQ(result.kinds, (std::vector<Kind>{Kind::dominant, Kind::splitAround}));
}

// A lead naming an item and a meetings support whose details carry that
// item's share: the pair reads `pairLength` characters; the lead alone passes
// only when its own share is large enough.
struct ReserveCase {
  TodayPanelModel model;
  R::Names names;
};

ReserveCase reserveCase(std::int64_t leadItemMs, std::size_t pairLength) {
  Candidate lead = quietCandidate(20 * kRealizeMinute, KeyDuration{WorkKey::item(7), leadItemMs});
  Candidate support = meetingsCandidate(3, 60 * kRealizeMinute);
  support.details[WorkKey::stream(9)] =
      TodayNarration::Detail{60 * kRealizeMinute, {{7, 30 * kRealizeMinute}}, {}};
  ReserveCase c{realizerModel(TodayNarration::Result::said(lead, support, std::nullopt)), {}};
  c.model.header.meetingCount = 3;
  c.names.items[7] = "T";
  const auto words = R::words(c.model.now, 0, realizerStyle());
  const auto pair =
      R::joinSentences({*R::sentence(lead, c.names, words, 0), *R::sentence(support, c.names, words, 0)});
  const std::size_t shortPair = graphemeCount(TodayNarrationText::plainText(pair));
  c.names.items[7] = std::string(pairLength - shortPair + 1, 'T');
  return c;
}

TEST(TodayNarrationRealizer, AShorterPassingTextOfTheSameGroupBeatsALongOne) {
  const auto c = reserveCase(15 * kRealizeMinute, 205);
  const auto result = R::realize(c.model, c.names, realizerStyle());
  EXPECT_EQ(result.kinds, std::vector<Kind>{Kind::quietStart});
  EXPECT_LE(graphemeCount(result.text.plainText()), 200u);
  EXPECT_TRUE(result.refusals.empty());
}

TEST(TodayNarrationRealizer, TheReserveIsShownWhenNothingShorterPassesInItsGroup) {
  const auto c = reserveCase(4 * kRealizeMinute, 205);  // the lead alone is under its floor
  const auto result = R::realize(c.model, c.names, realizerStyle());
  EXPECT_EQ(result.kinds, (std::vector<Kind>{Kind::quietStart, Kind::meetingHeavy}));
  EXPECT_EQ(graphemeCount(result.text.plainText()), 205u);
  // Taken at the pair's first variant: no refusal had been recorded yet,
  // though the lead alone was refused three times afterwards.
  EXPECT_TRUE(result.refusals.empty());

  // Over the validator's limit the pair is refused too, and the plain quiet
  // start (a group of its own) is said.
  const auto tooLong = reserveCase(4 * kRealizeMinute, 221);
  const auto next = R::realize(tooLong.model, tooLong.names, realizerStyle());
  EXPECT_EQ(next.kinds, std::vector<Kind>{Kind::quietStart});
  EXPECT_EQ(next.text.plainText(), "20m observed so far today.");
  ASSERT_EQ(next.refusals.size(), 6u);
  EXPECT_EQ(next.refusals[0], (R::Refusal{{Kind::quietStart, Kind::meetingHeavy}, {Violation::tooLong}}));
  EXPECT_EQ(next.refusals[3], (R::Refusal{{Kind::quietStart}, {Violation::entityUnderFloor}}));
}

TEST(TodayNarrationRealizer, AttemptsOrderAndTheSupportAmongAlternatives) {
  const Candidate lead =
      quietCandidate(20 * kRealizeMinute, KeyDuration{WorkKey::stream(1), 15 * kRealizeMinute});
  const Candidate support = meetingsCandidate(3, 40 * kRealizeMinute);
  const Candidate other = daySoFarCandidate({{WorkKey::stream(2), 5 * kRealizeMinute}}, 20 * kRealizeMinute);
  Candidate plain;
  plain.kind = Kind::quietStart;
  plain.evidence = TodayNarration::QuietStartEvidence{20 * kRealizeMinute, std::nullopt};
  plain.magnitude = lead.magnitude;
  plain.recent = lead.recent;

  EXPECT_EQ(R::attempts(TodayNarration::Result::said(lead, support, std::nullopt), {other, support}),
            (std::vector<R::Attempt>{{lead, support}, {lead}, {plain}, {other}}));
  EXPECT_EQ(R::attempts(TodayNarration::Result::said(lead, support, std::nullopt), {other}),
            (std::vector<R::Attempt>{{lead, support}, {lead}, {plain}, {other}, {support}}));
  // A switch count support is never tried alone.
  EXPECT_EQ(R::attempts(TodayNarration::Result::said(lead, switchCandidate(), std::nullopt), {other}),
            (std::vector<R::Attempt>{{lead, switchCandidate()}, {lead}, {plain}, {other}}));
  const Candidate dominant =
      dominantCandidate({WorkKey::stream(1), 60 * kRealizeMinute}, 100 * kRealizeMinute);
  EXPECT_EQ(R::attempts(TodayNarration::Result::said(dominant, std::nullopt, std::nullopt), {}),
            (std::vector<R::Attempt>{{dominant}}));
  EXPECT_TRUE(R::attempts(TodayNarration::Result::fallback(5), {other}).empty());
}

TEST(TodayNarrationRealizer, AReserveEndsTheSearchAtTheEndOfItsGroup) {
  // The lead's group holds only a long text; the next group would fit, but
  // the reserve is returned first.
  const Candidate lead = dominantCandidate({WorkKey::stream(5), 60 * kRealizeMinute}, 100 * kRealizeMinute);
  const Candidate alternative = meetingsCandidate(3, 40 * kRealizeMinute);
  R::Names names;
  names.streams[5] = std::string(160, 'L');
  auto model = realizerModel(TodayNarration::Result::said(lead, std::nullopt, std::nullopt), {alternative});
  model.header.meetingCount = 3;
  const auto result = R::realize(model, names, realizerStyle());
  EXPECT_EQ(result.kinds, std::vector<Kind>{Kind::dominant});
  EXPECT_GT(graphemeCount(result.text.plainText()), 200u);
}

TEST(TodayNarrationRealizer, AHugeNameIsRefusedAsTooLongAndNeverCut) {
  const Candidate lead = dominantCandidate({WorkKey::stream(5), 60 * kRealizeMinute}, 100 * kRealizeMinute);
  R::Names names;
  names.streams[5] = std::string(10'000, 'N');
  const auto result = R::realize(
      realizerModel(TodayNarration::Result::said(lead, std::nullopt, std::nullopt)), names, realizerStyle());
  EXPECT_EQ(result.text.plainText(), "1h 40m observed so far today.");
  const R::Refusal refusal{{Kind::dominant}, {Violation::tooLong}};
  EXPECT_EQ(result.refusals, (std::vector<R::Refusal>{refusal, refusal, refusal}));
}

TEST(TodayNarrationRealizer, EqualInputsGiveEqualText) {
  const Candidate lead = dominantCandidate({WorkKey::stream(5), 60 * kRealizeMinute}, 100 * kRealizeMinute);
  R::Names names;
  names.streams[5] = "Launch";
  auto model = realizerModel(TodayNarration::Result::said(lead, std::nullopt, std::nullopt));
  model.narrationEpoch = 3;
  const auto first = R::realize(model, names, realizerStyle());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(R::realize(model, names, realizerStyle()), first);
}

}  // namespace
}  // namespace orlune
