#include "ui/settings/appearance_page_model.h"

#include <gtest/gtest.h>

#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

// Runs the write at once, or refuses it without running it.
SettingsWrite inlineWrite(bool& fails) {
  return [&fails](std::function<void()> work, std::function<void(bool)> done) {
    if (fails) return done(false);
    work();
    done(true);
  };
}

struct AppearanceFixture : ::testing::Test {
  AppearanceFixture() {
    store = std::make_unique<AppearanceStore>(MetaStore(db.queue()), [this](AppearanceTheme theme) {
      steps.push_back("apply " + std::string(appearanceThemeText(theme)) +
                      " meta=" + stored("appearanceTheme"));
    });
    store->addObserver([this] {
      steps.push_back("store " + std::string(appearanceThemeText(store->theme())) + "/" +
                      std::string(highlightColorText(store->highlightColor())) +
                      " meta=" + stored("appearanceTheme") + "," + stored("highlightColor"));
    });
    steps.clear();
  }
  std::string stored(const char* key) {
    return db.text(std::string("SELECT value FROM meta WHERE key = '") + key + "'").value_or("-");
  }
  testing::MigratedTestDatabase db;
  std::unique_ptr<AppearanceStore> store;
  std::vector<std::string> steps;
  bool fails = false;
};

TEST_F(AppearanceFixture, AThemeIsStoredFirstThenShownThenApplied) {
  chooseAppearanceTheme(*store, MetaStore(db.queue()), inlineWrite(fails), AppearanceTheme::dark);
  EXPECT_EQ(steps, (std::vector<std::string>{"store dark/coraBlue meta=dark,-", "apply dark meta=dark"}));
  steps.clear();
  // The same theme again: written and applied, nobody told.
  chooseAppearanceTheme(*store, MetaStore(db.queue()), inlineWrite(fails), AppearanceTheme::dark);
  EXPECT_EQ(steps, (std::vector<std::string>{"apply dark meta=dark"}));
  steps.clear();
  chooseAppearanceTheme(*store, MetaStore(db.queue()), inlineWrite(fails), AppearanceTheme::system);
  EXPECT_EQ(stored("appearanceTheme"), "system");
  EXPECT_EQ(steps.back(), "apply system meta=system");
}

TEST_F(AppearanceFixture, AFailedWriteLeavesTheStoreAndTheAppearanceAlone) {
  fails = true;
  chooseAppearanceTheme(*store, MetaStore(db.queue()), inlineWrite(fails), AppearanceTheme::light);
  chooseHighlightColor(*store, MetaStore(db.queue()), inlineWrite(fails), HighlightColor::berry);
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(store->theme(), AppearanceTheme::system);
  EXPECT_EQ(store->highlightColor(), HighlightColor::coraBlue);
  EXPECT_EQ(stored("appearanceTheme"), "-");
}

TEST_F(AppearanceFixture, AColourIsStoredThenShownWithoutApplying) {
  chooseHighlightColor(*store, MetaStore(db.queue()), inlineWrite(fails), HighlightColor::evergreen);
  EXPECT_EQ(steps, (std::vector<std::string>{"store system/evergreen meta=-,evergreen"}));
  steps.clear();
  chooseHighlightColor(*store, MetaStore(db.queue()), inlineWrite(fails), HighlightColor::evergreen);
  EXPECT_TRUE(steps.empty());
}

TEST(AppearanceTextsTest, ThemesAndColoursHaveTheirPlainNames) {
  std::vector<std::string_view> themes;
  for (const auto theme : kAllAppearanceThemes) themes.push_back(appearanceThemeLabel(theme));
  EXPECT_EQ(themes, (std::vector<std::string_view>{"Auto", "Light", "Dark"}));
  std::vector<std::string_view> colours;
  for (const auto colour : kAllHighlightColors) colours.push_back(highlightColorName(colour));
  EXPECT_EQ(colours, (std::vector<std::string_view>{"Blue", "Teal", "Violet", "Berry", "Evergreen"}));
}

}  // namespace
}  // namespace orlune
