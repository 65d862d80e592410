#include <gtest/gtest.h>

#include "model/streams/stream_summary.h"
#include "ui/history/day/history_focused_time.h"
#include "ui/history/day/history_stream_sentences.h"

namespace orlune {
namespace {

using Part = HistoryFocusedTimePart;

std::vector<HistoryContribution> contributionsOf(HistoryContribution::Kind kind, int count) {
  std::vector<HistoryContribution> list;
  for (int i = 0; i < count; ++i) list.push_back({kind, "k" + std::to_string(i), "N", 10 - i, i});
  return list;
}

TEST(HistoryFocusedTime, EvidenceKeepsThreeOfEachAndCountsTheRest) {
  const auto apps = contributionsOf(HistoryContribution::Kind::app, 5);
  const auto sites = contributionsOf(HistoryContribution::Kind::browser, 3);
  const auto evidence = HistoryFocusedTimeEvidence::build(3'900'000, sites, apps);
  EXPECT_EQ(evidence.durationLabel, "1h 5m");
  EXPECT_EQ(evidence.apps, std::vector<HistoryContribution>(apps.begin(), apps.begin() + 3));
  EXPECT_EQ(evidence.websites, sites);
  EXPECT_EQ(evidence.extraAppCount, 2);
  EXPECT_EQ(evidence.extraWebsiteCount, 0);
  EXPECT_EQ(HistoryFocusedTimeEvidence::build(-5, {}, {}).durationLabel, "0m");
}

TEST(HistoryFocusedTime, MinutesRoundHalvesAwayFromZero) {
  const std::vector<std::pair<std::int64_t, std::string>> cases = {
      {29'999, "Focused Time: 0m"},       {30'000, "Focused Time: 1m"},  {89'999, "Focused Time: 1m"},
      {90'000, "Focused Time: 2m"},       {-90'000, "Focused Time: 0m"}, {3'600'000, "Focused Time: 1h"},
      {3'630'000, "Focused Time: 1h 1m"},
  };
  for (const auto& [ms, label] : cases) EXPECT_EQ(focusedTimeLabel(ms), label) << ms;
}

TEST(HistoryFocusedTime, TheSentenceFollowsWhichListsHoldEntries) {
  struct Case {
    int apps;
    int extraApps;
    int sites;
    int extraSites;
    std::vector<Part> parts;
  };
  const Part in = Part::words("in");
  const Part and_ = Part::words("and");
  const std::vector<Case> cases = {
      {0, 0, 0, 0, {}},
      {0, 0, 2, 0, {in, Part::websites()}},
      {0, 0, 3, 1, {in, Part::websites(), Part::words("as well as 1 additional website")}},
      {0, 0, 3, 4, {in, Part::websites(), Part::words("as well as 4 additional websites")}},
      {1, 0, 0, 0, {in, Part::apps()}},
      {3, 1, 0, 0, {in, Part::apps(), Part::words("as well as 1 additional app")}},
      {3, 2, 0, 0, {in, Part::apps(), Part::words("as well as 2 additional apps")}},
      {1, 0, 1, 0, {in, Part::apps(), and_, Part::websites()}},
      {3, 1, 1, 0, {in, Part::apps(), and_, Part::websites(), Part::words("as well as 1 additional app")}},
      {3, 5, 1, 0, {in, Part::apps(), and_, Part::websites(), Part::words("as well as 5 additional apps")}},
      {1,
       0,
       3,
       1,
       {in, Part::apps(), and_, Part::websites(), Part::words("as well as 1 additional website")}},
      {1,
       0,
       3,
       2,
       {in, Part::apps(), and_, Part::websites(), Part::words("as well as 2 additional websites")}},
      {3,
       1,
       3,
       1,
       {in, Part::apps(), and_, Part::websites(), Part::words("as well as 1 additional app and 1 website")}},
      {3,
       1,
       3,
       7,
       {in, Part::apps(), and_, Part::websites(), Part::words("as well as 1 additional app and 7 websites")}},
      {3,
       6,
       3,
       1,
       {in, Part::apps(), and_, Part::websites(), Part::words("as well as 6 additional apps and 1 website")}},
      {3,
       6,
       3,
       7,
       {in, Part::apps(), and_, Part::websites(),
        Part::words("as well as 6 additional apps and 7 websites")}},
      // Negative extra counts count as none.
      {1, -4, 1, -1, {in, Part::apps(), and_, Part::websites()}},
  };
  for (const Case& c : cases) {
    HistoryFocusedTimeEvidence evidence;
    evidence.apps = contributionsOf(HistoryContribution::Kind::app, c.apps);
    evidence.websites = contributionsOf(HistoryContribution::Kind::browser, c.sites);
    evidence.extraAppCount = c.extraApps;
    evidence.extraWebsiteCount = c.extraSites;
    EXPECT_EQ(evidence.parts(), c.parts)
        << c.apps << "/" << c.extraApps << "/" << c.sites << "/" << c.extraSites;
  }
}

TEST(HistoryFocusedTime, TranslationsMayPutTheSitesFirst) {
  Localizer german;
  german.addTranslation("history.focusedTime.both", "  %2$@   und\n %1$@ ");
  german.addTranslation("history.focusedTime.apps.extraApps", "%1$@ und %2$lld weitere Apps");
  HistoryFocusedTimeEvidence evidence;
  evidence.apps = contributionsOf(HistoryContribution::Kind::app, 1);
  evidence.websites = contributionsOf(HistoryContribution::Kind::browser, 1);
  EXPECT_EQ(evidence.parts(german), (std::vector<Part>{Part::websites(), Part::words("und"), Part::apps()}));
  evidence.websites.clear();
  evidence.extraAppCount = 3;
  EXPECT_EQ(evidence.parts(german), (std::vector<Part>{Part::apps(), Part::words("und 3 weitere Apps")}));

  // A translation whose placeholders do not fit falls back to English.
  german.addTranslation("history.focusedTime.apps", "%lld kaputt");
  evidence.extraAppCount = 0;
  EXPECT_EQ(evidence.parts(german), (std::vector<Part>{Part::words("in"), Part::apps()}));
}

TEST(HistoryFocusedTime, LeadingWordsSplitOffTheFirstWords) {
  EXPECT_EQ(Part::leadingWords({Part::words("in"), Part::apps()}),
            (Part::Leading{std::string("in"), {Part::apps()}}));
  EXPECT_EQ(Part::leadingWords({Part::websites(), Part::words("und")}),
            (Part::Leading{std::nullopt, {Part::websites(), Part::words("und")}}));
  EXPECT_EQ(Part::leadingWords({}), (Part::Leading{std::nullopt, {}}));
}

TEST(HistoryStreamSentences, ContextFollowsItemsAndObservedDays) {
  StreamSummary stream;
  struct Case {
    std::int64_t items;
    std::int64_t days;
    std::string text;
  };
  const std::vector<Case> cases = {
      {1, 1, "A stream connecting 1 work item on this observed day."},
      {1, 0, "A stream connecting 1 work item on this observed day."},
      {1, 2, "A recurring stream connecting 1 work item across 2 observed days."},
      {0, 1, "A stream connecting 0 work items on this observed day."},
      {4, 1, "A stream connecting 4 work items on this observed day."},
      {4, 9, "A recurring stream connecting 4 work items across 9 observed days."},
  };
  for (const Case& c : cases) {
    stream.itemCount = c.items;
    EXPECT_EQ(streamContextSentence(stream, c.days), c.text);
  }
  stream.summaryOverride = "";
  EXPECT_EQ(streamContextSentence(stream, 9), cases.back().text);
  stream.summaryOverride = "My own words %@ <b>";
  EXPECT_EQ(streamContextSentence(stream, 9), "My own words %@ <b>");
}

TEST(HistoryStreamSentences, ClosingSentenceFollowsTheSegments) {
  EXPECT_EQ(closingSentenceSegments({}, 1),
            (SummarySegments{SummarySegment::plain("This card brings together 1 recorded task.")}));
  const SummarySegment accent{"Orlune", SummaryEmphasis::accent, {}, {}};
  EXPECT_EQ(closingSentenceSegments({accent}, 0),
            (SummarySegments{accent, SummarySegment::plain(" This card brings together 0 recorded tasks.")}));
}

}  // namespace
}  // namespace orlune
