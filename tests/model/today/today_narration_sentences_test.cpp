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
using TodayNarration::Candidate;
using TodayNarration::Detail;
using TodayNarration::Tool;
using WorkKey = DayFacts::WorkKey;
using KeyDuration = DayFacts::KeyDuration;
using today_testing::at;

constexpr std::int64_t kSentenceMinute = 60'000;

R::Words sentenceWordsAt(std::int64_t now, int epoch = 0) {
  R::Style style;
  style.day = "2026-12-14";
  return R::words(now, epoch, style);
}

R::Names sentenceNames() {
  R::Names names;
  names.streams = {{1, "Launch plan"}, {2, "Hiring"}, {3, "  "}, {9, "alpha + beta"}};
  names.items = {{10, "Spec draft"}, {11, "Budget"}, {12, "Roadmap"}, {13, "Notes"}};
  names.compositeStreams = {9};
  return names;
}

Candidate sentenceCandidate(Candidate::Kind kind, Candidate::Evidence evidence,
                            std::map<WorkKey, Detail> details = {}) {
  Candidate c;
  c.kind = kind;
  c.evidence = std::move(evidence);
  c.magnitude = 0.5;
  c.details = std::move(details);
  return c;
}

Detail toolsDetail(std::int64_t subjectMs, std::vector<std::pair<std::string, std::int64_t>> tools) {
  Detail d;
  d.subjectMs = subjectMs;
  for (auto& [name, ms] : tools) d.tools.push_back({Tool::app("org." + name, name), ms});
  return d;
}

Detail itemsDetail(std::int64_t subjectMs, std::vector<std::pair<std::int64_t, std::int64_t>> items) {
  Detail d;
  d.subjectMs = subjectMs;
  for (auto [id, ms] : items) d.items.push_back({id, ms});
  return d;
}

std::string said(const std::optional<Spans>& spans) {
  return spans ? TodayNarrationText::plainText(*spans) : std::string("<nothing>");
}

Candidate quietStart(std::int64_t activeMs, std::optional<KeyDuration> top,
                     std::map<WorkKey, Detail> details = {}) {
  return sentenceCandidate(Candidate::Kind::quietStart, TodayNarration::QuietStartEvidence{activeMs, top},
                           std::move(details));
}

Candidate dominant(KeyDuration top, std::int64_t activeMs, std::optional<KeyDuration> second = std::nullopt,
                   std::map<WorkKey, Detail> details = {}) {
  return sentenceCandidate(Candidate::Kind::dominant, TodayNarration::DominantEvidence{top, activeMs, second},
                           std::move(details));
}

TEST(TodayNarrationSentences, QuietStartWithOneNamedStream) {
  const auto c = quietStart(
      20 * kSentenceMinute, KeyDuration{WorkKey::stream(1), 15 * kSentenceMinute},
      {{WorkKey::stream(1), toolsDetail(15 * kSentenceMinute, {{"Figma", 10 * kSentenceMinute}})}});
  const auto morning = R::sentence(c, sentenceNames(), sentenceWordsAt(at(9)), 0);
  ASSERT_TRUE(morning);
  EXPECT_EQ(*morning, (Spans{Span::literal("So far this morning you've mostly been on "),
                             Span::stream(1, "Launch plan"), Span::literal(" for "),
                             Span::duration(15 * kSentenceMinute, "15m"), Span::literal(", in "),
                             Span::tool("Figma"), Span::literal(".")}));
  EXPECT_EQ(said(R::sentence(c, sentenceNames(), sentenceWordsAt(at(14)), 0)),
            "So far today you've mostly been on Launch plan for 15m, in Figma.");
  // Under half of the active time.
  const auto some = quietStart(40 * kSentenceMinute, KeyDuration{WorkKey::stream(1), 15 * kSentenceMinute});
  EXPECT_EQ(said(R::sentence(some, sentenceNames(), sentenceWordsAt(at(14)), 0)),
            "So far today you've spent 15m on Launch plan.");
}

TEST(TodayNarrationSentences, QuietStartWithoutASubject) {
  EXPECT_EQ(said(R::sentence(quietStart(299'999, std::nullopt), sentenceNames(), sentenceWordsAt(at(9)), 0)),
            "Not much recorded yet this morning.");
  EXPECT_EQ(said(R::sentence(quietStart(299'999, std::nullopt), sentenceNames(), sentenceWordsAt(at(13)), 0)),
            "Not much recorded yet today.");
  EXPECT_EQ(said(R::sentence(quietStart(300'000, std::nullopt), sentenceNames(), sentenceWordsAt(at(9)), 0)),
            "5m observed so far today.");
}

TEST(TodayNarrationSentences, UnusableNamesGiveNothing) {
  const auto words = sentenceWordsAt(at(9));
  for (const auto& key : {WorkKey::stream(3), WorkKey::stream(4), WorkKey::item(99),
                          WorkKey::everythingElse(), WorkKey::meeting(), WorkKey::personal()}) {
    EXPECT_FALSE(R::sentence(quietStart(20 * kSentenceMinute, KeyDuration{key, 15 * kSentenceMinute}),
                             sentenceNames(), words, 0));
  }
}

TEST(TodayNarrationSentences, DominantWordingByShareAndPhrasingSeed) {
  const std::int64_t active = 100 * kSentenceMinute;
  auto lead = [&](std::int64_t topMs) { return dominant(KeyDuration{WorkKey::stream(1), topMs}, active); };
  const auto words = sentenceWordsAt(at(15));
  EXPECT_EQ(said(R::sentence(lead(34 * kSentenceMinute), sentenceNames(), words, 0)),
            "So far today you've spent 34m on Launch plan.");

  const int p =
      TodayNarration::phrasingIndex("2026-12-14", 0, TodayNarration::identity(lead(35 * kSentenceMinute)), 2);
  EXPECT_EQ(said(R::sentence(lead(35 * kSentenceMinute), sentenceNames(), words, 0)),
            p == 1 ? "You've spent much of today on Launch plan, 35m so far."
                   : "Much of today has gone to Launch plan, 35m so far.");
  EXPECT_EQ(said(R::sentence(lead(50 * kSentenceMinute), sentenceNames(), words, 0)),
            p == 1 ? "You've spent most of today on Launch plan, 50m so far."
                   : "Most of today has gone to Launch plan, 50m so far.");

  // The same day, epoch and subject always read the same; some epoch reads
  // the other way.
  std::set<std::string> seen;
  for (int epoch = 0; epoch < 12; ++epoch) {
    const auto first =
        said(R::sentence(lead(60 * kSentenceMinute), sentenceNames(), sentenceWordsAt(at(9), epoch), 0));
    EXPECT_EQ(first, said(R::sentence(lead(60 * kSentenceMinute), sentenceNames(),
                                      sentenceWordsAt(at(10), epoch), 0)));
    seen.insert(first);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"You've spent most of this morning on Launch plan, 1h so far.",
                                         "Most of this morning has gone to Launch plan, 1h so far."}));
}

TEST(TodayNarrationSentences, SecondSubjectOnlyInVariantZero) {
  const std::int64_t active = 100 * kSentenceMinute;
  auto lead =
      dominant(KeyDuration{WorkKey::stream(1), 60 * kSentenceMinute}, active,
               KeyDuration{WorkKey::item(10), 25 * kSentenceMinute},
               {{WorkKey::stream(1), toolsDetail(60 * kSentenceMinute, {{"Figma", 30 * kSentenceMinute}})},
                {WorkKey::item(10), toolsDetail(25 * kSentenceMinute, {{"Pages", 20 * kSentenceMinute}})}});
  const int p = TodayNarration::phrasingIndex("2026-12-14", 0, TodayNarration::identity(lead), 2);
  const std::string opening = p == 1 ? "You've spent most of today on " : "Most of today has gone to ";
  const auto words = sentenceWordsAt(at(15));
  EXPECT_EQ(said(R::sentence(lead, sentenceNames(), words, 0)),
            opening + "Launch plan, 1h so far, in Figma, plus 25m on Spec draft in Pages.");
  EXPECT_EQ(said(R::sentence(lead, sentenceNames(), words, 1)),
            opening + "Launch plan, 1h so far, in Figma.");
  EXPECT_EQ(said(R::sentence(lead, sentenceNames(), words, 2)), opening + "Launch plan, 1h so far.");
  // A second subject that cannot be named loses the whole sentence in variant 0 only.
  auto unnamedSecond = lead;
  std::get<TodayNarration::DominantEvidence>(unnamedSecond.evidence).second =
      KeyDuration{WorkKey::item(99), 25 * kSentenceMinute};
  EXPECT_FALSE(R::sentence(unnamedSecond, sentenceNames(), words, 0));
  EXPECT_TRUE(R::sentence(unnamedSecond, sentenceNames(), words, 1));
}

TEST(TodayNarrationSentences, ApplicationsAreNamedOncePerSentence) {
  const std::int64_t active = 100 * kSentenceMinute;
  // The item's application is said with the item; the detail clause drops it
  // and, with nothing left, is left out.
  auto lead =
      quietStart(active, KeyDuration{WorkKey::item(10), 60 * kSentenceMinute},
                 {{WorkKey::item(10), toolsDetail(60 * kSentenceMinute, {{"Pages", 40 * kSentenceMinute}})}});
  EXPECT_EQ(said(R::sentence(lead, sentenceNames(), sentenceWordsAt(at(15)), 0)),
            "So far today you've mostly been on Spec draft in Pages for 1h.");
  EXPECT_EQ(said(R::sentence(lead, sentenceNames(), sentenceWordsAt(at(15)), 2)),
            "So far today you've mostly been on Spec draft for 1h.");
  // A second subject in the same application is shown without its "in" clause.
  auto pair =
      dominant(KeyDuration{WorkKey::item(10), 60 * kSentenceMinute}, active,
               KeyDuration{WorkKey::item(11), 25 * kSentenceMinute},
               {{WorkKey::item(10), toolsDetail(60 * kSentenceMinute, {{"Pages", 40 * kSentenceMinute}})},
                {WorkKey::item(11), toolsDetail(25 * kSentenceMinute, {{"pages", 20 * kSentenceMinute}})}});
  const auto text = said(R::sentence(pair, sentenceNames(), sentenceWordsAt(at(15)), 0));
  EXPECT_TRUE(text.ends_with("Spec draft in Pages, 1h so far, plus 25m on Budget.")) << text;
  // The detail clause keeps the tools not yet named.
  auto stream = quietStart(
      active, KeyDuration{WorkKey::stream(1), 60 * kSentenceMinute},
      {{WorkKey::stream(1), toolsDetail(60 * kSentenceMinute, {{"Figma", 30 * kSentenceMinute},
                                                               {"Slack", 10 * kSentenceMinute}})}});
  EXPECT_EQ(said(R::sentence(stream, sentenceNames(), sentenceWordsAt(at(15)), 1)),
            "So far today you've mostly been on Launch plan for 1h, in Figma and Slack.");
  auto items = quietStart(
      active, KeyDuration{WorkKey::stream(1), 60 * kSentenceMinute},
      {{WorkKey::stream(1),
        itemsDetail(60 * kSentenceMinute, {{10, 30 * kSentenceMinute}, {11, 20 * kSentenceMinute}})}});
  EXPECT_EQ(said(R::sentence(items, sentenceNames(), sentenceWordsAt(at(15)), 0)),
            "So far today you've mostly been on Launch plan for 1h, mainly Spec draft and Budget.");
  // An item without a title drops the items clause.
  auto untitled = quietStart(
      active, KeyDuration{WorkKey::stream(1), 60 * kSentenceMinute},
      {{WorkKey::stream(1),
        itemsDetail(60 * kSentenceMinute, {{10, 30 * kSentenceMinute}, {99, 20 * kSentenceMinute}})}});
  EXPECT_EQ(said(R::sentence(untitled, sentenceNames(), sentenceWordsAt(at(15)), 0)),
            "So far today you've mostly been on Launch plan for 1h.");
}

TEST(TodayNarrationSentences, CompositeStreamsAreSaidByTheirMainItemOrTool) {
  const std::int64_t active = 100 * kSentenceMinute;
  const KeyDuration top{WorkKey::stream(9), 60 * kSentenceMinute};
  auto byItem = quietStart(
      active, top, {{WorkKey::stream(9), itemsDetail(60 * kSentenceMinute, {{12, 30 * kSentenceMinute}})}});
  const auto spans = R::sentence(byItem, sentenceNames(), sentenceWordsAt(at(15)), 0);
  EXPECT_EQ(said(spans), "So far today you've spent 30m on Roadmap.");
  EXPECT_EQ((*spans)[3], Span::item(12, "Roadmap"));
  auto byTool = quietStart(
      active, top,
      {{WorkKey::stream(9), toolsDetail(60 * kSentenceMinute, {{"Xcode", 50 * kSentenceMinute}})}});
  EXPECT_EQ(said(R::sentence(byTool, sentenceNames(), sentenceWordsAt(at(15)), 0)),
            "So far today you've mostly been on Xcode for 50m.");
  // Too little of the window, or no detail: nothing.
  auto small = quietStart(
      active, top, {{WorkKey::stream(9), itemsDetail(60 * kSentenceMinute, {{12, 9 * kSentenceMinute}})}});
  EXPECT_FALSE(R::sentence(small, sentenceNames(), sentenceWordsAt(at(15)), 0));
  auto tiny = quietStart(20 * kSentenceMinute, top,
                         {{WorkKey::stream(9), itemsDetail(60 * kSentenceMinute, {{12, 299'999}})}});
  EXPECT_FALSE(R::sentence(tiny, sentenceNames(), sentenceWordsAt(at(15)), 0));
  EXPECT_FALSE(R::sentence(quietStart(active, top), sentenceNames(), sentenceWordsAt(at(15)), 0));
}

Candidate sinceCandidate(DayFacts::Boundary boundary, std::vector<KeyDuration> subjects,
                         std::vector<TodayNarration::ToolDuration> tools = {}) {
  return sentenceCandidate(Candidate::Kind::sinceBoundary,
                           TodayNarration::SinceBoundaryEvidence{boundary, 60 * kSentenceMinute,
                                                                 std::move(subjects), std::move(tools)});
}

TEST(TodayNarrationSentences, SinceBoundaryPhrases) {
  using Kind = DayFacts::Boundary::Kind;
  const std::vector<KeyDuration> one{{WorkKey::stream(1), 40 * kSentenceMinute}};
  const auto words = sentenceWordsAt(at(16));
  auto text = [&](DayFacts::Boundary b) {
    return said(R::sentence(sinceCandidate(b, one), sentenceNames(), words, 0));
  };
  EXPECT_EQ(text({Kind::idleGap, at(12, 10), at(12, 40)}),
            "Since lunch you've mostly been on Launch plan for 40m.");
  EXPECT_EQ(text({Kind::idleGap, at(13, 59), at(14, 29)}),
            "Since lunch you've mostly been on Launch plan for 40m.");
  const std::string two = R::timeText(at(14, 30), words.style);
  EXPECT_EQ(text({Kind::idleGap, at(14), at(14, 30)}),
            "Since " + two + " you've mostly been on Launch plan for 40m.");
  const std::int64_t shortEnd = at(12, 10) + 1'799'999;
  EXPECT_EQ(text({Kind::idleGap, at(12, 10), shortEnd}),
            "Since " + R::timeText(shortEnd, words.style) + " you've mostly been on Launch plan for 40m.");
  EXPECT_EQ(text({Kind::idleGap, at(10, 59), at(11, 40)}),
            "Since " + R::timeText(at(11, 40), words.style) + " you've mostly been on Launch plan for 40m.");
  EXPECT_EQ(text({Kind::meetingEnd, at(15), at(15)}),
            "Since the meeting you've mostly been on Launch plan for 40m.");
  EXPECT_EQ(text({Kind::meetingStart, at(15), at(15)}),
            "Since " + R::timeText(at(15), words.style) + " you've mostly been on Launch plan for 40m.");

  // Lists of subjects and of tools.
  const DayFacts::Boundary meeting{Kind::meetingEnd, at(15), at(15)};
  EXPECT_EQ(said(R::sentence(sinceCandidate(meeting, {{WorkKey::stream(1), 30 * kSentenceMinute},
                                                      {WorkKey::item(10), 20 * kSentenceMinute},
                                                      {WorkKey::stream(2), 10 * kSentenceMinute}}),
                             sentenceNames(), words, 0)),
            "Since the meeting you've spent 30m on Launch plan, 20m on Spec draft and 10m on Hiring.");
  EXPECT_FALSE(R::sentence(sinceCandidate(meeting, {{WorkKey::stream(1), 30 * kSentenceMinute},
                                                    {WorkKey::item(10), 20 * kSentenceMinute},
                                                    {WorkKey::stream(2), 10 * kSentenceMinute},
                                                    {WorkKey::item(11), 5 * kSentenceMinute}}),
                           sentenceNames(), words, 0));
  EXPECT_FALSE(R::sentence(sinceCandidate(meeting, {{WorkKey::stream(1), 30 * kSentenceMinute},
                                                    {WorkKey::stream(3), 20 * kSentenceMinute}}),
                           sentenceNames(), words, 0));
  EXPECT_EQ(said(R::sentence(sinceCandidate({Kind::idleGap, at(12), at(12, 45)}, {},
                                            {{Tool::site("github.com"), 20 * kSentenceMinute},
                                             {Tool::app("org.slack", "Slack"), 10 * kSentenceMinute}}),
                             sentenceNames(), words, 0)),
            "Since lunch you've spent 20m in github.com and 10m in Slack.");
  EXPECT_FALSE(R::sentence(sinceCandidate(meeting, {}, {}), sentenceNames(), words, 0));
}

TEST(TodayNarrationSentences, FocusBlockSaidAsMorningFromNoon) {
  DayFacts::Stretch stretch{WorkKey::stream(1), at(9, 10), at(10, 40), 90 * kSentenceMinute,
                            80 * kSentenceMinute};
  const auto c = sentenceCandidate(Candidate::Kind::focusBlock, TodayNarration::FocusBlockEvidence{stretch});
  const auto afternoon = R::sentence(c, sentenceNames(), sentenceWordsAt(at(15)), 0);
  EXPECT_EQ(said(afternoon), "Your longest stretch was 1h 30m on Launch plan this morning.");
  EXPECT_EQ((*afternoon)[1], Span::duration(5'400'000, "1h 30m"));
  EXPECT_EQ(said(R::sentence(c, sentenceNames(), sentenceWordsAt(at(11)), 0)),
            "Your longest stretch so far was 1h 30m on Launch plan.");
  // On a composite stream: what it went to.
  stretch.key = WorkKey::stream(9);
  auto work = sentenceCandidate(
      Candidate::Kind::focusBlock, TodayNarration::FocusBlockEvidence{stretch},
      {{WorkKey::stream(9),
        itemsDetail(80 * kSentenceMinute, {{10, 50 * kSentenceMinute}, {13, 20 * kSentenceMinute}})}});
  EXPECT_EQ(said(R::sentence(work, sentenceNames(), sentenceWordsAt(at(15)), 0)),
            "Your longest stretch was 1h 30m this morning, mainly on Spec draft and Notes.");
  work.details = {{WorkKey::stream(9), toolsDetail(80 * kSentenceMinute, {{"Figma", 50 * kSentenceMinute}})}};
  EXPECT_EQ(said(R::sentence(work, sentenceNames(), sentenceWordsAt(at(11)), 2)),
            "Your longest stretch so far was 1h 30m, mainly in Figma.");
  work.details.clear();
  EXPECT_FALSE(R::sentence(work, sentenceNames(), sentenceWordsAt(at(11)), 0));
}

TEST(TodayNarrationSentences, MeetingsListsAndMoves) {
  const auto meetings = sentenceCandidate(Candidate::Kind::meetingHeavy,
                                          TodayNarration::MeetingHeavyEvidence{3, 95 * kSentenceMinute});
  EXPECT_EQ(said(R::sentence(meetings, sentenceNames(), sentenceWordsAt(at(11)), 0)),
            "You've been in 3 meetings this morning, 1h 35m in all.");
  EXPECT_EQ(said(R::sentence(meetings, sentenceNames(), sentenceWordsAt(at(13)), 0)),
            "You've been in 3 meetings today, 1h 35m in all.");

  const auto day = sentenceCandidate(
      Candidate::Kind::daySoFar,
      TodayNarration::DaySoFarEvidence{
          90 * kSentenceMinute,
          {{WorkKey::stream(1), 40 * kSentenceMinute}, {WorkKey::stream(2), 30 * kSentenceMinute}},
          {}});
  EXPECT_EQ(said(R::sentence(day, sentenceNames(), sentenceWordsAt(at(11)), 0)),
            "So far this morning you've spent 40m on Launch plan and 30m on Hiring.");
  const auto daySingle = sentenceCandidate(
      Candidate::Kind::daySoFar, TodayNarration::DaySoFarEvidence{
                                     90 * kSentenceMinute, {{WorkKey::stream(1), 40 * kSentenceMinute}}, {}});
  EXPECT_EQ(said(R::sentence(daySingle, sentenceNames(), sentenceWordsAt(at(13)), 0)),
            "So far today you've spent 40m on Launch plan.");

  auto moves =
      sentenceCandidate(Candidate::Kind::switchCount,
                        TodayNarration::SwitchCountEvidence{std::nullopt, 90 * kSentenceMinute, 4, 9, true});
  EXPECT_EQ(said(R::sentence(moves, sentenceNames(), sentenceWordsAt(at(13)), 0)),
            "So far today you've moved between 4 streams, 9 times in all.");
  EXPECT_EQ(said(R::sentence(moves, sentenceNames(), sentenceWordsAt(at(10)), 0)),
            "This morning you've moved between 4 streams, 9 times in all.");
  std::get<TodayNarration::SwitchCountEvidence>(moves.evidence).allStreams = false;
  std::get<TodayNarration::SwitchCountEvidence>(moves.evidence).boundary =
      DayFacts::Boundary{DayFacts::Boundary::Kind::idleGap, at(9), at(9, 20)};
  const auto words = sentenceWordsAt(at(13));
  EXPECT_EQ(said(R::sentence(moves, sentenceNames(), words, 0)),
            "Since " + R::timeText(at(9, 20), words.style) +
                " you've moved between 4 different things, 9 times in all.");

  EXPECT_FALSE(
      R::sentence(sentenceCandidate(Candidate::Kind::splitAround, TodayNarration::SplitAroundEvidence{}),
                  sentenceNames(), words, 0));
}

TEST(TodayNarrationSentences, SplitAroundJointSentence) {
  const auto lead = dominant(KeyDuration{WorkKey::stream(1), 45 * kSentenceMinute}, 100 * kSentenceMinute,
                             KeyDuration{WorkKey::stream(2), 25 * kSentenceMinute});
  TodayNarration::SplitAroundEvidence split;
  split.subject = WorkKey::stream(1);
  split.meeting = {at(10), at(10, 30), std::string("Sync"), {}, WorkClass::work};
  const auto support = sentenceCandidate(Candidate::Kind::splitAround, split);
  const auto words = sentenceWordsAt(at(11));
  const auto spans = R::splitAroundSentence(lead, support, sentenceNames(), words);
  EXPECT_EQ(said(spans), "Much of this morning has gone to Launch plan, 45m so far, either side of the " +
                             R::timeText(at(10), words.style) + " meeting.");
  EXPECT_EQ(spans->at(5), Span::time(at(10), R::timeText(at(10), words.style)));
  auto most = lead;
  std::get<TodayNarration::DominantEvidence>(most.evidence).top.ms = 50 * kSentenceMinute;
  EXPECT_TRUE(said(R::splitAroundSentence(most, support, sentenceNames(), sentenceWordsAt(at(14))))
                  .starts_with("Most of today has gone to Launch plan, 50m so far"));
  EXPECT_FALSE(R::splitAroundSentence(support, lead, sentenceNames(), words));
  auto composite = lead;
  std::get<TodayNarration::DominantEvidence>(composite.evidence).top.key = WorkKey::stream(9);
  EXPECT_FALSE(R::splitAroundSentence(composite, support, sentenceNames(), words));
}

TEST(TodayNarrationSentences, ListsOfOneToThree) {
  const Localizer english;
  EXPECT_FALSE(R::list({}, english));
  EXPECT_EQ(R::list({{Span::tool("A")}}, english), (Spans{Span::tool("A")}));
  EXPECT_EQ(R::list({{Span::tool("A")}, {Span::tool("B")}, {Span::tool("C")}}, english),
            (Spans{Span::tool("A"), Span::literal(", "), Span::tool("B"), Span::literal(" and "),
                   Span::tool("C")}));
  EXPECT_FALSE(
      R::list({{Span::tool("A")}, {Span::tool("B")}, {Span::tool("C")}, {Span::tool("D")}}, english));
}

}  // namespace
}  // namespace orlune
