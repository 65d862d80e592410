#include "model/taskgroups/task_group_features.h"

#include <gtest/gtest.h>

#include "things/anchors.h"
#include "task_group_test_support.h"

namespace orlune {
namespace {

using testing::block;
using namespace TaskGroups;

TEST(TaskGroupTitleTerms, CutsTrimsAndDropsShortAndStopWords) {
  struct Case {
    std::optional<std::string> title;
    std::set<std::string> terms;
  };
  const std::vector<Case> cases = {
      {"Re: Q3 plan - draft.final", {"re", "q3", "plan", "draft.final"}},
      {"X", {}},
      {"x+y", {"x+y"}},
      {"#42", {"#42"}},
      {"New Tab", {}},
      {"a b c", {}},
      {"  \n", {}},
      {std::nullopt, {}},
      {"__init__.py — Éditeur", {"init__.py", "éditeur"}},
      {"...--hello--...", {"hello"}},
      {"Design notes 12 — Code", {"design", "notes", "12", "code"}},
      {"Été 2024 · 日本 語", {"été", "2024", "日本"}},
      {"Cafe\xCC\x81 x\xCC\x81", {"cafe\xCC\x81"}},  // x and its accent are one character
      {"İstanbul", {"i\xCC\x87stanbul"}},
  };
  for (const Case& c : cases) EXPECT_EQ(titleTerms(c.title), c.terms) << c.title.value_or("<none>");
}

TEST(TaskGroupRowFeatures, ProjectTermsCountOnlyAsProjectsAndGenericKeysAreNoIdentity) {
  TaskGroupObservation o =
      block(1, 0, 10).title("orlune: fix parser").anchors({"orlune"}).key("  site:example.com");
  RowFeatures features = rowFeatures(o);
  EXPECT_TRUE(features.evidence.exactIdentities.empty());
  EXPECT_FALSE(features.evidence.titleDwell.contains("orlune"));
  EXPECT_TRUE(features.profile.projects.contains("orlune"));
  EXPECT_EQ(features.evidence.titleDwell.at("parser"), 600'000);
  EXPECT_EQ(features.evidence.activeMs, 600'000);

  TaskGroupObservation doc = block(2, 0, 0).key("file:/notes/a.md").title("ENG-142 and acme/web");
  features = rowFeatures(doc);
  EXPECT_EQ(features.evidence.exactIdentities, std::set<std::string>{"file:/notes/a.md"});
  EXPECT_EQ(features.profile.identities.at("file:/notes/a.md"), 1);  // weight at least 1
  EXPECT_EQ(features.evidence.activeMs, 0);
  ASSERT_EQ(features.evidence.taskAnchors.size(), 1u);  // the repository reference is left out
  EXPECT_EQ(features.evidence.taskAnchors.begin()->value, "ENG-142");
}

TEST(TaskGroupScopes, RepositoryKeysNeedEnoughComponents) {
  const auto anchor = makeAnchor(AnchorKind::repo, "acme", "web");
  ASSERT_TRUE(anchor);
  EXPECT_EQ(repositoryScopes(block(1, 0, 1).key("repo:github.com/acme/web")), std::set<std::string>{*anchor});
  EXPECT_EQ(repositoryScopes(block(1, 0, 1).key("pr:github.com/acme/web/12")),
            std::set<std::string>{*anchor});
  EXPECT_TRUE(repositoryScopes(block(1, 0, 1).key("pr:github.com/acme/web")).empty());
  EXPECT_TRUE(repositoryScopes(block(1, 0, 1).key("repo:acme/web")).empty());
  EXPECT_EQ(repositoryScopes(block(1, 0, 1).anchors({*anchor, "plain"})), std::set<std::string>{*anchor});
}

TEST(TaskGroupScopes, PathScopeEndsAtTheLastComponentNamedLikeTheProject) {
  EXPECT_EQ(pathScope(block(1, 0, 1).document("/Users/Me/Web/src/web/a.ts", "web")), "/users/me/web/src/web");
  EXPECT_EQ(pathScope(block(1, 0, 1).document("Users/me/web/a.ts", "web")), std::nullopt);
  EXPECT_EQ(pathScope(block(1, 0, 1).document("/Users/me/web/a.ts", "  ")), std::nullopt);
  EXPECT_EQ(pathScope(block(1, 0, 1).document("/Users/me/other/a.ts", "web")), std::nullopt);
  EXPECT_EQ(pathScope(block(1, 0, 1).document(" /srv/My App/x ", "my-app")), "/srv/my app");
}

TEST(TaskGroupScopes, ConflictLooksAtComparableDimensionsOnly) {
  CompatibilityScopes a{{1}, {"r1"}, {}};
  CompatibilityScopes b{{2}, {"r1"}, {}};
  EXPECT_EQ(scopesConflict(a, b), true);  // streams differ even with a shared repository
  EXPECT_EQ(scopesConflict(CompatibilityScopes{{1}, {}, {}}, CompatibilityScopes{{}, {"r1"}, {}}),
            std::nullopt);
  EXPECT_EQ(scopesConflict(CompatibilityScopes{{1, 2}, {}, {"/p"}}, CompatibilityScopes{{2}, {}, {"/p"}}),
            false);
  EXPECT_EQ(scopesConflict(CompatibilityScopes{}, CompatibilityScopes{}), std::nullopt);
}

TEST(TaskGroupOverlap, WeightedOverlapAndProfileSimilarity) {
  EXPECT_EQ(weightedOverlap({{"a", 0}}, {{"a", 0}}), 0.0);
  EXPECT_DOUBLE_EQ(weightedOverlap({{"a", 1}, {"b", 1}}, {{"a", 5}, {"c", 5}}), 0.5);
  EXPECT_DOUBLE_EQ(weightedOverlap({{"a", 2}, {"b", 4}}, {{"a", 1}, {"b", 2}}), 1.0);
  ContentProfile x;
  ContentProfile y;
  EXPECT_EQ(profileSimilarity(x, y), 0.0);
  x.identities = {{"i", 1}};
  y.identities = {{"i", 1}};
  x.sites = {{"s", 1}};
  y.sites = {{"t", 1}};
  EXPECT_DOUBLE_EQ(profileSimilarity(x, y), 3.0 / 4.0);
}

TEST(TaskGroupSplitPins, EitherOrderOfTheTwoSetsMatches) {
  const std::set<TaskGroupConstraint> splits{{"a", "b"}};
  EXPECT_TRUE(isSplitPinned({"b"}, {"a"}, splits));
  EXPECT_TRUE(isSplitPinned({"a", "x"}, {"b"}, splits));
  EXPECT_FALSE(isSplitPinned({"a", "b"}, {}, splits));
  EXPECT_FALSE(isSplitPinned({"a"}, {"c"}, splits));
}

}  // namespace
}  // namespace orlune
