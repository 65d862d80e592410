#include "ui/work/work_roster_search.h"

#include <gtest/gtest.h>

#include "ui/work/work_roster_fixtures.h"
#include "ui/work/work_roster_search_index.h"
#include "ui/work/work_roster_year_snapshot.h"

namespace orlune {
namespace {

using namespace work_testing;

std::vector<std::string> names(const std::vector<StreamSummary>& streams) {
  std::vector<std::string> out;
  for (const auto& s : streams) out.push_back(s.name);
  return out;
}

TEST(WorkRosterSearchTest, TokensFoldCaseAndAccentsAndSplitOnUnicodeWhiteSpace) {
  EXPECT_EQ(WorkRosterSearchResults::tokens("  DÉJÀ\u00a0Vu\u2003 "),
            (std::vector<std::string>{"deja", "vu"}));
  EXPECT_TRUE(WorkRosterSearchResults::tokens("   \t\n\u3000").empty());
  EXPECT_TRUE(WorkRosterSearchResults::tokens("").empty());
}

TEST(WorkRosterSearchTest, APastedQueryIsCutAtAWholeCharacter) {
  std::string pasted(WorkRosterSearchResults::kMaxQueryBytes - 1, 'a');
  pasted += "é";  // two bytes across the limit
  pasted += std::string(10000, 'b');
  const auto tokens = WorkRosterSearchResults::tokens(pasted);
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0], std::string(WorkRosterSearchResults::kMaxQueryBytes - 1, 'a'));
}

TEST(WorkRosterSearchTest, DirectMatchesOnNameOrSummaryComeBeforeActivity) {
  RosterTables tables;
  const std::vector<StreamSummary> streams = {
      stream(1, "Déjà vu"),
      stream(2, "Review of the API"),
      stream(3, "Budget", "active", "quarterly api review"),
      stream(4, "Split", "active"),
      stream(5, "Hidden", "dormant"),
      stream(6, "data"),
  };
  tables.activity[4] = {item(40, "api notes", 1000), item(41, "review board", 1000)};
  tables.activity[5] = {item(50, "The API review", 3000)};
  tables.activity[2] = {item(20, "api review doc", 9000)};

  struct Case {
    std::string query;
    std::vector<std::string> direct;
    std::vector<std::string> activity;
  };
  const std::vector<Case> cases = {
      {"deja", {"Déjà vu"}, {}},
      {"DÉJÀ", {"Déjà vu"}, {}},
      {"api review", {"Budget", "Review of the API"}, {"Hidden"}},
      {"ta", {"data"}, {}},
      {"zzz", {}, {}},
  };
  for (const Case& c : cases) {
    const auto results = WorkRosterSearchResults::search(streams, c.query, WorkRosterSort::name,
                                                         tables.factsOf(), tables.activityOf());
    EXPECT_EQ(names(results.direct), c.direct) << c.query;
    std::vector<std::string> activity;
    for (const auto& found : results.throughActivity) activity.push_back(found.stream.name);
    EXPECT_EQ(activity, c.activity) << c.query;
  }
}

TEST(WorkRosterSearchTest, DirectFollowsTheSortAndActivityMatchesFollowTheirTime) {
  RosterTables tables;
  const std::vector<StreamSummary> streams = {stream(1, "alpha x"), stream(2, "beta x"), stream(3, "Gamma"),
                                              stream(4, "delta"), stream(5, "Epsilon")};
  tables.facts[1].totalMs = 10;
  tables.facts[2].totalMs = 20;
  tables.facts[1].lastDay = "2026-09-02";
  tables.activity[3] = {item(1, "x one", 500)};
  tables.activity[4] = {item(2, "x two", 500)};
  tables.activity[5] = {item(3, "x three", 900)};

  const auto byTime = WorkRosterSearchResults::search(streams, "x", WorkRosterSort::time, tables.factsOf(),
                                                      tables.activityOf());
  EXPECT_EQ(names(byTime.direct), (std::vector<std::string>{"beta x", "alpha x"}));
  const auto byRecent = WorkRosterSearchResults::search(streams, "x", WorkRosterSort::recent,
                                                        tables.factsOf(), tables.activityOf());
  EXPECT_EQ(names(byRecent.direct), (std::vector<std::string>{"alpha x", "beta x"}));
  // Equal times by name; the sort does not change the activity order.
  for (const auto& results : {byTime, byRecent}) {
    ASSERT_EQ(results.throughActivity.size(), 3u);
    EXPECT_EQ(results.throughActivity[0].stream.name, "Epsilon");
    EXPECT_EQ(results.throughActivity[1].stream.name, "delta");
    EXPECT_EQ(results.throughActivity[2].stream.name, "Gamma");
  }
}

TEST(WorkRosterSearchTest, AnActivityMatchNeedsEveryTokenInOneItemAndNamesTheTopItem) {
  const std::vector<WorkRosterActivity> items = {item(1, "b", 300000, "match"), item(2, "a", 540000, "match"),
                                                 item(3, "c", 540000, "match"), item(4, "other", 999999)};
  const auto match = WorkRosterActivityMatch::find(items, WorkRosterSearchResults::tokens("MATCH"));
  ASSERT_TRUE(match);
  EXPECT_EQ(*match, (WorkRosterActivityMatch{3, 1380000, "a"}));
  EXPECT_EQ(WorkRosterActivityMatch::text(match->itemCount, match->leadingLabel), "In “a” and 2 more");
  EXPECT_EQ(WorkRosterActivityMatch::text(1, "<b>x</b>"), "In “<b>x</b>”");
  EXPECT_FALSE(WorkRosterActivityMatch::find(items, {}));
  EXPECT_FALSE(WorkRosterActivityMatch::find({item(1, "api", 1), item(2, "review", 1)},
                                             WorkRosterSearchResults::tokens("api review")));
}

// Texts folded once per snapshot answer every query as folding them at each
// keystroke does: a year's roster, and items whose texts meet end to end.
TEST(WorkRosterSearchTest, TheFoldedIndexAnswersAsTheItemByItemSearch) {
  const WorkRosterSnapshot year = yearRosterSnapshot();
  std::vector<StreamSummary> streams = year.roster.active;
  streams.insert(streams.end(), year.roster.dormant.begin(), year.roster.dormant.end());
  const StreamCardFacts none;
  const std::vector<WorkRosterActivity> noItems;
  const WorkRosterFactsOf facts = [&](const StreamSummary& s) -> const StreamCardFacts& {
    const auto found = year.facts.find(s.id);
    return found == year.facts.end() ? none : found->second;
  };
  const WorkRosterActivityOf activity =
      [&](const StreamSummary& s) -> const std::vector<WorkRosterActivity>& {
    const auto found = year.activity.find(s.id);
    return found == year.activity.end() ? noItems : found->second;
  };
  const WorkRosterSearchIndex index(streams, activity);
  for (const char* query :
       {"atlas", "review", "pull 7", "ATLAS review", "zzz", "déjà", "a", "notes budget"}) {
    const auto tokens = WorkRosterSearchResults::tokens(query);
    const auto plain =
        WorkRosterSearchResults::search(streams, tokens, WorkRosterSort::time, facts, activity);
    const auto indexed =
        WorkRosterSearchResults::search(streams, tokens, WorkRosterSort::time, facts, activity, &index);
    EXPECT_EQ(indexed, plain) << query;
  }

  RosterTables tables;
  const std::vector<StreamSummary> two = {stream(1, "One"), stream(2, "Two")};
  tables.activity[1] = {item(10, "abc", 5, "abc"), item(11, "def", 7, "def")};
  tables.activity[2] = {item(20, "x", 5, "abc def"), item(21, "y", 9, "def abc")};
  const WorkRosterSearchIndex small(two, tables.activityOf());
  struct Case {
    const char* query;
    std::vector<std::string> activity;
  };
  for (const Case& c : {Case{"cd", {}},  // across the end of one item and the start of the next
                        Case{"abc def", {"Two"}}, Case{"def", {"Two", "One"}}, Case{"bc", {"Two", "One"}}}) {
    const auto results =
        WorkRosterSearchResults::search(two, WorkRosterSearchResults::tokens(c.query), WorkRosterSort::name,
                                        tables.factsOf(), tables.activityOf(), &small);
    std::vector<std::string> found;
    for (const auto& result : results.throughActivity) found.push_back(result.stream.name);
    EXPECT_EQ(found, c.activity) << c.query;
  }
  // Items the index was not made with are searched one by one.
  tables.activity[1].push_back(item(12, "new", 100, "fresh"));
  const auto fresh =
      WorkRosterSearchResults::search(two, WorkRosterSearchResults::tokens("fresh"), WorkRosterSort::name,
                                      tables.factsOf(), tables.activityOf(), &small);
  ASSERT_EQ(fresh.throughActivity.size(), 1u);
  EXPECT_EQ(fresh.throughActivity[0].match, (WorkRosterActivityMatch{1, 100, "new"}));
}

TEST(WorkRosterSearchTest, NoTokensPutsEveryStreamInDirect) {
  RosterTables tables;
  const std::vector<StreamSummary> streams = {stream(1, "a"), stream(2, "b")};
  const auto results = WorkRosterSearchResults::search(
      streams, std::vector<std::string>{}, WorkRosterSort::name, tables.factsOf(), tables.activityOf());
  EXPECT_EQ(results.direct.size(), 2u);
  EXPECT_TRUE(results.throughActivity.empty());
}

}  // namespace
}  // namespace orlune
