#include "settings/category_overrides.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "category_test_database.h"
#include "database/sql/sql_error.h"
#include "settings/category_override_store.h"
#include "settings/meta_store.h"
#include "settings/refile_app_blocks.h"

namespace orlune {
namespace {

using testing::CategoryTestDatabase;

TEST(CategoryOverridesForm, DecodeAcceptsPartialObjectsAndRejectsForeignShapes) {
  EXPECT_EQ(decodeCategoryOverrides("{}"), CategoryOverrides{});
  EXPECT_EQ(decodeCategoryOverrides(R"({"apps":{"slack":"Work"},"other":1})"),
            (CategoryOverrides{{{"slack", "Work"}}, {}}));
  EXPECT_EQ(decodeCategoryOverrides("not json"), std::nullopt);
  EXPECT_EQ(decodeCategoryOverrides("[]"), std::nullopt);
  EXPECT_EQ(decodeCategoryOverrides(R"({"apps":{"slack":3}})"), std::nullopt);
  EXPECT_EQ(decodeCategoryOverrides(R"({"sites":[]})"), std::nullopt);
}

TEST(CategoryOverridesForm, EncodeWritesBothMembersAndRefusesInvalidText) {
  EXPECT_EQ(encodeCategoryOverrides({}), R"({"apps":{},"sites":{}})");
  EXPECT_EQ(encodeCategoryOverrides({{{"b", "Work"}, {"a", "Design"}}, {{"x.com", "News"}}}),
            R"({"apps":{"a":"Design","b":"Work"},"sites":{"x.com":"News"}})");
  try {
    encodeCategoryOverrides({{{std::string("bad\xff"), "Work"}}, {}});
    FAIL() << "expected an encoding failure";
  } catch (const MetaStoreFailure& failure) {
    EXPECT_EQ(failure.error(), MetaStoreError::categoryOverridesEncodingFailed);
  }
}

TEST(CategoryOverridesStore, ReadsFallBackToEmptyAndWritesRoundTrip) {
  CategoryTestDatabase db;
  EXPECT_EQ(readCategoryOverrides(db.meta()), CategoryOverrides{});
  db.put(MetaKey::categoryOverrides, "{{broken");
  EXPECT_EQ(readCategoryOverrides(db.meta()), CategoryOverrides{});
  EXPECT_EQ(db.queue().read([](Connection& c) { return loadCategoryOverrides(c); }),
            CategoryMapping::empty());

  db.put(MetaKey::categoryOverrides, R"({"apps":{" Figma ":"Writing","x":"Nonsense"}})");
  EXPECT_EQ(db.queue().read([](Connection& c) { return loadCategoryOverrides(c); }),
            (CategoryMapping{{{"figma", Category::work}}, {}}));
  const CategoryMapping mapping = readCategoryMapping(db.meta());
  EXPECT_EQ(mapping.apps.at("figma"), Category::work);
  EXPECT_EQ(mapping.apps.at("com.microsoft.VSCode"), Category::development);  // built-in rows stay

  const CategoryOverrides value{{{"slack", "Work"}}, {{"example.com", "News"}}};
  writeCategoryOverrides(db.meta(), value);
  EXPECT_EQ(readCategoryOverrides(db.meta()), value);
}

TEST(CategoryOverridesStore, SaveMergesNormalisesAndRewritesLegacyValues) {
  CategoryTestDatabase db;
  db.put(MetaKey::categoryOverrides, R"({"apps":{"Zed":"Writing","gone":"Nope"},"sites":{"a.com":"News"}})");
  CategoryOverrideStore store(db.queue(), nullptr);
  const CategoryMapping merged = store.saveOverrides({}, {{"  B.com ", "Sports"}, {" ", "Arts"}});
  EXPECT_EQ(merged, (CategoryMapping{{{"zed", Category::work}},
                                     {{"a.com", Category::news}, {"b.com", Category::sports}}}));
  EXPECT_EQ(
      db.raw(MetaKey::categoryOverrides),
      std::optional<std::string>(R"({"apps":{"zed":"Work"},"sites":{"a.com":"News","b.com":"Sports"}})"));
  // A given key replaces the stored value.
  store.saveOverrides({{"ZED", "Development"}}, {});
  EXPECT_EQ(readCategoryOverrides(db.meta()).apps.at("zed"), "Development");
}

TEST(CategoryOverridesStore, FailedSaveLeavesStoredOverridesUnchanged) {
  CategoryTestDatabase db;
  db.put(MetaKey::categoryOverrides, R"({"apps":{"zed":"Work"},"sites":{}})");
  CategoryOverrideStore store(db.queue(), nullptr);
  db.queue().failStatementAfter(2, SQLITE_IOERR);  // the read passes, the write fails
  EXPECT_THROW(store.saveOverrides({{"slack", "Design"}}, {}), SqlError);
  db.queue().clearInjectedFailure();
  EXPECT_EQ(db.raw(MetaKey::categoryOverrides),
            std::optional<std::string>(R"({"apps":{"zed":"Work"},"sites":{}})"));
}

// Stands in for the database's application re-filing: sets the category of
// the application's blocks without a site, except "Meeting" blocks.
std::vector<std::string> refileByName(Connection& db, const std::string& appName, const std::string& category,
                                      std::vector<std::string>& calls) {
  calls.push_back(appName);
  db.run(
      "UPDATE blocks SET category = ? WHERE app_name = ? AND site_domain IS NULL "
      "AND (work_type IS NULL OR work_type != 'Meeting')",
      sqlArguments(category, appName));
  return {};
}

TEST(CategoryOverridesStore, ApplyOverrideRefilesEveryNameOfTheBundle) {
  CategoryTestDatabase db;
  const auto a = db.addBlock({"Zoom", "us.zoom.xos", "Communication"});
  const auto b = db.addBlock({"zoom.us", "us.zoom.xos", "Other"});
  const auto meeting = db.addBlock({"Zoom", "us.zoom.xos", "Communication", {}, {}, {}, "Meeting"});
  const auto site = db.addBlock({"Zoom", "us.zoom.xos", "Communication", "zoom.us"});
  const auto otherApp = db.addBlock({"Slack", "com.tinyspeck.slackmacgap", "Communication"});
  std::vector<std::string> calls;
  CategoryOverrideStore store(db.queue(),
                              [&](Connection& c, const std::string& name, const std::string& category) {
                                return refileByName(c, name, category, calls);
                              });
  store.applyOverride("Zoom", std::string("us.zoom.xos"), "Meetings");
  EXPECT_EQ(calls, (std::vector<std::string>{"Zoom", "zoom.us"}));
  EXPECT_EQ(readCategoryOverrides(db.meta()).apps,
            (std::map<std::string, std::string>{{"us.zoom.xos", "Meetings"}, {"zoom", "Meetings"}}));
  EXPECT_EQ(db.blockCategory(a), "Meetings");
  EXPECT_EQ(db.blockCategory(b), "Meetings");
  EXPECT_EQ(db.blockCategory(meeting), "Communication");  // "Meeting" blocks keep their category
  EXPECT_EQ(db.blockCategory(site), "Communication");     // blocks with a site keep theirs
  EXPECT_EQ(db.blockCategory(otherApp), "Communication");

  calls.clear();
  store.applyOverride("Notes", std::nullopt, "Work");
  EXPECT_EQ(calls, (std::vector<std::string>{"Notes"}));
  EXPECT_EQ(readCategoryOverrides(db.meta()).apps.at("notes"), "Work");
}

TEST(CategoryOverridesStore, ApplyOverrideFailureStoresNothingOfTheChoice) {
  CategoryTestDatabase db;
  const auto alpha = db.addBlock({"Alpha", "org.example.app", "Other"});
  db.addBlock({"Beta", "org.example.app", "Other"});
  std::vector<std::string> calls;
  CategoryOverrideStore store(db.queue(),
                              [&](Connection& c, const std::string& name, const std::string& category) {
                                if (name == "Beta")
                                  throw SqlError(SQLITE_FULL, SQLITE_FULL, "disk full", "UPDATE");
                                return refileByName(c, name, category, calls);
                              });
  EXPECT_THROW(store.applyOverride("Alpha", std::string("org.example.app"), "Design"), SqlError);
  EXPECT_EQ(calls, (std::vector<std::string>{"Alpha"}));
  // The override and the names re-filed before the failure roll back.
  EXPECT_TRUE(readCategoryOverrides(db.meta()).apps.empty());
  EXPECT_EQ(db.blockCategory(alpha), "Other");
}

TEST(RefileAppBlocks, MovesOtherBlocksOfKnownApplications) {
  CategoryTestDatabase db;
  db.put(
      MetaKey::categoryOverrides,
      R"({"apps":{"com.figma.desktop":"Work","my tool":"Design","tool other":"Other","com.apple.safari":"News"}})");
  const auto figma = db.addBlock({"Figma", "com.figma.Desktop", "Other"});
  const auto figmaSite = db.addBlock({"Figma", "com.figma.Desktop", "Other", "figma.com"});
  const auto tool = db.addBlock({" My Tool ", "org.example.tool", "Other"});
  const auto toolOther = db.addBlock({"Tool Other", "org.example.other", "Other"});
  const auto safari = db.addBlock({"Safari", "com.apple.Safari", "Other"});
  const auto linuxCode = db.addBlock({"Visual Studio Code", "code", "Other"});
  const auto filed = db.addBlock({"Figma", "com.figma.Desktop", "Work"});
  db.queue().write([](Connection& c) { refileAppBlocks(c); });
  // The lower-cased override does not match the mixed-case identifier: the built-in row decides.
  EXPECT_EQ(db.blockCategory(figma), "Design");
  EXPECT_EQ(db.blockCategory(figmaSite), "Other");
  EXPECT_EQ(db.blockCategory(tool), "Design");
  EXPECT_EQ(db.blockCategory(toolOther), "Other");
  EXPECT_EQ(db.blockCategory(safari), "Other");
  EXPECT_EQ(db.blockCategory(linuxCode), "Development");
  EXPECT_EQ(db.blockCategory(filed), "Work");
}

}  // namespace
}  // namespace orlune
