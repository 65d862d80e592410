#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/settings/category_choices.h"
#include "ui/settings/designation_row_texts.h"

namespace orlune {
namespace {

using Kind = DesignationOverrides::Kind;

TEST(DesignationRowTextsTest, DisplayNameAndTimeLine) {
  struct Case {
    const char* name;
    DesignationCandidate candidate;
    std::string displayName;
    std::string timeLine;
  };
  const std::vector<Case> cases = {
      {"a named site", {Kind::site, "news.example", "News", 45'000, "News"}, "News", "45s"},
      {"an empty name falls back to the domain",
       {Kind::site, "shop.example", "", 30'000, {}},
       "shop.example",
       "30s"},
      {"an app without a name shows its key",
       {Kind::app, "org.gnome.Nautilus", {}, 65 * 60'000, {}},
       "org.gnome.Nautilus",
       "1h 5m"},
      {"a calendar without a name",
       {Kind::calendar, "cal-7", {}, 12 * 60'000, {}},
       "Untitled calendar",
       "12m"},
      {"an empty calendar name",
       {Kind::calendar, "cal-8", "", 0, {}},
       "Untitled calendar",
       "Not seen in the last 30 days"},
      {"an override alone has no recent time",
       {Kind::app, "org.x", "X", 0, {}},
       "X",
       "Not seen in the last 30 days"},
      {"less than a millisecond is no time",
       {Kind::site, "a.example", "A", -5, {}},
       "A",
       "Not seen in the last 30 days"},
      {"one millisecond is time", {Kind::site, "a.example", "A", 1, {}}, "A", "0s"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(designationCandidateDisplayName(c.candidate), c.displayName) << c.name;
    EXPECT_EQ(designationCandidateTimeLine(c.candidate), c.timeLine) << c.name;
  }
  Localizer german;
  german.addTranslation("Untitled calendar", "Unbenannter Kalender");
  EXPECT_EQ(designationCandidateDisplayName({Kind::calendar, "c", {}, 0, {}}, german),
            "Unbenannter Kalender");
}

TEST(DesignationRowTextsTest, FolderNamesAndTildePaths) {
  struct Case {
    std::string path;
    std::string home;
    std::string name;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"/home/ana/Taxes", "/home/ana", "Taxes", "~/Taxes"},
      {"/home/ana/Taxes/2024/", "/home/ana/", "2024", "~/Taxes/2024/"},
      {"/home/ana", "/home/ana", "ana", "~"},
      {"/home/anabel/School", "/home/ana", "School", "/home/anabel/School"},  // a sibling of home
      {"/srv/shared/Bank", "/home/ana", "Bank", "/srv/shared/Bank"},
      {"/srv/Bank", "", "Bank", "/srv/Bank"},
      {"/srv/Bank", "/", "Bank", "/srv/Bank"},
      {"/", "/home/ana", "/", "/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(folderDisplayName(c.path), c.name) << c.path;
    EXPECT_EQ(tildeAbbreviatedPath(c.path, c.home), c.shown) << c.path << " in " << c.home;
  }
}

TEST(CategoryChoicesTest, TwentyNineNamesInRootOrderWithoutOther) {
  const std::vector<std::string> expected = {
      "AI Assistant", "Arts",        "Audio",         "Communication", "Communities", "Culture",
      "Design",       "Development", "Documentation", "Entertainment", "Finances",    "Gaming",
      "Health",       "Meetings",    "Music",         "News",          "Personal",    "Project Management",
      "Reference",    "Science",     "Shopping",      "Social Media",  "Sports",      "System",
      "Technology",   "Travel",      "Video",         "Web Browsing",  "Work"};
  EXPECT_EQ(choosableCategoryNames(), expected);
  const auto choices = allCategoryChoices();
  ASSERT_EQ(choices.size(), 29U);
  EXPECT_EQ(choices.front(), CategoryChoice{"AI Assistant"});
  EXPECT_EQ(categoryChoiceIndex("Work"), 28U);
  EXPECT_EQ(categoryChoiceIndex("Other"), std::nullopt);
  EXPECT_EQ(categoryChoiceIndex("development"), std::nullopt);  // stored names are exact
}

TEST(CategoryChoicesTest, LabelsAreLocalisedButTheChoiceKeepsTheStoredName) {
  Localizer localizer;
  localizer.addTranslation("work.category.shopping", "Einkaufen");
  EXPECT_EQ(CategoryChoice{"Shopping"}.label(localizer), "Einkaufen");
  EXPECT_EQ(CategoryChoice{"Travel"}.label(localizer), "Travel");
  EXPECT_EQ(CategoryChoice{"Planning"}.label(localizer), "Planning");  // no translation: unchanged
}

}  // namespace
}  // namespace orlune
