#include "ui/shell/navigation_rail_model.h"

#include <gtest/gtest.h>

#include "ui/theme/theme_tokens.h"

namespace orlune {
namespace {

using Body = SettingsSection::Body;
using P = HistoryPrimarySection;

NavigationRailModel railModel(HistorySelection selection, Body section = Body::recording, bool badge = false,
                              std::optional<Body> hovered = std::nullopt) {
  return NavigationRailModel::make({std::move(selection), SettingsSection::of(section), badge, hovered},
                                   "needs");
}

std::vector<bool> selectedPrimaries(const NavigationRailModel& model) {
  std::vector<bool> out;
  for (const auto& item : model.primaryItems) out.push_back(item.isSelected);
  return out;
}

TEST(NavigationRailModelTest, LabelsAreFixedCapitalsWithPlanForCraft) {
  const auto model = railModel(HistorySelection::streams());
  std::vector<std::string> labels;
  for (const auto& item : model.primaryItems) labels.push_back(item.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"TODAY", "STREAMS", "INSIGHTS", "PLAN", "YOU"}));
  EXPECT_EQ(model.settings.label, "SETTINGS");
  std::vector<std::string> sections;
  for (const auto& section : railSettingsSections()) sections.push_back(section.label);
  EXPECT_EQ(sections, (std::vector<std::string>{"Appearance", "Categories", "Data", "Goals", "Notifications",
                                                "Permissions", "Personal and work", "Privacy", "Recording"}));
}

// A page change is said by the rail item that stands for it.
TEST(NavigationRailModelTest, APageIsAnnouncedByItsRailItem) {
  const SettingsSection privacy = SettingsSection::of(Body::privacy);
  EXPECT_EQ(railPageAnnouncement(HistorySelection::streams(), privacy), "STREAMS");
  EXPECT_EQ(railPageAnnouncement(HistorySelection::dayPage("2024-03-05"), privacy), "TODAY");
  EXPECT_EQ(railPageAnnouncement(HistorySelection::craft(), privacy), "PLAN");
  EXPECT_EQ(railPageAnnouncement(HistorySelection::week("2024-03-05"), privacy), "YOU");
  EXPECT_EQ(railPageAnnouncement(HistorySelection::settings(), privacy), "SETTINGS, Privacy");
}

TEST(NavigationRailModelTest, TheSelectedItemFollowsTheSelection) {
  struct Row {
    HistorySelection selection;
    std::vector<bool> selected;
  };
  const Row rows[] = {
      {HistorySelection::dayPage("2024-03-05"), {true, false, false, false, false}},
      {HistorySelection::streams(), {false, true, false, false, false}},
      {HistorySelection::stream("anchor"), {false, true, false, false, false}},
      {HistorySelection::thing(42), {false, true, false, false, false}},
      {HistorySelection::insights(), {false, false, true, false, false}},
      {HistorySelection::craft(), {false, false, false, true, false}},
      {HistorySelection::week("2024-03-05"), {false, false, false, false, true}},
      {HistorySelection::settings(), {false, false, false, false, false}},
  };
  for (const auto& row : rows) {
    const auto model = railModel(row.selection);
    EXPECT_EQ(selectedPrimaries(model), row.selected);
    for (const auto& item : model.primaryItems) {
      EXPECT_EQ(item.textColor, item.isSelected ? theme::selectionFill : theme::mutedInk);
    }
  }
  // Settings: no primary item, SETTINGS selected in the foreground colour,
  // the nine sections unfolded.
  const auto settings = railModel(HistorySelection::settings());
  EXPECT_TRUE(settings.isSettings);
  EXPECT_TRUE(settings.settings.isSelected);
  EXPECT_EQ(settings.settings.textColor, theme::foreground);
  EXPECT_EQ(settings.sectionRows.size(), 9u);
  const auto day = railModel(HistorySelection::dayPage("2024-03-05"));
  EXPECT_FALSE(day.settings.isSelected);
  EXPECT_EQ(day.settings.textColor, theme::mutedInk);
  EXPECT_TRUE(day.sectionRows.empty());
}

TEST(NavigationRailModelTest, TheBadgeShowsBesideSettingsAndCategoriesWithItsSpokenValue) {
  const auto closed = railModel(HistorySelection::streams(), Body::recording, true);
  EXPECT_TRUE(closed.settings.showsBadge);
  EXPECT_EQ(closed.settings.badgeColor, theme::selectionFill);
  EXPECT_EQ(closed.settings.accessibilityValue, "needs");
  const auto open = railModel(HistorySelection::settings(), Body::recording, true);
  for (const auto& row : open.sectionRows) {
    const bool categories = row.section.body == Body::categories;
    EXPECT_EQ(row.showsBadge, categories);
    EXPECT_EQ(row.accessibilityValue, categories ? "needs" : "");
  }
  EXPECT_TRUE(open.settings.showsBadge);
  // On the selected Categories row the dot takes the selection's ink.
  const auto onCategories = railModel(HistorySelection::settings(), Body::categories, true);
  EXPECT_EQ(onCategories.sectionRows[1].badgeColor, theme::selectionInk);
  EXPECT_EQ(open.sectionRows[1].badgeColor, theme::selectionFill);
  const auto none = railModel(HistorySelection::settings(), Body::recording, false);
  EXPECT_FALSE(none.settings.showsBadge);
  EXPECT_EQ(none.settings.accessibilityValue, "");
  EXPECT_FALSE(none.sectionRows[1].showsBadge);
}

TEST(NavigationRailModelTest, SectionRowsShowSelectionAndHover) {
  const auto model = railModel(HistorySelection::settings(), Body::data, false, Body::goals);
  const auto& data = model.sectionRows[2];
  EXPECT_TRUE(data.isSelected);
  EXPECT_EQ(data.textColor, theme::selectionInk);
  EXPECT_EQ(data.background, theme::selectionFill);
  const auto& goals = model.sectionRows[3];
  EXPECT_TRUE(goals.isHovered);
  EXPECT_EQ(goals.textColor, theme::foreground);
  EXPECT_EQ(goals.background, theme::selectionFill11);
  const auto& privacy = model.sectionRows[7];
  EXPECT_EQ(privacy.textColor, theme::mutedInk);
  EXPECT_EQ(privacy.background, std::nullopt);
  // Hovering the selected row keeps the selected look.
  const auto both = railModel(HistorySelection::settings(), Body::data, false, Body::data);
  EXPECT_EQ(both.sectionRows[2].background, theme::selectionFill);
  EXPECT_EQ(both.sectionRows[2].textColor, theme::selectionInk);
  // Two sections with equal bodies but other labels are not the same one.
  SettingsSection renamed = SettingsSection::of(Body::data);
  renamed.label = "Data and storage";
  const auto other =
      NavigationRailModel::make({HistorySelection::settings(), renamed, false, std::nullopt}, "");
  EXPECT_FALSE(other.sectionRows[2].isSelected);
}

TEST(NavigationRailModelTest, PrimaryTapsAskOnlyForAnotherPage) {
  const std::string today = "2024-03-08";
  struct Row {
    P section;
    HistorySelection current;
    std::optional<HistorySelection> target;
  };
  const Row rows[] = {
      {P::today, HistorySelection::dayPage("2024-03-05"), HistorySelection::dayPage(today)},
      {P::today, HistorySelection::dayPage(today), std::nullopt},
      {P::today, HistorySelection::settings(), HistorySelection::dayPage(today)},
      {P::streams, HistorySelection::stream("a"), HistorySelection::streams()},
      {P::streams, HistorySelection::streams(), std::nullopt},
      {P::insights, HistorySelection::craft(), HistorySelection::insights()},
      {P::craft, HistorySelection::craft(), std::nullopt},
      {P::you, HistorySelection::week("2024-03-01"), HistorySelection::week(today)},
      {P::you, HistorySelection::week(today), std::nullopt},
  };
  for (const auto& row : rows) EXPECT_EQ(railPrimaryTarget(row.section, row.current, today), row.target);
  EXPECT_FALSE(railSectionTapSelects(SettingsSection::of(Body::goals), SettingsSection::of(Body::goals)));
  EXPECT_TRUE(railSectionTapSelects(SettingsSection::of(Body::goals), SettingsSection::of(Body::data)));
}

TEST(NavigationRailModelTest, LeavingARowNeverClearsAHoverThatMovedOn) {
  std::optional<Body> hovered = railHoverEntered(Body::goals);
  // The pointer moves quickly: the next row is entered before the first
  // one reports that it was left.
  hovered = railHoverEntered(Body::data);
  hovered = railHoverLeft(hovered, Body::goals);
  EXPECT_EQ(hovered, Body::data);
  hovered = railHoverLeft(hovered, Body::data);
  EXPECT_EQ(hovered, std::nullopt);
  const auto model = railModel(HistorySelection::settings(), Body::recording, false, Body::data);
  int highlighted = 0;
  for (const auto& row : model.sectionRows) highlighted += row.background.has_value() ? 1 : 0;
  EXPECT_EQ(highlighted, 2);  // the selected row and the one hovered, no third
}

}  // namespace
}  // namespace orlune
