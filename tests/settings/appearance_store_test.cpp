#include "settings/appearance_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <vector>

#include "database/sql/sql_error.h"
#include "settings_test_database.h"

namespace orlune {
namespace {

using testing::SettingsTestDatabase;
using Key = MetaKey;

class AppearanceStoreTest : public ::testing::Test {
 protected:
  SettingsTestDatabase db;
  std::vector<AppearanceTheme> applied;
  AppearanceStore::ApplyTheme apply = [this](AppearanceTheme theme) { applied.push_back(theme); };
};

TEST_F(AppearanceStoreTest, StoredTextsReadExactlyElseDefaults) {
  struct Case {
    std::optional<std::string> theme;
    AppearanceTheme expected;
  };
  for (const Case& c : {Case{std::nullopt, AppearanceTheme::system}, Case{"System", AppearanceTheme::system},
                        Case{"DARK", AppearanceTheme::system}, Case{"light", AppearanceTheme::light},
                        Case{"dark", AppearanceTheme::dark}}) {
    db.put(Key::appearanceTheme, c.theme);
    applied.clear();
    AppearanceStore store(db.meta(), apply);
    EXPECT_EQ(store.theme(), c.expected);
    EXPECT_EQ(applied, std::vector<AppearanceTheme>{c.expected});  // applied once, at creation
  }
  for (const auto& [text, color] : {std::pair{"teal", HighlightColor::teal},
                                    {"Teal", HighlightColor::coraBlue},
                                    {"crimson", HighlightColor::coraBlue},
                                    {"evergreen", HighlightColor::evergreen}}) {
    db.put(Key::highlightColor, std::string(text));
    EXPECT_EQ(AppearanceStore(db.meta(), apply).highlightColor(), color) << text;
  }
}

TEST_F(AppearanceStoreTest, FailedReadMakesNoStoreAndAppliesNothing) {
  db.queue().failStatementAfter(1, SQLITE_IOERR);
  EXPECT_THROW(AppearanceStore(db.meta(), apply), SqlError);
  db.queue().clearInjectedFailure();
  EXPECT_TRUE(applied.empty());
}

TEST_F(AppearanceStoreTest, ChoosingAThemeStoresShowsAndApplies) {
  db.put(Key::appearanceTheme, "dark");
  AppearanceStore store(db.meta(), apply);
  int notified = 0;
  store.addObserver([&] { ++notified; });

  store.chooseTheme(AppearanceTheme::system);
  EXPECT_EQ(db.raw(Key::appearanceTheme), "system");
  EXPECT_EQ(store.theme(), AppearanceTheme::system);
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(applied.back(), AppearanceTheme::system);

  // The current theme again: stored again, nobody notified, still applied.
  db.put(Key::appearanceTheme, std::nullopt);
  store.chooseTheme(AppearanceTheme::system);
  EXPECT_EQ(db.raw(Key::appearanceTheme), "system");
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(applied.size(), 3u);
}

TEST_F(AppearanceStoreTest, FailedWriteLeavesEverythingAsItWas) {
  AppearanceStore store(db.meta(), apply);
  int notified = 0;
  store.addObserver([&] { ++notified; });
  db.queue().failStatementAfter(1, SQLITE_IOERR);
  store.chooseTheme(AppearanceTheme::dark);
  db.queue().clearInjectedFailure();
  EXPECT_EQ(store.theme(), AppearanceTheme::system);
  EXPECT_EQ(applied.size(), 1u);
  EXPECT_EQ(notified, 0);
  EXPECT_EQ(db.raw(Key::appearanceTheme), std::nullopt);

  db.queue().failStatementAfter(1, SQLITE_IOERR);
  store.chooseHighlightColor(HighlightColor::berry);
  db.queue().clearInjectedFailure();
  EXPECT_EQ(store.highlightColor(), HighlightColor::coraBlue);

  store.chooseHighlightColor(HighlightColor::berry);
  EXPECT_EQ(store.highlightColor(), HighlightColor::berry);
  EXPECT_EQ(db.raw(Key::highlightColor), "berry");
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(applied.size(), 1u);  // a colour is never applied
}

TEST_F(AppearanceStoreTest, StoredThemeCanBeAppliedBeforeAnyStoreExists) {
  db.put(Key::appearanceTheme, "dark");
  EXPECT_EQ(applyStoredAppearance(db.meta(), apply), AppearanceTheme::dark);
  EXPECT_EQ(applied, std::vector<AppearanceTheme>{AppearanceTheme::dark});
}

}  // namespace
}  // namespace orlune
