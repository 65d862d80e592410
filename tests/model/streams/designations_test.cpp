#include <gtest/gtest.h>

#include <string>

#include "database/sql/connection.h"
#include "database/sql/sql_error.h"
#include "model/streams/default_work_class.h"
#include "model/streams/designation_overrides.h"
#include "settings/meta_store.h"
#include "streams_test_database.h"

namespace orlune {
namespace {

using testing::StreamsTestDatabase;
using Kind = DesignationOverrides::Kind;

TEST(DesignationText, RawValues) {
  EXPECT_EQ(designationRawValue(Designation::work), "work");
  EXPECT_EQ(designationFromRawValue("personal"), Designation::personal);
  EXPECT_EQ(designationFromRawValue("Work"), std::nullopt);
  EXPECT_EQ(designationKindFromRawValue("calendar"), Kind::calendar);
  EXPECT_EQ(designationKindFromRawValue("apps"), std::nullopt);
}

TEST(DesignationOverridesLoad, EmptyWithoutRowsOrFolders) {
  StreamsTestDatabase db;
  EXPECT_EQ(db.queue().read([](Connection& c) { return DesignationOverrides::load(c); }),
            DesignationOverrides::empty());
}

TEST(DesignationOverridesLoad, CollectsEveryKindAndThePersonalFolders) {
  StreamsTestDatabase db;
  db.queue().write([](Connection& c) {
    DesignationOverrideRow{Kind::site, "news.example", Designation::personal, 1}.save(c);
    DesignationOverrideRow{Kind::app, "com.tinyspeck.slackmacgap", Designation::work, 2}.save(c);
    DesignationOverrideRow{Kind::calendar, "cal-1", Designation::personal, 3}.save(c);
    DesignationOverrideRow{Kind::site, "news.example", Designation::work, 4}.save(c);  // replaces
    MetaStore::setPersonalFolders({"/home/me/Taxes"}, c);
  });
  const auto overrides = db.queue().read([](Connection& c) { return DesignationOverrides::load(c); });
  DesignationOverrides expected;
  expected.sites = {{"news.example", Designation::work}};
  expected.apps = {{"com.tinyspeck.slackmacgap", Designation::work}};
  expected.calendars = {{"cal-1", Designation::personal}};
  expected.personalFolders = {"/home/me/Taxes"};
  EXPECT_EQ(overrides, expected);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM designation_overrides"), 3);
  EXPECT_EQ(db.count("SELECT updated_at FROM designation_overrides WHERE kind = 'site'"), 4);

  // An undecodable folder list reads as none.
  db.execute("UPDATE meta SET value = '{\"a\":1}' WHERE key = 'personalFolders'");
  EXPECT_TRUE(
      db.queue().read([](Connection& c) { return DesignationOverrides::load(c); }).personalFolders.empty());
}

TEST(DesignationOverridesLoad, TheTableRefusesUnknownKindsAndDesignations) {
  StreamsTestDatabase db;
  EXPECT_THROW(db.execute("INSERT INTO designation_overrides VALUES ('folder', 'k', 'work', 1)"), SqlError);
  EXPECT_THROW(db.execute("INSERT INTO designation_overrides VALUES ('site', 'k', 'Work', 1)"), SqlError);
}

TEST(DesignationOverrideRows, DeleteReportsWhetherARowWentAway) {
  StreamsTestDatabase db;
  db.queue().write([](Connection& c) {
    DesignationOverrideRow{Kind::app, "a", Designation::work, 1}.save(c);
  });
  EXPECT_FALSE(
      db.queue().write([](Connection& c) { return DesignationOverrideRow::deleteRow(Kind::site, "a", c); }));
  EXPECT_TRUE(
      db.queue().write([](Connection& c) { return DesignationOverrideRow::deleteRow(Kind::app, "a", c); }));
}

TEST(DefaultWorkClass, CategoryTextAndFolderDecideInThatOrder) {
  struct Case {
    Category category;
    std::optional<std::string_view> text;
    std::optional<std::string_view> path;
    WorkClass expected;
  };
  const Case cases[] = {
      {Category::development, "Filing my tax return", std::nullopt, WorkClass::work},
      {Category::video, "Filing my tax return", std::nullopt, WorkClass::personal},
      {Category::reference, "Tax return guide", std::nullopt, WorkClass::personal},
      {Category::reference, "API guide", std::nullopt, WorkClass::work},
      {Category::development, std::nullopt, "/home/me/Documents/taxes/2024.numbers", WorkClass::personal},
      {Category::development, std::nullopt, "/home/me/Documents/work/taxes.numbers", WorkClass::work},
      {Category::development, std::nullopt, "Documents/taxes/2024.numbers", WorkClass::work},
      {Category::shopping, std::nullopt, std::nullopt, WorkClass::personal},
      {Category::music, std::nullopt, std::nullopt, WorkClass::unknown},
      {Category::meetings, "Doctor appointment", std::nullopt, WorkClass::work},
      {Category::webBrowsing, "Release notes", std::nullopt, WorkClass::unknown},
      {Category::technology, std::nullopt, std::nullopt, WorkClass::personal},
      {Category::system, std::nullopt, std::nullopt, WorkClass::work},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(defaultWorkClass(c.category, c.text, c.path), c.expected)
        << categoryRawValue(c.category) << " / " << c.text.value_or("-") << " / " << c.path.value_or("-");
  }
}

}  // namespace
}  // namespace orlune
