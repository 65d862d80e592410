#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/today/today_narration_realizer.h"
#include "today_narration_printing.h"
#include "today_test_day.h"

namespace orlune {
namespace {

using Span = TodayNarrationText::Span;
using Spans = std::vector<Span>;
namespace R = TodayNarrationRealizer;
using today_testing::at;

const std::string kOpen = "\xEE\x80\x80";
const std::string kClose = "\xEE\x80\x81";

std::string marker(const std::string& inside) { return kOpen + inside + kClose; }

TEST(TodayNarrationFill, SlotsMayMoveAndRepeat) {
  const Spans item{Span::item(7, "Spec draft")};
  const Spans duration{Span::duration(900'000, "15m")};
  EXPECT_EQ(R::fill(R::slotMarker(1) + " on " + R::slotMarker(0), {item, duration}),
            (Spans{duration[0], Span::literal(" on "), item[0]}));
  EXPECT_EQ(R::fill("a" + R::slotMarker(0) + "b" + R::slotMarker(0), {item, duration}),
            (Spans{Span::literal("a"), item[0], Span::literal("b"), item[0]}));
  // An empty value adds nothing, and the literal pieces around it merge.
  EXPECT_EQ(R::fill("x" + R::slotMarker(0) + "y", {{}}), (Spans{Span::literal("xy")}));
  // Text spans of a value merge with the literal text; other spans never do.
  EXPECT_EQ(
      R::fill("So " + R::slotMarker(0) + ".", {{Span::literal("far"), Span::tool("a"), Span::tool("b")}}),
      (Spans{Span::literal("So far"), Span::tool("a"), Span::tool("b"), Span::literal(".")}));
  EXPECT_EQ(R::fill("", {}), Spans{});
  EXPECT_EQ(R::fill("plain", {}), (Spans{Span::literal("plain")}));
}

TEST(TodayNarrationFill, FromAMalformedMarkerOnTheRestIsLiteral) {
  const Spans a{Span::tool("A")};
  const Spans b{Span::tool("B")};
  const Spans c{Span::tool("C")};
  struct Case {
    std::string name;
    std::string localized;
    Spans expected;
  };
  const std::string good = R::slotMarker(0);
  const std::vector<Case> cases = {
      {"slot beyond the values",
       "x" + good + " then " + marker("5") + " rest" + R::slotMarker(1),
       {Span::literal("x"), a[0], Span::literal(" then " + marker("5") + " rest" + R::slotMarker(1))}},
      {"empty slot", "p " + marker("") + " q", {Span::literal("p " + marker("") + " q")}},
      {"not a number", "p " + marker("x1") + " " + good, {Span::literal("p " + marker("x1") + " " + good)}},
      {"negative", good + marker("-1"), {a[0], Span::literal(marker("-1"))}},
      {"sign and digits", marker("+2") + "!", {c[0], Span::literal("!")}},
      {"no closing marker",
       "p " + good + " q " + kOpen + "1 r",
       {Span::literal("p "), a[0], Span::literal(" q " + kOpen + "1 r")}},
      {"closing marker alone", "p " + kClose + " " + good, {Span::literal("p " + kClose + " "), a[0]}},
      {"digits beyond 64 bits",
       marker("99999999999999999999"),
       {Span::literal(marker("99999999999999999999"))}},
      {"space inside", marker(" 1"), {Span::literal(marker(" 1"))}},
  };
  for (const auto& testCase : cases)
    EXPECT_EQ(R::fill(testCase.localized, {a, b, c}), testCase.expected) << testCase.name;
}

TEST(TodayNarrationFill, ANameHoldingAMarkerStaysLiteral) {
  // Data arrives as spans and is never read as a template, however it looks.
  const std::string trick = "Plan " + R::slotMarker(1) + " and " + R::slotMarker(0);
  const Spans stream{Span::stream(3, trick)};
  const Spans duration{Span::duration(60'000, "1m")};
  EXPECT_EQ(R::fill(R::slotMarker(0) + " for " + R::slotMarker(1), {stream, duration}),
            (Spans{stream[0], Span::literal(" for "), duration[0]}));

  // The same through a whole sentence: the name is shown as recorded.
  R::Names names;
  names.streams[3] = trick;
  TodayNarration::Candidate lead;
  lead.kind = TodayNarration::Candidate::Kind::quietStart;
  lead.evidence = TodayNarration::QuietStartEvidence{
      1'200'000, DayFacts::KeyDuration{DayFacts::WorkKey::stream(3), 900'000}};
  R::Style style;
  style.day = "2026-12-14";
  const auto spans = R::sentence(lead, names, R::words(at(9), 0, style), 0);
  ASSERT_TRUE(spans);
  EXPECT_EQ(TodayNarrationText::plainText(*spans),
            "So far this morning you've mostly been on " + trick + " for 15m.");
  EXPECT_EQ((*spans)[1], Span::stream(3, trick));
}

TEST(TodayNarrationText, PlainTextJoinsShownTexts) {
  const TodayNarrationText text{{Span::literal("On "), Span::stream(1, "Spec"), Span::literal(", "),
                                 Span::duration(60'000, "1m"), Span::literal(" at "),
                                 Span::time(0, "9:00\u202fAM")}};
  EXPECT_EQ(text.plainText(), "On Spec, 1m at 9:00\u202fAM");
  EXPECT_EQ(TodayNarrationText{}.plainText(), "");
}

TEST(TodayNarrationText, HoursAndMorningFollowTheStyleZone) {
  R::Style berlin;
  berlin.timeZone = *Calendar::inZone("Europe/Berlin");  // UTC+1 in December
  EXPECT_EQ(R::hour(at(10, 59), berlin), 11);
  EXPECT_TRUE(R::words(at(10, 59), 0, berlin).morning);
  EXPECT_FALSE(R::words(at(11), 0, berlin).morning);  // 12:00 in Berlin
  R::Style utc;
  EXPECT_TRUE(R::words(at(11, 59), 0, utc).morning);
  EXPECT_FALSE(R::words(at(12), 0, utc).morning);
  EXPECT_EQ(R::hour(at(23, 59), utc), 23);
  EXPECT_EQ(R::hour(at(0), utc), 0);
}

TEST(TodayNarrationText, ClockTimesUseTheLocaleShortStyle) {
  R::Style style;
  style.locale = "en_US";
  const std::string us = R::timeText(at(14, 5), style);
  EXPECT_TRUE(us == "2:05\u202fPM" || us == "2:05 PM") << us;
  style.locale = "de_DE";
  EXPECT_EQ(R::timeText(at(14, 5), style), "14:05");
  style.timeZone = *Calendar::inZone("America/New_York");
  EXPECT_EQ(R::timeText(at(14, 5), style), "09:05");
  const auto span = R::timeSpan(at(14, 5), style);
  EXPECT_EQ(span.kind, Span::Case::time);
  EXPECT_EQ(span.value, at(14, 5));
}

TEST(TodayNarrationText, ItemTitlesAreTheLongestRecordedPerThing) {
  today_testing::TestDay day(at(12));
  day.item(5, at(9), at(9, 10), "Spec draft");
  day.item(5, at(9, 10), at(9, 20), "Spec");  // equal totals: "Spec" sorts first
  day.item(6, at(10), at(10, 5), "Notes");
  day.item(6, at(10, 5), at(10, 30), "Notes v2");
  day.item(7, at(11), at(11, 10));  // no title
  const auto names = R::names(day.snapshot, {{1, "Stream"}}, {1});
  EXPECT_EQ(names.items, (std::map<std::int64_t, std::string>{{5, "Spec"}, {6, "Notes v2"}}));
  EXPECT_EQ(names.streams.at(1), "Stream");
  EXPECT_TRUE(names.compositeStreams.contains(1));
}

TEST(TodayNarrationText, StreamNamesMarkUnnamedCompositeStreams) {
  StreamSummary user;
  user.id = 1;
  user.name = "Launch";
  user.namedByUser = true;
  user.nameRung = StreamNameRung::composite;
  StreamSummary composite = user;
  composite.id = 2;
  composite.name = "a + b";
  composite.namedByUser = false;
  StreamSummary token = composite;
  token.id = 3;
  token.nameRung = StreamNameRung::token;
  const auto [streams, compositeStreams] = R::streamNames({user, composite, token});
  EXPECT_EQ(streams.size(), 3u);
  EXPECT_EQ(compositeStreams, (std::set<std::int64_t>{2}));
}

}  // namespace
}  // namespace orlune
