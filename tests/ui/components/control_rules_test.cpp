#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/components/app_icon_choice.h"
#include "ui/components/callout_color.h"
#include "ui/components/control_pill_layout.h"
#include "ui/components/pinned_controls_layout.h"
#include "ui/theme/theme_tokens.h"

namespace orlune {
namespace {

TEST(PinnedControlsLayoutTest, ShortControlsSitOnTheBottomOfAnUnchangingRow) {
  struct Case {
    double controls;
    double row;
    double top;
  };
  for (const Case c : {Case{40, 123, 32 + 37}, Case{77, 123, 32}, Case{100, 146, 32}, Case{0, 123, 109}}) {
    EXPECT_EQ(PinnedControlsLayout::rowHeight(c.controls), c.row) << c.controls;
    EXPECT_EQ(PinnedControlsLayout::controlsTop(c.controls), c.top) << c.controls;
    // The controls end 14 above the row's bottom edge whatever their height.
    EXPECT_EQ(c.row - PinnedControlsLayout::kControlsBottom, c.top + c.controls) << c.controls;
  }
}

TEST(AppIconChoiceTest, SiteIconOnlyForASiteThenApplicationIconThenPlaceholder) {
  struct Case {
    bool isSite, siteIcon, appIcon;
    AppIconContent shown;
  };
  for (const Case c : {
           Case{true, true, true, AppIconContent::siteIcon},
           Case{true, true, false, AppIconContent::siteIcon},
           Case{true, false, true, AppIconContent::applicationIcon},
           Case{false, true, false, AppIconContent::placeholder},
           Case{false, true, true, AppIconContent::applicationIcon},
           Case{true, false, false, AppIconContent::placeholder},
       }) {
    EXPECT_EQ(chooseAppIconContent(c.isSite, c.siteIcon, c.appIcon), c.shown)
        << c.isSite << c.siteIcon << c.appIcon;
  }
}

TEST(AppIconChoiceTest, PlaceholderLetterIsTheFirstCharacterUpperCased) {
  struct Case {
    const char* name;
    const char* letter;
  };
  for (const Case c : {
           Case{"safari", "S"}, Case{"   \n\tterminal", "T"}, Case{"", "?"}, Case{" \n\t \r\n", "?"},
           Case{"\xE2\x80\x83\xC2\xA0x", "X"},  // em space and no-break space are trimmed
           Case{"\xC3\x9F"
                "ach",
                "SS"},                           // sharp s becomes two letters
           Case{"e\xCC\x81toile", "E\xCC\x81"},  // e + combining acute is one character
           Case{"\xC3\xA9"
                "cole",
                "\xC3\x89"},                                                                 // precomposed é
           Case{"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD ok", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"},  // emoji + tone
           Case{"1Password", "1"}, Case{"\xD0\xB6\xD1\x83\xD0\xBA", "\xD0\x96"},             // Cyrillic
       }) {
    EXPECT_EQ(appIconPlaceholderLetter(c.name), c.letter) << c.name;
  }
}

TEST(AppIconChoiceTest, AccessibleNameAndRadius) {
  EXPECT_EQ(appIconAccessibleName("Mail"), "Mail icon");
  EXPECT_EQ(appIconAccessibleName(""), " icon");
  EXPECT_EQ(appIconPlaceholderRadius(32), 10);
  EXPECT_EQ(appIconPlaceholderRadius(20), 10);
  EXPECT_EQ(appIconPlaceholderRadius(16), 8);
}

TEST(ControlPillLayoutTest, LeadPrefersTheIconOverTheTitle) {
  EXPECT_EQ(controlPillLead(true, true), ControlPillLead::icon);
  EXPECT_EQ(controlPillLead(true, false), ControlPillLead::icon);
  EXPECT_EQ(controlPillLead(false, true), ControlPillLead::title);
  EXPECT_EQ(controlPillLead(false, false), ControlPillLead::none);
}

TEST(ControlPillLayoutTest, SteadyWidthIsTheWidestOfTextAndAlternatives) {
  const auto measure = [](const std::string& text) { return 7.0 * static_cast<double>(text.size()); };
  const std::vector<std::string> periods{"Week", "Two weeks", "Month", "All time"};
  // Every selection gives the same width: the pill never moves.
  for (const std::string& label : periods) EXPECT_EQ(steadyTextWidth(label, periods, measure), 63) << label;
  EXPECT_EQ(steadyTextWidth("A longer text than all", periods, measure), 154);
  EXPECT_EQ(steadyTextWidth("Day", {}, measure), 21);
}

TEST(ControlPillLayoutTest, MenuListsEveryValueInOrderWithOneCheck) {
  const std::vector<std::string> labels{"Recent", "Time", "Name"};
  for (std::size_t selected = 0; selected < labels.size(); ++selected) {
    const auto items = controlPillMenuItems(labels, selected);
    ASSERT_EQ(items.size(), labels.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].label, labels[i]);
      EXPECT_EQ(items[i].checked, i == selected);
    }
  }
  for (const auto& item : controlPillMenuItems(labels, 3)) EXPECT_FALSE(item.checked);
}

TEST(CalloutColorTest, EachColourPairsItsAccentWithItsOwnTint) {
  struct Case {
    CalloutColor color;
    ColorRef accent, tint;
  };
  for (const Case c : {
           Case{CalloutColor::orange, theme::coral, {ThemeColor::coral, 0.13}},
           Case{CalloutColor::yellow, theme::yellow, {ThemeColor::amber, 0.14}},
           Case{CalloutColor::blue, theme::selectionFill, {ThemeColor::selectionFill, 0.11}},
           Case{CalloutColor::purple, theme::indigo, {ThemeColor::violetBlue, 0.10}},
           Case{CalloutColor::secondary, theme::mutedInk, {ThemeColor::foreground, 0.05}},
       }) {
    EXPECT_EQ(calloutColors(c.color).accent, c.accent) << static_cast<int>(c.color);
    EXPECT_EQ(calloutColors(c.color).badgeTint, c.tint) << static_cast<int>(c.color);
  }
}

}  // namespace
}  // namespace orlune
