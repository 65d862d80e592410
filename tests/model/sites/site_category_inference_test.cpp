#include "model/sites/site_category_inference.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "fixture_pages.h"
#include "model/sites/built_in_site_categories.h"

namespace orlune {
namespace {

TEST(BuiltInSiteCategoriesTest, TableHasItsRowsPerCategoryAndLabelCounts) {
  const std::map<Category, int> expected = {
      {Category::development, 158},  {Category::design, 48},      {Category::reference, 46},
      {Category::communication, 45}, {Category::personal, 41},    {Category::projectManagement, 31},
      {Category::news, 29},          {Category::system, 26},      {Category::work, 25},
      {Category::socialMedia, 23},   {Category::finances, 23},    {Category::shopping, 19},
      {Category::entertainment, 19}, {Category::technology, 17},  {Category::sports, 17},
      {Category::music, 15},         {Category::travel, 13},      {Category::science, 13},
      {Category::culture, 12},       {Category::aiAssistant, 11}, {Category::video, 10},
      {Category::health, 10},        {Category::gaming, 9},       {Category::audio, 7},
      {Category::communities, 7},    {Category::arts, 5}};
  std::map<Category, int> counts;
  std::set<std::string_view> keys;
  int twoLabels = 0, moreLabels = 0;
  std::vector<std::string_view> singleLabels;
  for (const auto& row : builtInSiteCategoryRows()) {
    ++counts[row.category];
    EXPECT_TRUE(keys.insert(row.domain).second) << "repeated key " << row.domain;
    EXPECT_EQ(normalizedSiteDomain(row.domain), row.domain);
    const auto dots = std::count(row.domain.begin(), row.domain.end(), '.');
    if (dots == 0) singleLabels.push_back(row.domain);
    if (dots == 1) ++twoLabels;
    if (dots >= 2) ++moreLabels;
  }
  EXPECT_EQ(builtInSiteCategoryRows().size(), 679u);
  EXPECT_EQ(counts, expected);
  EXPECT_EQ(twoLabels, 588);
  EXPECT_EQ(moreLabels, 89);
  EXPECT_EQ(singleLabels, (std::vector<std::string_view>{"localhost", "gov"}));
  EXPECT_EQ(builtInSiteCategoryOfKey("localhost"), Category::development);
  EXPECT_EQ(builtInSiteCategoryOfKey("gov"), Category::personal);
}

TEST(BuiltInSiteCategoriesTest, LookupNormalisesAndWalksParentDomains) {
  EXPECT_EQ(builtInSiteCategory("www.GitHub.com"), builtInSiteCategory("github.com"));
  EXPECT_EQ(builtInSiteCategory("docs.api.figma.com"), Category::design);     // walks to figma.com
  EXPECT_EQ(builtInSiteCategory("docs.google.com"), Category::work);          // a subdomain row of its own
  EXPECT_EQ(builtInSiteCategory("unknown.google.com"), Category::reference);  // its parent
  EXPECT_EQ(builtInSiteCategory("agency.state.gov"), Category::personal);     // ends at the single label
  EXPECT_EQ(builtInSiteCategory("nasa.gov"), Category::science);
  EXPECT_EQ(builtInSiteCategory("intranet"), std::nullopt);
  EXPECT_EQ(builtInSiteCategory("www.www.github.com"),
            Category::development);  // only one "www." removed, then walked
  EXPECT_EQ(builtInSiteCategory(""), std::nullopt);
}

SiteMetaBag titled(std::string title) { return SiteMetaBag{.title = std::move(title)}; }

TEST(KeywordCategoryTest, ScoresWordStartsAndNeedsAClearMargin) {
  struct Case {
    SiteMetaBag bag;
    std::optional<Category> expected;
  };
  const Case cases[] = {
      {SiteMetaBag{}, std::nullopt},
      {SiteMetaBag{.title = "  ", .description = "\n"}, std::nullopt},
      {titled("Issue tracker and roadmap for agile teams"), Category::projectManagement},
      // Development 3 (code, git, api) against Design 2 (design, font): margin 1.
      {titled("code git api design font"), std::nullopt},
      {titled("code git api python design font"), Category::development},
      {titled("design fonts mockup"), Category::design},
      {titled("code git analytics wiki"), std::nullopt},  // Development 2, Work 2
      {titled("javascript"), Category::development},      // "javascript" itself, not "java "
      {titled("notjava code"), Category::development},    // "code" counts, "java " does not
      {titled("codec"), Category::development},           // only the start of an occurrence matters
      {titled("non-streaming"), Category::video},         // a hyphen starts a word
      {titled("ÉCOUTER LA MUSIC"), Category::music},      // lower-cased before matching
      {titled("xmusic"), std::nullopt},
      {SiteMetaBag{.ogSiteName = "podcast", .applicationName = "radio"}, Category::audio},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keywordCategory(c.bag), c.expected) << c.bag.title;
  }
}

TEST(KeywordCategoryTest, TableHas360KeywordsIn26Categories) {
  std::size_t keywords = 0;
  for (const auto& row : categoryKeywordTable()) keywords += row.keywords.size();
  EXPECT_EQ(categoryKeywordTable().size(), 26u);
  EXPECT_EQ(keywords, 360u);
  EXPECT_EQ(categoryKeywordTable().front().category, Category::development);
  EXPECT_EQ(categoryKeywordTable().back().category, Category::personal);
}

TEST(StructuredDataCategoryTest, OneDistinctCategoryPerTable) {
  using Types = std::vector<std::string>;
  EXPECT_EQ(structuredDataCategory(Types{"NewsArticle", "Product"}), std::nullopt);
  EXPECT_EQ(structuredDataCategory(Types{"Restaurant", "LocalBusiness"}), Category::personal);
  EXPECT_EQ(structuredDataCategory(Types{"LocalBusiness"}), Category::personal);
  EXPECT_EQ(structuredDataCategory(Types{"Organization"}), std::nullopt);
  EXPECT_EQ(structuredDataCategory(Types{"MusicAlbum", "MusicGroup", "WebSite"}), Category::music);
  EXPECT_EQ(structuredDataCategory(Types{"newsarticle"}), std::nullopt);  // exact case
  EXPECT_EQ(structuredDataCategory(Types{}), std::nullopt);
}

TEST(PlatformSubdomainCategoryTest, OnlySubdomainsOfThePlatform) {
  EXPECT_EQ(platformSubdomainCategory("writer.substack.com"), Category::news);
  EXPECT_EQ(platformSubdomainCategory("WWW.Writer.Substack.com"), Category::news);
  EXPECT_EQ(platformSubdomainCategory("substack.com"), std::nullopt);
  EXPECT_EQ(platformSubdomainCategory("notsubstack.com"), std::nullopt);
}

// The inference order on saved pages: keywords, then structured data.
TEST(SiteCategoryInferenceTest, SavedPages) {
  const SiteMetaBag tracker = SiteMetaBag::parse(testing::fixturePage("with_metadata.html"));
  EXPECT_EQ(keywordCategory(tracker), Category::projectManagement);
  const SiteMetaBag broken = SiteMetaBag::parse(testing::fixturePage("malformed.html"));
  EXPECT_EQ(keywordCategory(broken), Category::music);  // albums, playlists, music from the keywords tag
  const SiteMetaBag empty = SiteMetaBag::parse(testing::fixturePage("no_metadata.html"));
  EXPECT_EQ(keywordCategory(empty), std::nullopt);
  EXPECT_EQ(structuredDataCategory(empty.structuredDataTypes), std::nullopt);
}

}  // namespace
}  // namespace orlune
