#include "model/sites/site_override_matcher.h"

#include <gtest/gtest.h>

#include "settings/category_overrides.h"
#include "site_test_database.h"

namespace orlune {
namespace {

TEST(SiteOverrideMatcherTest, ReadsTheStoredSitesAndWalksParentDomains) {
  testing::SiteTestDatabase database;
  const MetaStore meta(database.queue());
  const auto matches = storedSiteOverrideMatcher(meta);
  EXPECT_FALSE(matches("docs.example.com"));
  writeCategoryOverrides(meta,
                         CategoryOverrides{{}, {{"Example.com", "Music"}, {"bad.org", "No such category"}}});
  EXPECT_TRUE(matches("docs.example.com"));
  EXPECT_TRUE(matches("www.example.com"));
  EXPECT_FALSE(matches("example.org"));
  EXPECT_FALSE(matches("bad.org"));  // an unknown name is no override
}

}  // namespace
}  // namespace orlune
