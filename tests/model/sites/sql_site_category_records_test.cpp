#include "model/sites/sql_site_category_records.h"

#include <gtest/gtest.h>

#include "site_test_database.h"

namespace orlune {
namespace {

class SqlSiteCategoryRecordsTest : public ::testing::Test {
 protected:
  void site(const std::string& domain, std::optional<std::string> category, std::optional<std::string> source,
            std::optional<SiteMetadata> metadata) {
    SiteIdentity identity;
    identity.domain = domain;
    identity.category = std::move(category);
    identity.categorySource = std::move(source);
    identity.categoryResolved = true;
    database.putIdentity(identity);
    if (metadata) {
      metadata->domain = domain;
      database.records->upsertSiteMetadata(*metadata);
    }
  }
  static SiteMetadata fetched(std::int64_t at, int attempts) {
    SiteMetadata m;
    m.fetchedAt = at;
    m.fetchAttempts = attempts;
    return m;
  }
  static std::vector<std::string> domains(const auto& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) {
      if constexpr (requires { row.metadata; }) {
        out.push_back(row.metadata.domain);
      } else {
        out.push_back(row.domain);
      }
    }
    return out;
  }

  testing::SiteTestDatabase database;
};

TEST_F(SqlSiteCategoryRecordsTest, WorkListsSelectTheRightSites) {
  site("a-fallback.example", "News", "seo-fallback", fetched(100, 1));
  site("b-empty.example", "", "seo", fetched(100, 1));
  site("c-unknown.example", std::nullopt, "seo-unknown", fetched(100, 1));
  site("d-twice.example", std::nullopt, "seo-unknown", fetched(100, 2));
  site("e-late.example", std::nullopt, "seo-unknown", fetched(101, 1));
  site("f-user.example", std::nullopt, "user", fetched(100, 1));
  site("g-category.example", "Music", "seo", fetched(100, 1));
  site("h-backlog.example", std::nullopt, "seo-error", std::nullopt);
  site("i-fallback-only.example", "News", "seo-fallback", std::nullopt);

  EXPECT_EQ(domains(database.records->siteMetadataDueForRetry(100)),
            (std::vector<std::string>{"a-fallback.example", "b-empty.example", "c-unknown.example"}));
  EXPECT_EQ(domains(database.records->siteMetadataBacklog()),
            (std::vector<std::string>{"h-backlog.example"}));
  const auto reclassifiable = database.records->reclassifiableSiteMetadata();
  EXPECT_EQ(domains(reclassifiable),
            (std::vector<std::string>{"a-fallback.example", "b-empty.example", "c-unknown.example",
                                      "d-twice.example", "e-late.example", "g-category.example"}));
  EXPECT_EQ(reclassifiable.front().currentCategory, "News");
  EXPECT_EQ(reclassifiable[2].currentCategory, std::nullopt);
}

// site_metadata.domain is a nullable key: one NULL row must not hide the
// backlog (NOT IN over a list holding NULL is never true).
TEST_F(SqlSiteCategoryRecordsTest, BacklogIsFoundBesideAMetadataRowWithoutDomain) {
  site("h-backlog.example", std::nullopt, "seo-error", std::nullopt);
  database.queue().write([](Connection& c) {
    c.execute(
        "INSERT INTO site_metadata (domain, title, description, keywords, og_type, og_site_name, "
        "application_name, structured_data_types, fetch_succeeded, fetched_at, fetch_attempts) "
        "VALUES (NULL, 'T', '', '', '', '', '', '[]', 1, 100, 1)");
  });
  EXPECT_EQ(domains(database.records->siteMetadataBacklog()),
            (std::vector<std::string>{"h-backlog.example"}));
}

TEST_F(SqlSiteCategoryRecordsTest, PatchesKeepWhatTheyDoNotName) {
  SiteIdentityPatch icon;
  icon.iconPath = "/icons/a.png";
  icon.resolved = true;
  database.records->applySiteIdentityPatch("a.example", icon, 5);
  SiteIdentityPatch category;
  category.category = SiteIdentityCategoryPatch::set("Music");
  category.categorySource = "seo";
  category.categoryResolved = true;
  database.records->applySiteIdentityPatch("a.example", category, 9);
  const auto row = database.identity("a.example");
  EXPECT_EQ(row->iconPath, "/icons/a.png");
  EXPECT_TRUE(row->resolved);
  EXPECT_EQ(row->category, "Music");
  EXPECT_EQ(row->updatedAt, 9);
}

}  // namespace
}  // namespace orlune
