#include "ui/settings/categories_section_model.h"

#include <gtest/gtest.h>

#include <string>

#include "base/calendar.h"
#include "database/derived_day_writers.h"
#include "database/sql/connection.h"
#include "database/upkeep/block_recategorization.h"
#include "model/streams/candidate_category_filing.h"
#include "settings/category_override_store.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

class FileUncategorizedTest : public ::testing::Test {
 protected:
  testing::MigratedTestDatabase db;
  NoDerivedDayWriters writers;
  bool failOnSecondName = false;
  int names = 0;
  CategoryOverrideStore overrides{db.queue(),
                                  [this](Connection& c, const std::string& name, const std::string& cat) {
                                    if (failOnSecondName && ++names == 2)
                                      throw std::runtime_error("disk full");
                                    return recategorizeAppBlocks(c, name, cat, 1, Calendar::utc(), writers);
                                  }};
  StoredCategoryFiling filing{db.queue(), overrides, writers, [] { return std::int64_t{1'710'000'000'000}; },
                              [] { return Calendar::utc(); }};

  void addBlock(std::string_view app, std::string_view bundle, std::optional<std::string> site,
                std::string_view category, std::optional<std::string> workType = std::nullopt) {
    db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
          "site_domain, work_type) VALUES (1, 2, ?, ?, ?, 'other', '2024-03-09', ?, ?)",
          app, bundle, category, site, workType);
    });
  }
  std::string categories() {
    return db.text("SELECT group_concat(category, ',') FROM (SELECT category FROM blocks ORDER BY id)")
        .value_or("");
  }
  std::string storedOverrides() {
    return db.text("SELECT value FROM meta WHERE key = 'categoryOverrides'").value_or("");
  }
};

TEST_F(FileUncategorizedTest, ASiteIsFiledWithItsPastBlocksButNotItsMeetings) {
  addBlock("Firefox", "org.mozilla.firefox", "recipes.example", "Other");
  addBlock("Firefox", "org.mozilla.firefox", "recipes.example", "Other", "Meeting");
  addBlock("Firefox", "org.mozilla.firefox", "news.example", "Other");
  fileUncategorized(filing, {"recipes.example", "site", "Recipes", 90'000, {}, {}}, "Personal");
  EXPECT_EQ(categories(), "Personal,Other,Other");
  EXPECT_EQ(storedOverrides(), R"({"apps":{},"sites":{"recipes.example":"Personal"}})");
}

TEST_F(FileUncategorizedTest, AnAppIsFiledUnderItsNameAndBundleWholeOrNotAtAll) {
  addBlock("Tool", "org.example.tool", std::nullopt, "Other");
  addBlock("Tool Beta", "org.example.tool", std::nullopt, "Other");
  addBlock("Tool", "org.example.tool", "tool.example", "Other");  // inside a site: left alone
  failOnSecondName = true;
  EXPECT_THROW(fileUncategorized(filing, {"Tool", "app", "Tool", 90'000, {}, "org.example.tool"}, "Design"),
               std::runtime_error);
  EXPECT_EQ(categories(), "Other,Other,Other");
  EXPECT_EQ(storedOverrides(), "");

  failOnSecondName = false;
  // Any kind but "site" is an application.
  fileUncategorized(filing, {"Tool", "program", "Tool", 90'000, {}, "org.example.tool"}, "Design");
  EXPECT_EQ(categories(), "Design,Design,Other");
  EXPECT_EQ(storedOverrides(), R"({"apps":{"org.example.tool":"Design","tool":"Design"},"sites":{}})");
}

}  // namespace
}  // namespace orlune
