#include "ui/theme/category_visuals.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "things/category.h"
#include "ui/theme/category_palette.h"
#include "ui/theme/icon_glyph.h"
#include "ui/theme/work_type_visuals.h"

namespace orlune {
namespace {

// The case names of the glyphs, in declaration order.
const char* const kGlyphCaseNames[] = {
    "calendarRange",
    "settings",
    "settings2",
    "rotateCw",
    "chevronDown",
    "chevronRight",
    "chevronLeft",
    "arrowLeft",
    "clockFading",
    "crosshair",
    "circleCheck",
    "info",
    "check",
    "circleX",
    "circleMinus",
    "x",
    "star",
    "arrowRight",
    "arrowUpRight",
    "panelLeft",
    "calendar",
    "clock",
    "listSortDescending",
    "power",
    "zap",
    "trophy",
    "triangleAlert",
    "bell",
    "bellOff",
    "lightbulb",
    "pause",
    "play",
    "layers",
    "users",
    "chartLine",
    "receiptText",
    "sparkles",
    "codeXml",
    "messagesSquare",
    "thumbsUp",
    "shoppingCart",
    "wrench",
    "gamepad2",
    "newspaper",
    "fileChartPie",
    "notebookPen",
    "palette",
    "squareActivity",
    "fileText",
    "bookType",
    "music",
    "film",
    "user",
    "userRound",
    "folder",
    "usersRound",
    "badgeDollarSign",
    "planeTakeoff",
    "circleQuestionMark",
    "video",
    "globe",
    "messageSquareWarning",
    "bookOpenText",
    "pencil",
    "headphones",
    "monitorPlay",
    "presentation",
    "squareTerminal",
    "search",
    "swatchBook",
    "projector",
    "messageCircleMore",
    "cpu",
    "volleyball",
    "guitar",
    "popcorn",
    "flaskConical",
    "paintbrush",
    "landmark",
};

// A hyphen before every capital letter (made lower case) and before a
// trailing number.
std::string kebabCase(const std::string& caseName) {
  std::string out;
  for (std::size_t i = 0; i < caseName.size(); ++i) {
    const char c = caseName[i];
    if (std::isupper(static_cast<unsigned char>(c))) {
      out += '-';
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (std::isdigit(static_cast<unsigned char>(c)) && i > 0 &&
               !std::isdigit(static_cast<unsigned char>(caseName[i - 1]))) {
      out += '-';
      out += c;
    } else {
      out += c;
    }
  }
  return out;
}

TEST(IconGlyphTest, EveryGlyphIsNamedByItsCaseNameInHyphenatedWords) {
  ASSERT_EQ(std::size(kGlyphCaseNames), kIconGlyphCount);
  for (std::size_t i = 0; i < kIconGlyphCount; ++i) {
    const IconGlyph glyph = allIconGlyphs()[i];
    EXPECT_EQ(iconGlyphName(glyph), kebabCase(kGlyphCaseNames[i])) << kGlyphCaseNames[i];
    EXPECT_EQ(iconGlyphNamed(iconGlyphName(glyph)), glyph);
  }
  EXPECT_EQ(iconGlyphName(IconGlyph::settings2), "settings-2");
  EXPECT_EQ(iconGlyphName(IconGlyph::codeXml), "code-xml");
  EXPECT_EQ(iconGlyphName(IconGlyph::x), "x");
}

TEST(IconGlyphTest, OnlyTheExactNameFindsAGlyph) {
  EXPECT_EQ(iconGlyphNamed("circle-question-mark"), IconGlyph::circleQuestionMark);
  for (const char* name :
       {"Circle-Question-Mark", "circle question mark", "circleQuestionMark", "", "gamepad2"}) {
    EXPECT_EQ(iconGlyphNamed(name), std::nullopt) << name;
  }
}

TEST(CategoryVisualsTest, CategoryIconsCoverEveryCategoryAndTheBucketNames) {
  for (const Category category : allCategories()) {
    EXPECT_TRUE(categoryIconTableContains(categoryDisplayName(category))) << categoryDisplayName(category);
  }
  struct Case {
    const char* name;
    IconGlyph icon;
  };
  const Case cases[] = {
      {"Docs", IconGlyph::fileText},
      {"Documentation", IconGlyph::fileText},
      {"Uncategorized", IconGlyph::circleQuestionMark},
      {"Other", IconGlyph::circleQuestionMark},
      {"Meetings", IconGlyph::video},
      {"Data", IconGlyph::codeXml},
      {"Terminal", IconGlyph::squareTerminal},
      {"Utilities", IconGlyph::wrench},
      {"Gaming", IconGlyph::gamepad2},
      {"Video Streaming", IconGlyph::film},
      // Keys match exactly: any other spelling falls back.
      {"development", IconGlyph::circleQuestionMark},
      {"Development ", IconGlyph::circleQuestionMark},
      {"", IconGlyph::circleQuestionMark},
  };
  for (const auto& c : cases) EXPECT_EQ(categoryIcon(c.name), c.icon) << c.name;
  EXPECT_FALSE(categoryIconTableContains("development"));
}

TEST(CategoryVisualsTest, ChoosersOfferEveryCategoryButOtherInTheLocalesOrder) {
  const auto& names = sortedCategoryNames();
  EXPECT_EQ(names.size(), 29u);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Other"), 0);
  // Byte order would put "AI Assistant" first as well but "Web Browsing"
  // before "Work" and "Social Media" before "Sports" too: check the start.
  const std::vector<std::string> start(names.begin(), names.begin() + 6);
  EXPECT_EQ(start, (std::vector<std::string>{"AI Assistant", "Arts", "Audio", "Communication", "Communities",
                                             "Culture"}));
  EXPECT_EQ(&sortedCategoryNames(), &names);
}

TEST(CategoryVisualsTest, NamesThatCompareEqualKeepTheirFirstOrder) {
  // An order that finds every name equal leaves the starting order.
  const auto unsorted = sortCategoryNames([](std::string_view, std::string_view) { return 0; });
  ASSERT_EQ(unsorted.size(), 29u);
  EXPECT_EQ(unsorted.front(), "Development");
  EXPECT_EQ(unsorted[1], "Design");
  EXPECT_EQ(unsorted.back(), "Culture");
}

TEST(CategoryVisualsTest, PaletteHashOfSampleNames) {
  struct Case {
    const char* text;
    std::uint32_t hash;
  };
  const Case cases[] = {
      {"", 0},
      {"a", 97},
      {"ab", 3105},
      {"Reading", 1549900180},
      {"Café", 2092609},              // one UTF-16 unit for é
      {"\xF0\x9F\x98\x80", 1772899},  // U+1F600: a surrogate pair
      {"Weekly review", 68310089},    // the signed value is negative
      {"Customer calls", 554675405},
      {"polygenelubricants", 2147483648u},  // the one value without a positive twin
  };
  for (const auto& c : cases) EXPECT_EQ(stablePaletteHash(c.text), c.hash) << c.text;
}

TEST(CategoryPaletteTest, SlotsFollowTheFixedOrderElseTheNamesHash) {
  struct Case {
    const char* name;
    std::size_t slot;
  };
  const Case cases[] = {
      {"Development", 0},
      {"AI Assistant", 1},
      {"Documentation", 0},
      {"Culture", 4},
      {"Other", 2},
      // Not in the order: 64-bit FNV-1a modulo 5; the empty name hashes to
      // the offset basis.
      {"", 2},
      {"culture", 0},
      {"development", 2},
      {"Gardening", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(categoryPaletteIndex(c.name), c.slot) << c.name;
  for (const Category category : allCategories()) {
    const auto& order = chartCategoryOrder();
    EXPECT_NE(std::find(order.begin(), order.end(), categoryDisplayName(category)), order.end());
  }
}

TEST(WorkTypeVisualsTest, ColoursAndIconsOfTheWorkTypeNames) {
  struct Case {
    const char* name;
    WorkTypeColor color;
    IconGlyph icon;
  };
  const Case cases[] = {
      {"Reading", WorkTypeColor::poppy, IconGlyph::bookOpenText},
      {"Writing", WorkTypeColor::honey, IconGlyph::pencil},
      {"Listening", WorkTypeColor::wheat, IconGlyph::headphones},
      {"Watching", WorkTypeColor::duskSlate, IconGlyph::monitorPlay},
      {"Planning", WorkTypeColor::heather, IconGlyph::presentation},
      {"Coding", WorkTypeColor::eveningBlue, IconGlyph::squareTerminal},
      {"Searching", WorkTypeColor::orchid, IconGlyph::search},
      {"Designing", WorkTypeColor::apricot, IconGlyph::swatchBook},
      {"Meeting", WorkTypeColor::sage, IconGlyph::projector},
      {"Chatting", WorkTypeColor::wildRose, IconGlyph::messageCircleMore},
      {"Browsing", WorkTypeColor::meadowGrass, IconGlyph::globe},
      {"Meetings", WorkTypeColor::sage, IconGlyph::projector},
      {"Video meeting", WorkTypeColor::sage, IconGlyph::projector},
      {"Unclassified", WorkTypeColor::warmGray, IconGlyph::circleQuestionMark},
      {"reading", WorkTypeColor::warmGray, IconGlyph::circleQuestionMark},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(workTypePaletteColor(c.name), c.color) << c.name;
    EXPECT_EQ(workTypeIcon(c.name), c.icon) << c.name;
    const WorkTypeColors colors = workTypeColors(c.name);
    EXPECT_EQ(colors.ink.color, workTypeInk(c.color));
    EXPECT_EQ(colors.fill.color, workTypeFill(c.color));
    EXPECT_EQ(colors.secondInk, colors.ink);
  }
}

}  // namespace
}  // namespace orlune
