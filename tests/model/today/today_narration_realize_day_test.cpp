#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/today/today_narration_realizer.h"
#include "model/today/today_panel_model.h"
#include "today_narration_printing.h"
#include "today_test_day.h"

namespace orlune {
namespace {

namespace R = TodayNarrationRealizer;
using today_testing::at;
using today_testing::TestDay;

constexpr std::int64_t kDayMinute = 60'000;

// A day of streams, items and apps in runs of a few minutes, with a meeting
// and a lunch break, drawn from the generator.
TestDay drawnDay(std::mt19937& random) {
  const int endHour = 9 + static_cast<int>(random() % 9);
  TestDay day(at(endHour, 30));
  std::int64_t t = at(8, 30);
  bool lunch = false;
  bool meeting = false;
  while (t < at(endHour, 20)) {
    const std::int64_t length = (3 + static_cast<std::int64_t>(random() % 25)) * kDayMinute;
    const std::int64_t end = std::min(t + length, at(endHour, 20));
    switch (random() % 6) {
      case 0:
      case 1:
      case 2: {
        const auto id = 1 + static_cast<std::int64_t>(random() % 4);
        day.stream(id, t, end, "Doc " + std::to_string(id));
        break;
      }
      case 3:
        day.item(50 + static_cast<std::int64_t>(random() % 3), t, end,
                 "Item " + std::to_string(random() % 3));
        break;
      case 4:
        day.app(random() % 2 ? "Slack" : "Mail", t, end);
        break;
      default:
        if (!meeting) {
          day.meeting(t, end);
          meeting = true;
        }
        break;
    }
    t = end;
    if (!lunch && t >= at(12)) {
      day.idle(t, t + 40 * kDayMinute);
      t += 40 * kDayMinute;
      lunch = true;
    }
  }
  return day;
}

std::string drawnName(std::mt19937& random) {
  static const std::vector<std::string> kPieces = {"Launch",
                                                   "Design",
                                                   "\u2014",
                                                   "50%",
                                                   "\xEE\x80\x80"
                                                   "0"
                                                   "\xEE\x80\x81",
                                                   "  ",
                                                   "week",
                                                   "\U0001F468\u200D\U0001F469",
                                                   "left",
                                                   "Q3 plan",
                                                   "Hiring",
                                                   "\xEE\x80\x80",
                                                   "!",
                                                   "Spec",
                                                   "12"};
  std::string name;
  const int pieces = static_cast<int>(random() % 4);
  for (int i = 0; i < pieces; ++i) name += kPieces[random() % kPieces.size()] + " ";
  if (random() % 10 == 0) name += std::string(150, 'x');
  return name;
}

TEST(TodayNarrationRealizeDay, AnyDayAndAnyNamesGiveTextTheValidatorAccepts) {
  std::mt19937 random(20261214);
  R::Style style;
  style.day = "2026-12-14";
  int spoken = 0;
  int refused = 0;
  for (int round = 0; round < 150; ++round) {
    const TestDay day = drawnDay(random);
    const auto model =
        TodayPanelModel::build(day.snapshot, Calendar::utc(), TodayRestOfDay::clear(), std::nullopt);
    std::map<std::int64_t, std::string> streams;
    for (std::int64_t id = 1; id <= 4; ++id) streams[id] = drawnName(random);
    std::set<std::int64_t> composite;
    if (random() % 3 == 0) composite.insert(1 + static_cast<std::int64_t>(random() % 4));
    R::Names names = R::names(day.snapshot, streams, composite);
    for (auto& [id, title] : names.items)
      if (random() % 2) title = drawnName(random);

    const auto result = R::realize(model, names, style);
    ASSERT_FALSE(result.text.spans.empty()) << round;
    if (!result.kinds.empty()) ++spoken;
    if (!result.refusals.empty()) ++refused;
    if (!result.kinds.empty()) {
      const int sentences = static_cast<int>(
          result.kinds.size() == 2 && result.kinds[1] != TodayNarration::Candidate::Kind::splitAround ? 2
                                                                                                      : 1);
      const auto attempt = R::attempts(model.narration, model.narrationAlternatives);
      const auto shown = std::find_if(attempt.begin(), attempt.end(), [&](const R::Attempt& a) {
        if (a.size() != result.kinds.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
          if (a[i].kind != result.kinds[i]) return false;
        return true;
      });
      ASSERT_NE(shown, attempt.end());
      EXPECT_TRUE(TodayNarrationValidator::validate(result.text.spans, sentences, *shown, model).empty())
          << round << ": " << result.text.plainText();
    }
    for (const auto& refusal : result.refusals) {
      if (refusal.violations.size() == 1 &&
          refusal.violations[0] == TodayNarrationValidator::Violation::unnamed)
        continue;
      EXPECT_TRUE(std::find(refusal.violations.begin(), refusal.violations.end(),
                            TodayNarrationValidator::Violation::unnamed) == refusal.violations.end());
    }
    EXPECT_EQ(R::realize(model, names, style), result) << round;
  }
  // The drawn days exercise both roads: texts shown and phrasings refused.
  EXPECT_GT(spoken, 30);
  EXPECT_GT(refused, 30);
}

TEST(TodayNarrationRealizeDay, AMorningOnOneStreamReadsAsAQuietStart) {
  TestDay day(at(9, 20));
  day.stream(1, at(9), at(9, 15), "Spec draft");
  day.app("Slack", at(9, 15), at(9, 20));
  const auto model =
      TodayPanelModel::build(day.snapshot, Calendar::utc(), TodayRestOfDay::clear(), std::nullopt);
  R::Style style;
  style.day = day.snapshot.day;
  const auto result = R::realize(model, R::names(day.snapshot, {{1, "Launch plan"}}, {}), style);
  EXPECT_EQ(result.text.plainText(),
            "So far this morning you've mostly been on Launch plan for 15m, mainly Spec draft.");
  EXPECT_TRUE(result.refusals.empty());
}

// Three meetings in which nothing was recorded (away from the computer): the
// meetings sentence would say "0s in all", so the morning's work leads.
TEST(TodayNarrationRealizeDay, MeetingsWithNothingRecordedInsideDoNotLead) {
  TestDay day(at(11, 40));
  day.stream(1, at(9), at(10), "Spec draft");
  for (int i = 0; i < 3; ++i) day.meeting(at(10, i * 30), at(10, i * 30 + 25));
  const auto model =
      TodayPanelModel::build(day.snapshot, Calendar::utc(), TodayRestOfDay::clear(), std::nullopt);
  R::Style style;
  style.day = day.snapshot.day;
  const auto result = R::realize(model, R::names(day.snapshot, {{1, "Launch plan"}}, {}), style);
  EXPECT_EQ(result.text.plainText().find("meetings"), std::string::npos) << result.text.plainText();
  EXPECT_NE(result.text.plainText().find("Launch plan"), std::string::npos) << result.text.plainText();
}

}  // namespace
}  // namespace orlune
