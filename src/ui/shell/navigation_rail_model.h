#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/localization.h"
#include "ui/shell/history_selection.h"
#include "ui/shell/settings_section.h"
#include "ui/theme/theme_color.h"

namespace orlune {

// The navigation rail's measures, in logical pixels.
struct NavigationRailMetrics {
  static constexpr int width = 200;
  static constexpr int primarySpacing = 18;
  static constexpr int horizontalPadding = 5;
  static constexpr int topPadding = 123;
  static constexpr int settingsSpacing = 8;
  static constexpr int sectionSpacing = 4;
  static constexpr int bottomPadding = 20;
  static constexpr int sectionHorizontalPadding = 10;
  static constexpr int sectionMinimumHeight = 28;
  static constexpr int sectionCornerRadius = 9;
  static constexpr int badgeDiameter = 6;
  static constexpr int labelSpacing = 4;
  // Around a primary item or SETTINGS: the focus ring's room beyond the
  // item (within the horizontal padding) and its distance from the label.
  static constexpr int focusRingRoom = 5;
  static constexpr int focusRingGap = 3;
};
static_assert(NavigationRailMetrics::focusRingRoom <= NavigationRailMetrics::horizontalPadding,
              "the focus ring's room lies within the rail");

// Spoken after SETTINGS and Categories while applications or sites still
// need a category.
inline constexpr LocalizedString kRailUncategorizedBadgeText{
    "Apps or sites need a category", "Apps or sites need a category",
    "History rail: spoken after SETTINGS and Categories while Categories lists anything to map"};

// What the rail shows: the selection, the Settings section, whether the
// uncategorized list has items, and the section under the pointer.
struct NavigationRailInput {
  HistorySelection selection;
  SettingsSection settingsSection;
  bool hasUncategorized = false;
  std::optional<SettingsSection::Body> hoveredSection;
};

struct RailPrimaryItem {
  HistoryPrimarySection section = HistoryPrimarySection::today;
  std::string label;
  bool isSelected = false;
  ColorRef textColor;
  bool operator==(const RailPrimaryItem&) const = default;
};

struct RailSettingsItem {
  std::string label = "SETTINGS";
  bool isSelected = false;
  ColorRef textColor;
  bool showsBadge = false;
  ColorRef badgeColor;
  std::string accessibilityValue;  // the badge's spoken value, or empty
  bool operator==(const RailSettingsItem&) const = default;
};

struct RailSectionRow {
  SettingsSection section;
  bool isSelected = false;
  bool isHovered = false;
  bool showsBadge = false;
  ColorRef textColor;
  ColorRef badgeColor;
  std::optional<ColorRef> background;  // none: clear
  std::string accessibilityValue;
  bool operator==(const RailSectionRow&) const = default;
};

// Everything the rail draws and exposes, from its input.
struct NavigationRailModel {
  std::vector<RailPrimaryItem> primaryItems;  // today, streams, insights, craft, you
  RailSettingsItem settings;
  bool isSettings = false;
  std::vector<RailSectionRow> sectionRows;  // only while Settings is shown
  bool operator==(const NavigationRailModel&) const = default;

  // `badgeText` is the looked-up spoken value of the badge.
  static NavigationRailModel make(const NavigationRailInput& input, std::string_view badgeText);
};

// The label of a primary item: its raw value in capitals, "PLAN" for craft.
std::string railLabel(HistoryPrimarySection section);

// What a screen reader hears when the page shown changes: the rail label of
// its item, and in Settings the section after it ("SETTINGS, Recording");
// empty when no item stands for the page.
std::string railPageAnnouncement(const HistorySelection& selection, const SettingsSection& section);

// The Settings sections the rail unfolds, alphabetical by label.
const std::vector<SettingsSection>& railSettingsSections();

// The page a primary item asks for when tapped on `current`, with today's
// day key; none when that is the page already shown.
std::optional<HistorySelection> railPrimaryTarget(HistoryPrimarySection section,
                                                  const HistorySelection& current, const std::string& today);

// Whether tapping a section row asks for it: only when it is not the
// section shown.
bool railSectionTapSelects(const SettingsSection& row, const SettingsSection& current);

// The hovered section after the pointer enters a row, and after it leaves
// one: leaving clears the hover only when it still names that row.
SettingsSection::Body railHoverEntered(SettingsSection::Body row);
std::optional<SettingsSection::Body> railHoverLeft(std::optional<SettingsSection::Body> hovered,
                                                   SettingsSection::Body row);

}  // namespace orlune
