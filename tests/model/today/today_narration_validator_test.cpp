#include "model/today/today_narration_validator.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "database/days/duration_labels.h"
#include "model/today/today_panel_model.h"
#include "today_narration_printing.h"
#include "today_test_day.h"

namespace orlune {
namespace {

using Span = TodayNarrationText::Span;
using Spans = std::vector<Span>;
using TodayNarration::Candidate;
using TodayNarrationValidator::Violation;
using V = Violation;
using WorkKey = DayFacts::WorkKey;
using KeyDuration = DayFacts::KeyDuration;
using today_testing::at;

constexpr std::int64_t kCheckMinute = 60'000;

TodayPanelModel validatorModel(int meetingCount = 0) {
  TodayPanelModel model;
  model.now = at(15);
  model.header.activeMs = 120 * kCheckMinute;
  model.header.meetingCount = meetingCount;
  model.header.longestStretch =
      DayFacts::Stretch{WorkKey::stream(1), at(9), at(10), 60 * kCheckMinute, 50 * kCheckMinute};
  return model;
}

Candidate quietLead(std::int64_t activeMs, KeyDuration top,
                    std::map<WorkKey, TodayNarration::Detail> details = {}) {
  Candidate c;
  c.kind = Candidate::Kind::quietStart;
  c.evidence = TodayNarration::QuietStartEvidence{activeMs, top};
  c.details = std::move(details);
  return c;
}

std::vector<Violation> checkProse(const std::string& prose, int meetingCount = 0) {
  return TodayNarrationValidator::validate({Span::literal(prose)}, 1, {}, validatorModel(meetingCount));
}

TEST(TodayNarrationValidator, ReportsEveryBrokenRuleOnceInDeclarationOrder) {
  const Spans spans{Span::literal("Just wasted — 5 weeks left! 50% "), Span::stream(4, "Design"),
                    Span::literal(" and "), Span::stream(4, "Design"), Span::duration(1, "0s")};
  const auto violations = TodayNarrationValidator::validate(spans, 3, {}, validatorModel());
  EXPECT_EQ(violations, (std::vector<Violation>{V::tooManySentences, V::emDash, V::exclamation, V::percentage,
                                                V::categoryAsSubject, V::entityTwice, V::entityUnderFloor,
                                                V::meetingLeft, V::weekly, V::unmatchedNumber, V::verdict}));
  EXPECT_TRUE(TodayNarrationValidator::validate({Span::literal("A calm sentence.")}, 2, {}, validatorModel())
                  .empty());
}

TEST(TodayNarrationValidator, LengthCountsUserPerceivedCharactersOfTheWholeText) {
  const std::string name(200, 'n');
  const Candidate lead = quietLead(20 * kCheckMinute, {WorkKey::stream(1), 15 * kCheckMinute});
  auto check = [&](std::size_t literal) {
    return TodayNarrationValidator::validate(
        {Span::stream(1, name), Span::literal(std::string(literal, 'a'))}, 1, {lead}, validatorModel());
  };
  EXPECT_TRUE(check(20).empty());
  EXPECT_EQ(check(21), std::vector<Violation>{V::tooLong});
  // A family emoji is one character.
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
  EXPECT_TRUE(
      TodayNarrationValidator::validate({Span::stream(1, name), Span::literal(std::string(19, 'a') + family)},
                                        1, {lead}, validatorModel())
          .empty());
}

TEST(TodayNarrationValidator, ProseRulesReadOnlyTheLiteralText) {
  struct Case {
    std::string prose;
    std::vector<Violation> expected;
    int meetingCount = 0;
  };
  const std::vector<Case> cases = {
      {"So far \u2014 today.", {V::emDash}},
      {"So far \u2013 today - now.", {}},
      {"\u00A1Hola", {V::exclamation}},
      {"Really!", {V::exclamation}},
      {"About 50% of it.", {V::percentage, V::unmatchedNumber}},
      {"About 50\u066A", {V::percentage, V::unmatchedNumber}},
      {"Fifty percent of it.", {V::percentage}},
      {"A percentage of it.", {}},
      {"With time left.", {V::meetingLeft}},
      {"Leave it.", {V::meetingLeft}},
      {"You never came back to it.", {V::meetingLeft}},
      {"You didn't return to it.", {V::meetingLeft}},
      {"You didn\u2019t return to it.", {}},
      {"Leftover work.", {}},
      {"A day with no meetings.", {V::contradictsMeetings}, 2},
      {"A day with no meetings.", {}, 0},
      {"Without a meeting so far.", {V::contradictsMeetings}, 1},
      {"You've been in 3 meetings.", {V::contradictsMeetings, V::unmatchedNumber}, 2},
      {"You've been in 2 meetings.", {}, 2},
      {"You've been in three meetings.", {}, 2},
      {"In 1 meeting.", {V::contradictsMeetings, V::unmatchedNumber}, 0},
      {"This week so far.", {V::weekly}},
      {"A weekly habit.", {V::weekly}},
      {"A weekday.", {}},
      {"12 switches so far.", {V::unmatchedNumber}},
      {"Switches so far.", {V::verdict}},
      {"Constant switches.", {V::verdict}},
      {"It was just fine.", {V::verdict}},
      {"A productive morning.", {V::verdict}},
      {"Nothing has held today.", {V::verdict}},
      {"Rejust.", {}},
      {"Numbers \u0661\u0662 and \u00BD are not read.", {}},
      {"A count of 99999999999999999999.", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(checkProse(c.prose, c.meetingCount), c.expected) << c.prose;
}

TEST(TodayNarrationValidator, NamesNeverCountAsProse) {
  const Candidate lead = quietLead(
      20 * kCheckMinute, {WorkKey::stream(1), 15 * kCheckMinute},
      {{WorkKey::stream(1),
        {15 * kCheckMinute, {}, {{TodayNarration::Tool::app("x", "Left — 50%!"), 10 * kCheckMinute}}}}});
  const Spans spans{Span::literal("On "), Span::stream(1, "Week 12 \u2014 just wasted!"),
                    Span::literal(", in "), Span::tool("Left — 50%!"), Span::literal(".")};
  EXPECT_TRUE(TodayNarrationValidator::validate(spans, 1, {lead}, validatorModel()).empty());
}

TEST(TodayNarrationValidator, EntitiesOnceAndAboveTheirFloor) {
  const Candidate lead = quietLead(20 * kCheckMinute, {WorkKey::stream(1), 15 * kCheckMinute});
  auto check = [&](Spans spans, std::vector<Candidate> candidates) {
    return TodayNarrationValidator::validate(spans, 1, candidates, validatorModel());
  };
  EXPECT_EQ(check({Span::stream(1, "Spec"), Span::literal(" and "), Span::stream(1, "Spec")}, {lead}),
            std::vector<Violation>{V::entityTwice});
  const Candidate two = quietLead(20 * kCheckMinute, {WorkKey::stream(1), 15 * kCheckMinute},
                                  {{WorkKey::stream(1), {15 * kCheckMinute, {{7, 10 * kCheckMinute}}, {}}}});
  EXPECT_EQ(check({Span::stream(1, "Spec"), Span::literal(", mainly "), Span::item(7, "SPEC")}, {two}),
            std::vector<Violation>{V::entityTwice});
  EXPECT_EQ(check({Span::stream(1, "Spec"), Span::literal(", mainly "), Span::item(7, "Draft")}, {two}),
            std::vector<Violation>{});
  for (const std::string name : {"Design", "design", "UNCATEGORIZED", "Web Browsing", "AI Assistant"})
    EXPECT_EQ(check({Span::stream(1, name)}, {lead}), std::vector<Violation>{V::categoryAsSubject}) << name;
  // No share at all (no candidate names the entity).
  EXPECT_EQ(check({Span::stream(2, "Other work")}, {lead}), std::vector<Violation>{V::entityUnderFloor});
  EXPECT_EQ(check({Span::tool("Figma")}, {lead}), std::vector<Violation>{V::entityUnderFloor});

  auto floor = [&](std::int64_t ms, std::int64_t windowMs) {
    return check({Span::stream(1, "Spec")}, {quietLead(windowMs, {WorkKey::stream(1), ms})});
  };
  EXPECT_EQ(floor(299'999, 1'000'000), std::vector<Violation>{V::entityUnderFloor});
  EXPECT_EQ(floor(300'000, 3'000'000), std::vector<Violation>{});
  EXPECT_EQ(floor(300'000, 3'000'001), std::vector<Violation>{V::entityUnderFloor});
}

TEST(TodayNarrationValidator, DetailSharesFollowWorkKeyOrderNotInsertionOrder) {
  // Two details of one candidate list the same tool; the detail of the later
  // work key decides, whatever order the details were added in.
  auto candidateWith = [](std::int64_t streamOneToolMs, std::int64_t streamTwoToolMs, bool reverseInsertion) {
    Candidate c = quietLead(100 * kCheckMinute, {WorkKey::stream(1), 60 * kCheckMinute});
    const TodayNarration::Detail one{
        60 * kCheckMinute, {}, {{TodayNarration::Tool::app("f", "Figma"), streamOneToolMs}}};
    const TodayNarration::Detail two{
        40 * kCheckMinute, {}, {{TodayNarration::Tool::app("f", "Figma"), streamTwoToolMs}}};
    if (reverseInsertion) {
      c.details.emplace(WorkKey::stream(2), two);
      c.details.emplace(WorkKey::stream(1), one);
    } else {
      c.details.emplace(WorkKey::stream(1), one);
      c.details.emplace(WorkKey::stream(2), two);
    }
    return c;
  };
  for (bool reverse : {false, true}) {
    EXPECT_EQ(
        TodayNarrationValidator::validate(
            {Span::tool("Figma")}, 1, {candidateWith(60'000, 20 * kCheckMinute, reverse)}, validatorModel()),
        std::vector<Violation>{});
    EXPECT_EQ(
        TodayNarrationValidator::validate(
            {Span::tool("Figma")}, 1, {candidateWith(20 * kCheckMinute, 60'000, reverse)}, validatorModel()),
        std::vector<Violation>{V::entityUnderFloor});
  }
  // A later candidate's share replaces an earlier one's.
  const Candidate small = quietLead(100 * kCheckMinute, {WorkKey::stream(1), 60'000});
  const Candidate large = quietLead(100 * kCheckMinute, {WorkKey::stream(1), 60 * kCheckMinute});
  EXPECT_EQ(TodayNarrationValidator::validate({Span::stream(1, "Spec")}, 1, {small, large}, validatorModel()),
            std::vector<Violation>{});
  EXPECT_EQ(TodayNarrationValidator::validate({Span::stream(1, "Spec")}, 1, {large, small}, validatorModel()),
            std::vector<Violation>{V::entityUnderFloor});
}

TEST(TodayNarrationValidator, DurationsTimesAndCountsMustBeTheModels) {
  TodayPanelModel model = validatorModel(2);
  model.narration = TodayNarration::Result::said(
      quietLead(20 * kCheckMinute, {WorkKey::stream(1), 15 * kCheckMinute}), std::nullopt, std::nullopt);
  Candidate moves;
  moves.kind = Candidate::Kind::switchCount;
  moves.evidence = TodayNarration::SwitchCountEvidence{std::nullopt, 50 * kCheckMinute, 4, 9, true};
  model.narrationAlternatives = {moves};
  TodayPanelModel::Work work;
  work.rows = {{TodayPanelModel::RowSubject{}, 33 * kCheckMinute}};
  work.everythingElse = TodayPanelModel::EverythingElse{2, 7 * kCheckMinute};
  model.work = work;
  auto check = [&](Spans spans) { return TodayNarrationValidator::validate(spans, 1, {}, model); };
  auto duration = [](std::int64_t ms) { return Span::duration(ms, compactDuration(ms)); };
  for (std::int64_t ms : {120 * kCheckMinute, 60 * kCheckMinute, 33 * kCheckMinute, 7 * kCheckMinute,
                          20 * kCheckMinute, 15 * kCheckMinute})
    EXPECT_EQ(check({duration(ms)}), std::vector<Violation>{}) << ms;
  // The switch count's active time is not a duration the narration may state.
  EXPECT_EQ(check({duration(50 * kCheckMinute)}), std::vector<Violation>{V::unmatchedNumber});
  EXPECT_EQ(check({Span::duration(15 * kCheckMinute, "15 min")}), std::vector<Violation>{V::unmatchedNumber});
  EXPECT_EQ(check({Span::time(at(9), "whatever")}), std::vector<Violation>{});
  EXPECT_EQ(check({Span::time(at(10), "10:00")}), std::vector<Violation>{});
  EXPECT_EQ(check({Span::time(at(11), "11:00")}), std::vector<Violation>{V::unmatchedNumber});
  EXPECT_EQ(check({Span::literal("Between 4 streams, 9 times, 2 meetings.")}), std::vector<Violation>{});
  EXPECT_EQ(check({Span::literal("Between 5 streams.")}), std::vector<Violation>{V::unmatchedNumber});
  // No durations at all in a model without any: every duration span fails.
  TodayPanelModel empty;
  EXPECT_EQ(TodayNarrationValidator::validate({duration(0)}, 1, {}, empty), std::vector<Violation>{});
  EXPECT_EQ(TodayNarrationValidator::validate({duration(1000)}, 1, {}, empty),
            std::vector<Violation>{V::unmatchedNumber});
}

TEST(TodayNarrationValidator, ViolationsEncodeAsTheirCaseNames) {
  for (int i = 0; i < TodayNarrationValidator::kViolationCount; ++i) {
    const auto v = static_cast<Violation>(i);
    const nlohmann::json encoded = v;
    EXPECT_EQ(encoded, std::string(TodayNarrationValidator::rawValue(v)));
    EXPECT_EQ(encoded.get<Violation>(), v);
  }
  EXPECT_EQ(nlohmann::json(V::entityUnderFloor).dump(), "\"entityUnderFloor\"");
  EXPECT_THROW(nlohmann::json("tooShort").get<Violation>(), nlohmann::json::exception);
  EXPECT_THROW(nlohmann::json(3).get<Violation>(), nlohmann::json::exception);
}

}  // namespace
}  // namespace orlune
