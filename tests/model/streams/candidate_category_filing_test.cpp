#include "model/streams/candidate_category_filing.h"

#include <gtest/gtest.h>

#include <string>

#include "base/calendar.h"
#include "database/derived_day_writers.h"
#include "database/sql/connection.h"
#include "database/upkeep/block_recategorization.h"
#include "settings/category_override_store.h"
#include "streams_test_database.h"

namespace orlune {
namespace {

using testing::StreamsTestDatabase;

class StoredCategoryFilingTest : public ::testing::Test {
 protected:
  StreamsTestDatabase db;
  NoDerivedDayWriters writers;
  CategoryOverrideStore overrides{db.queue(),
                                  [this](Connection& c, const std::string& name, const std::string& cat) {
                                    return recategorizeAppBlocks(c, name, cat, 1, Calendar::utc(), writers);
                                  }};
  StoredCategoryFiling filing{db.queue(), overrides, writers, [] { return std::int64_t{1'710'000'000'000}; },
                              [] { return Calendar::utc(); }};

  std::string categories() {
    return db.text("SELECT group_concat(category, ',') FROM (SELECT category FROM blocks ORDER BY id)")
        .value_or("");
  }
};

TEST_F(StoredCategoryFilingTest, ASiteKeepsItsOverrideAndItsBlocksAreRefiled) {
  db.addBlock(1, 2, "Firefox", "org.mozilla.firefox", "news.example", "News");
  db.addBlock(3, 4, "Firefox", "org.mozilla.firefox", "other.example", "News");
  filing.fileSite("news.example", "Finances");
  EXPECT_EQ(categories(), "Finances,News");
  EXPECT_EQ(db.text("SELECT value FROM meta WHERE key = 'categoryOverrides'"),
            R"({"apps":{},"sites":{"news.example":"Finances"}})");
}

TEST_F(StoredCategoryFilingTest, AnApplicationIsRefiledUnderEveryNameOfItsBundle) {
  db.addBlock(1, 2, "Code", "com.microsoft.VSCode", std::nullopt, "Other");
  db.addBlock(3, 4, "Visual Studio Code", "com.microsoft.VSCode", std::nullopt, "Other");
  db.addBlock(5, 6, "Mail", "com.apple.mail", std::nullopt, "Other");
  filing.fileApplication("Code", "com.microsoft.VSCode", "Design");
  EXPECT_EQ(categories(), "Design,Design,Other");
}

}  // namespace
}  // namespace orlune
