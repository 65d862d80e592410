#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

#include "things/application_categories.h"
#include "things/application_category_type.h"
#include "things/browser_bundle_ids.h"
#include "things/category.h"
#include "things/category_mapping.h"
#include "things/legacy_category_names.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

using Opt = std::optional<std::string>;

std::optional<Category> noSite(std::string_view) { return std::nullopt; }

CategoryMapping builtIn() { return CategoryMapping::withOverrides(CategoryMapping::empty()); }

TEST(CategoryTables, ApplicationTableHoldsEveryRowWithItsCounts) {
  const auto rows = crossPlatformAppCategoryRows();
  ASSERT_EQ(rows.size(), 195u);
  std::map<Category, int> counts;
  std::set<std::string_view> keys;
  for (const auto& [key, category] : rows) {
    ++counts[category];
    keys.insert(key);
  }
  EXPECT_EQ(keys.size(), 195u);
  EXPECT_EQ(counts[Category::development], 44);
  EXPECT_EQ(counts[Category::design], 22);
  EXPECT_EQ(counts[Category::work], 20);
  EXPECT_EQ(counts[Category::communication], 23);
  EXPECT_EQ(counts[Category::projectManagement], 16);
  EXPECT_EQ(counts[Category::aiAssistant], 6);
  EXPECT_EQ(counts[Category::reference], 9);
  EXPECT_EQ(counts[Category::system], 39);
  EXPECT_EQ(counts[Category::video], 4);
  EXPECT_EQ(counts[Category::personal], 4);
  // Every cross-platform row survives in the merged table, unchanged.
  const auto& table = builtInAppCategories();
  for (const auto& [key, category] : rows) EXPECT_EQ(table.at(std::string(key)), category) << key;
  for (const auto& [key, category] : linuxAppCategoryRows()) {
    EXPECT_FALSE(keys.contains(key)) << "Linux row shadows a table row: " << key;
  }
  EXPECT_EQ(appStoreCategories().size(), 15u);
  EXPECT_EQ(browserBundleIDs().size(), 12u);
}

TEST(CategoryTables, RawValuesAndLegacyNames) {
  EXPECT_EQ(categoryFromRawValue("Web Browsing"), Category::webBrowsing);
  EXPECT_EQ(categoryFromRawValue("Web browsing"), std::nullopt);
  EXPECT_EQ(categoryFromRawValue("Writing"), std::nullopt);
  EXPECT_EQ(legacyCategory("Writing"), Category::work);
  EXPECT_EQ(legacyCategory("Utilities & System"), Category::system);
  EXPECT_EQ(legacyCategory("Media"), Category::audio);
  EXPECT_EQ(legacyCategory("media"), std::nullopt);
  EXPECT_EQ(legacyCategoryNames().size(), 10u);
  // The rename migration renames them all at once: no name may be both.
  for (const auto& [oldName, category] : legacyCategoryNames()) {
    EXPECT_EQ(categoryFromRawValue(oldName), std::nullopt) << oldName;
  }
}

TEST(CategoryLookup, ApplicationRules) {
  const CategoryMapping mapping = builtIn();
  struct Case {
    const char* appName;
    const char* bundleID;
    Category expected;
  };
  const Case cases[] = {
      {"Code", "com.microsoft.VSCode", Category::development},       // mixed-case built-in key, exact step
      {"  steam  ", "com.valvesoftware.unknown", Category::gaming},  // trimmed, lower-cased name
      {"Figma", "com.figma.Desktop", Category::design},
      {"Visual Studio Code", "code", Category::development},      // Linux id through the alias table
      {"Slack", "com.slack.Slack", Category::communication},      // Flatpak id through the alias table
      {"Terminal", "org.gnome.Terminal", Category::development},  // Linux terminal under its own id
      {"Files", "org.gnome.Nautilus", Category::system},
      {"Mystery", "org.example.Mystery", Category::other},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mapping.category(c.appName, c.bundleID, std::nullopt, std::nullopt, std::nullopt, noSite),
              c.expected)
        << c.bundleID;
  }
}

TEST(CategoryLookup, LowerCasedOverrideBeatsMixedCaseBuiltInRow) {
  CategoryMapping overrides;
  overrides.apps["com.microsoft.vscode"] = Category::work;
  const CategoryMapping mapping = CategoryMapping::withOverrides(overrides);
  EXPECT_EQ(
      mapping.category("Code", "com.microsoft.VSCode", std::nullopt, std::nullopt, std::nullopt, noSite),
      Category::work);
}

TEST(CategoryLookup, ApplicationDeclaredCategoryType) {
  testing::TempDir dir;
  const auto write = [&](const char* name, const char* text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  };
  const std::string game = write("game.desktop", "[Desktop Entry]\nName=Game\nCategories=Game;ArcadeGame;\n");
  const std::string weather =
      write("weather.desktop",
            "[Desktop Action x]\nCategories=Game;\n[Desktop Entry]\nCategories=Utility;Education;\n");
  const std::string none = write("none.desktop", "[Desktop Entry]\nName=Nothing\n");
  const std::string notDesktop = write("tool.txt", "[Desktop Entry]\nCategories=Game;\n");
  const CategoryMapping mapping = builtIn();
  const auto lookup = [&](const std::string& path) {
    return mapping.category("Unknown", "org.example.Unknown", std::nullopt, std::nullopt, path, noSite);
  };
  EXPECT_EQ(lookup(game), Category::gaming);
  EXPECT_EQ(lookup(weather), Category::reference);  // only the [Desktop Entry] group counts
  EXPECT_EQ(lookup(none), Category::other);
  EXPECT_EQ(lookup(notDesktop), Category::other);
  EXPECT_EQ(lookup((dir / "missing.desktop").string()), Category::other);
  EXPECT_EQ(categoryOfApplicationType("public.app-category.games.puzzle"), Category::gaming);
  EXPECT_EQ(categoryOfApplicationType("public.app-category.weather"), Category::reference);
  EXPECT_EQ(categoryOfApplicationType("public.app-category.utilities"), std::nullopt);
}

TEST(CategoryLookup, SitesAndBrowsers) {
  CategoryMapping overrides;
  overrides.sites["example.com"] = Category::news;
  overrides.sites["uk"] = Category::travel;
  overrides.sites["github.com"] = Category::shopping;  // never consulted
  const CategoryMapping mapping = CategoryMapping::withOverrides(overrides);
  const auto siteFn = [](std::string_view domain) -> std::optional<Category> {
    if (domain == "known.org") return Category::science;
    return std::nullopt;
  };
  const auto browser = [&](Opt domain, Opt url) {
    return mapping.category("Google Chrome", "com.google.Chrome", domain, url, std::nullopt, siteFn);
  };
  EXPECT_EQ(browser("www.Example.com", Opt("https://www.example.com/a")), Category::news);
  EXPECT_EQ(browser("news.example.com", std::nullopt), Category::news);
  EXPECT_EQ(browser("shop.co.uk", std::nullopt), Category::travel);  // the walk reaches the last label
  EXPECT_EQ(browser("known.org", std::nullopt), Category::science);
  EXPECT_EQ(browser("unknown.net", std::nullopt), Category::other);
  EXPECT_EQ(browser(std::nullopt, std::nullopt), Category::webBrowsing);
  EXPECT_EQ(browser("github.com", Opt("https://github.com/acme/web/ISSUES/12")), Category::projectManagement);
  EXPECT_EQ(browser("gist.github.com", Opt("https://github.com/acme/web/pull/3")), Category::development);
  EXPECT_EQ(browser("github.com", Opt("github.com/acme/web/issues/3")), Category::development);  // no scheme
  EXPECT_EQ(browser("github.com", std::nullopt), Category::development);
  // A browser never reaches the application table, even with an override naming it.
  CategoryMapping browserOverride;
  browserOverride.apps["com.google.chrome"] = Category::work;
  EXPECT_EQ(
      CategoryMapping::withOverrides(browserOverride)
          .category("Google Chrome", "com.google.Chrome", std::nullopt, std::nullopt, std::nullopt, noSite),
      Category::webBrowsing);
  // Linux browsers count as browsers.
  EXPECT_EQ(mapping.category("Chromium", "chromium", std::nullopt, std::nullopt, std::nullopt, noSite),
            Category::webBrowsing);
  EXPECT_EQ(mapping.category("Firefox", "firefox", std::nullopt, std::nullopt, std::nullopt, noSite),
            Category::webBrowsing);
  // A non-browser without a site is other; with one, the site rules apply once no app rule matched.
  EXPECT_EQ(
      mapping.category("Mystery", "org.example.Mystery", std::nullopt, std::nullopt, std::nullopt, noSite),
      Category::other);
  EXPECT_EQ(mapping.category("Mystery", "org.example.Mystery", Opt("example.com"), std::nullopt, std::nullopt,
                             noSite),
            Category::news);
}

TEST(CategoryOverrideWalk, TriesEachParentDownToTheLastLabel) {
  CategoryMap sites;
  EXPECT_EQ(CategoryMapping::siteOverride("a.b.c.d", sites), std::nullopt);
  sites["c.d"] = Category::arts;
  EXPECT_EQ(CategoryMapping::siteOverride("A.B.C.D", sites), Category::arts);
  sites["b.c.d"] = Category::music;
  EXPECT_EQ(CategoryMapping::siteOverride("a.b.c.d", sites), Category::music);  // longest suffix wins
  sites["a.b.c.d"] = Category::sports;
  EXPECT_EQ(CategoryMapping::siteOverride("www.a.b.c.d", sites), Category::sports);
  CategoryMap topLevel{{"d", Category::health}};
  EXPECT_EQ(CategoryMapping::siteOverride("a.b.c.d", topLevel), Category::health);
  EXPECT_EQ(CategoryMapping::siteOverride("d", topLevel), Category::health);
  EXPECT_EQ(CategoryMapping::siteOverride("e", topLevel), std::nullopt);
  // Only one leading "www." goes.
  CategoryMap www{{"www.example.com", Category::news}};
  EXPECT_EQ(CategoryMapping::siteOverride("www.www.example.com", www), Category::news);
  EXPECT_EQ(CategoryMapping::siteOverride("www.example.com", www), std::nullopt);
}

TEST(CategoryOverrideNormalization, KeysAndValues) {
  const std::map<std::string, std::string> raw = {
      {"  Com.Figma.Desktop \n", "Writing"},  // legacy value, key trimmed and lower-cased
      {"   ", "Design"},                      // blank key dropped
      {"slack", "Chat stuff"},                // unknown value dropped
      {"zoom", "Meetings"},
      {"notes", "web browsing"},  // case differs: dropped
  };
  const CategoryMap normalized = CategoryMapping::normalizedOverrides(raw);
  EXPECT_EQ(normalized, (CategoryMap{{"com.figma.desktop", Category::work}, {"zoom", Category::meetings}}));
}

}  // namespace
}  // namespace orlune

#include "things/outside_sites.h"

namespace orlune {
namespace {

TEST(OutsideSites, HostRoles) {
  EXPECT_TRUE(hostIsDomainOrSubdomain("github.com", "github.com"));
  EXPECT_TRUE(hostIsDomainOrSubdomain("gist.github.com", "github.com"));
  EXPECT_FALSE(hostIsDomainOrSubdomain("notgithub.com", "github.com"));
  EXPECT_FALSE(hostIsDomainOrSubdomain("github.com.evil", "github.com"));
  EXPECT_TRUE(OutsideSites::isDocumentsHost("docs.google.com"));
  EXPECT_FALSE(OutsideSites::isDocumentsHost("x.docs.google.com"));  // exact
  EXPECT_TRUE(OutsideSites::isNotesHost("acme.notion.site"));
  EXPECT_TRUE(OutsideSites::isHostedTracker("acme.atlassian.net"));
  EXPECT_FALSE(OutsideSites::isFileStorageHost("a.drive.google.com"));
  EXPECT_TRUE(OutsideSites::isCodeHostDomain("api.github.com"));
  EXPECT_FALSE(OutsideSites::isCodeHostDomain("gitlab.com"));
}

}  // namespace
}  // namespace orlune
