#include "database/repairs/whole_site_item_labels.h"

#include <gtest/gtest.h>

#include "database/repairs/entity_resolver_thing_resolution.h"
#include "database/repairs/repair_fixture.h"
#include "database/sql/connection.h"
#include "things/site_brands.h"

namespace orlune::testing {
namespace {

constexpr const char* kWholeSiteThings = R"sql(
INSERT INTO things (id, identity_key, label, kind) VALUES
  (1, 'site:github.com', 'github.com', 'web_page'),
  (2, 'site:example.org', 'Example', 'web_page'),
  (3, 'site:unknown.net', 'Some page title', 'web_page'),
  (4, 'site:', 'keep me', 'web_page'),
  (5, 'page:mail.google.com/mail/u/0', 'Inbox (3) - me@example.com', 'web_page'),
  (6, 'page:mail.google.com/mail/u/0/x', 'A message', 'web_page'),
  (7, 'page:other.com/x', 'Other', 'web_page'),
  (8, 'repo:github.com/a/b', 'a/b', 'repository'),
  (9, 'doc:app:notes', 'notes', 'document'),
  (10, 'site:github.com.example', 'x', 'web_page');
INSERT INTO site_identity (domain, name, updated_at) VALUES
  ('example.org', 'Example Org', 1), ('github.com', 'Learned Hub', 1), ('unknown.net', NULL, 1);
)sql";

TEST(NameWholeSiteItems, LabelsWholeSiteThingsWithTheSitesDisplayName) {
  RepairFixture db("v59-split-repository-pages");
  db.execute(kWholeSiteThings);
  db.execute(
      "INSERT INTO things (id, identity_key, label, kind) VALUES (11, 'site:already.org', 'already.org', "
      "'web_page'); INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
      "thing_id) VALUES (0, 5000, 'Firefox', 'firefox', 'Other', 'other', '2024-06-01', 1);");
  const auto relabelled =
      db.queue().write([&](Connection& c) { return nameWholeSiteItems(c, EntityResolverThingResolution()); });
  EXPECT_EQ(relabelled, 5);

  const std::string github = EntityResolver::siteDisplayName("github.com", {});
  ASSERT_NE(github, "github.com");  // the brand name wins over the learned one
  EXPECT_EQ(db.dump({"things"}),
            "things:\n"
            "1|'site:github.com'|'" +
                github +
                "'|'web_page'|NULL|NULL|\n"
                "2|'site:example.org'|'Example Org'|'web_page'|NULL|NULL|\n"
                "3|'site:unknown.net'|'unknown.net'|'web_page'|NULL|NULL|\n"
                "4|'site:'|'keep me'|'web_page'|NULL|NULL|\n"
                "5|'page:mail.google.com/mail/u/0'|'" +
                EntityResolver::siteDisplayName("mail.google.com", {}) +
                "'|'web_page'|NULL|NULL|\n"
                "6|'page:mail.google.com/mail/u/0/x'|'A message'|'web_page'|NULL|NULL|\n"
                "7|'page:other.com/x'|'Other'|'web_page'|NULL|NULL|\n"
                "8|'repo:github.com/a/b'|'a/b'|'repository'|NULL|NULL|\n"
                "9|'doc:app:notes'|'notes'|'document'|NULL|NULL|\n"
                "10|'site:github.com.example'|'github.com.example'|'web_page'|NULL|NULL|\n"
                "11|'site:already.org'|'already.org'|'web_page'|NULL|NULL|\n");
  EXPECT_EQ(db.count("SELECT thing_id FROM blocks"), 1);

  // A second run finds every label in place.
  EXPECT_EQ(
      db.queue().write([&](Connection& c) { return nameWholeSiteItems(c, EntityResolverThingResolution()); }),
      0);
}

TEST(NameWholeSiteItems, RunsAsItsMigrationAllOrNothing) {
  RepairFixture db("v59-split-repository-pages");
  db.execute(kWholeSiteThings);
  // The fixture's scripted naming: "GitHub" for github.com, else learned, else the domain.
  EXPECT_GT(db.sweepInjectedFailures("v60-name-whole-site-items", {"things"}), 3);
  EXPECT_EQ(db.text("SELECT label FROM things WHERE id = 1"), "GitHub");
  EXPECT_EQ(db.text("SELECT label FROM things WHERE id = 2"), "Example Org");
  EXPECT_EQ(db.text("SELECT label FROM things WHERE id = 4"), "keep me");
}

}  // namespace
}  // namespace orlune::testing
