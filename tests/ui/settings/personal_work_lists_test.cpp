#include "ui/settings/personal_work_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orlune {
namespace {

using Kind = DesignationOverrides::Kind;

std::vector<DesignationCandidate> manySites(std::size_t count) {
  std::vector<DesignationCandidate> out;
  for (std::size_t i = 0; i < count; ++i) {
    out.push_back({Kind::site, "site" + std::to_string(i) + ".example", {}, 1000, "News"});
  }
  return out;
}

std::vector<std::size_t> upTo(std::size_t count) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < count; ++i) out.push_back(i);
  return out;
}

PersonalWorkLists listsOf(const std::vector<DesignationCandidate>& candidates, std::string_view search,
                          std::set<Kind> expanded = {}) {
  return personalWorkLists(candidates, CandidateSearchIndex(candidates), search, expanded);
}

TEST(PersonalWorkListsTest, ListsCollapseToEightRowsUnlessExpandedOrSearched) {
  struct Case {
    const char* name;
    std::size_t count;
    std::string search;
    std::set<Kind> expanded;
    std::size_t rows;
    bool button;
  };
  const std::vector<Case> cases = {
      {"exactly eight", 8, "", {}, 8, false},
      {"nine collapse", 9, "", {}, 8, true},
      {"spaces are no search", 9, "  \n ", {}, 8, true},
      {"expanded with the button", 9, "", {Kind::site}, 9, false},
      {"another kind expanded", 9, "", {Kind::app}, 8, true},
      {"a search expands every list", 12, "example", {}, 12, false},
  };
  for (const Case& c : cases) {
    const auto lists = listsOf(manySites(c.count), c.search, c.expanded);
    ASSERT_EQ(lists.lists.size(), 1U) << c.name;
    EXPECT_EQ(lists.lists[0].rows, upTo(c.rows)) << c.name;
    EXPECT_EQ(lists.lists[0].total, c.count) << c.name;
    EXPECT_EQ(lists.lists[0].showsAllButton(), c.button) << c.name;
  }
}

TEST(PersonalWorkListsTest, SearchFoldsCaseAndAccentsAndFallsBackToTheKey) {
  const std::vector<DesignationCandidate> candidates = {
      {Kind::site, "github.com", "GitHub", 5000, "Development"},        // 0
      {Kind::site, "cafe.example", {}, 4000, "Shopping"},               // 1 no name: found by its domain
      {Kind::app, "org.gnome.Calendar", "Café Crème", 3000, "System"},  // 2
      {Kind::calendar, "work-cal", {}, 2000, {}},                       // 3 shows as "Untitled calendar"
      {Kind::calendar, "home", "Straße", 1000, {}},                     // 4
  };
  struct Case {
    std::string search;
    std::vector<std::size_t> matched;
  };
  const std::vector<Case> cases = {
      {"GITHUB", {0}},  {"café", {1, 2}},  {"CAFE", {1, 2}}, {"creme", {2}},        {"  gnome.cal ", {2}},
      {"Untitled", {}}, {"work-cal", {3}}, {"strasse", {4}}, {"", {0, 1, 2, 3, 4}},
  };
  const CandidateSearchIndex index(candidates);
  for (const Case& c : cases) EXPECT_EQ(index.matches(c.search), c.matched) << c.search;
}

TEST(PersonalWorkListsTest, KindsComeInOrderAndOnlyWithMatches) {
  const std::vector<DesignationCandidate> candidates = {
      {Kind::calendar, "cal", "Team", 9000, {}},
      {Kind::app, "org.editor", "Editor", 8000, "Development"},
      {Kind::site, "docs.example", "Docs", 7000, "Documentation"},
      {Kind::app, "org.game", "Game", 6000, "Gaming"},
  };
  auto lists = listsOf(candidates, "");
  ASSERT_EQ(lists.lists.size(), 3U);
  EXPECT_EQ(lists.lists[0], (CandidateList{Kind::site, {2}, 1}));
  EXPECT_EQ(lists.lists[1], (CandidateList{Kind::app, {1, 3}, 2}));
  EXPECT_EQ(lists.lists[2], (CandidateList{Kind::calendar, {0}, 1}));

  lists = listsOf(candidates, "game");
  EXPECT_EQ(lists.lists, (std::vector<CandidateList>{{Kind::app, {3}, 1}}));

  EXPECT_EQ(listsOf(candidates, "nothing like it").message, PersonalWorkMessage::nothingMatches);
  EXPECT_EQ(listsOf({}, "").message, PersonalWorkMessage::nothingRecorded);
  EXPECT_EQ(listsOf({}, "typed").message, PersonalWorkMessage::nothingRecorded);
}

}  // namespace
}  // namespace orlune
