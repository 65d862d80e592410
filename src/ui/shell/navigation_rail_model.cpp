#include "ui/shell/navigation_rail_model.h"

#include <algorithm>

#include "ui/theme/theme_tokens.h"

namespace orlune {

std::string railLabel(HistoryPrimarySection section) {
  if (section == HistoryPrimarySection::craft) return "PLAN";
  std::string label(rawValue(section));
  std::transform(label.begin(), label.end(), label.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
  return label;
}

const std::vector<SettingsSection>& railSettingsSections() {
  static const std::vector<SettingsSection> sections = [] {
    using B = SettingsSection::Body;
    std::vector<SettingsSection> out;
    for (const B body : {B::appearance, B::categories, B::data, B::goals, B::notifications, B::permissions,
                         B::personalAndWork, B::privacy, B::recording}) {
      out.push_back(SettingsSection::of(body));
    }
    return out;
  }();
  return sections;
}

std::string railPageAnnouncement(const HistorySelection& selection, const SettingsSection& section) {
  if (selection.kind == HistorySelection::Kind::settings) return "SETTINGS, " + section.label;
  const auto primary = primarySection(selection);
  return primary ? railLabel(*primary) : std::string();
}

NavigationRailModel NavigationRailModel::make(const NavigationRailInput& input, std::string_view badgeText) {
  NavigationRailModel model;
  model.isSettings = input.selection.kind == HistorySelection::Kind::settings;
  const auto selected = primarySection(input.selection);
  for (const HistoryPrimarySection section : kHistoryPrimarySections) {
    const bool isSelected = selected == section;
    model.primaryItems.push_back(
        {section, railLabel(section), isSelected, isSelected ? theme::selectionFill : theme::mutedInk});
  }
  model.settings.isSelected = model.isSettings;
  model.settings.textColor = model.isSettings ? theme::foreground : theme::mutedInk;
  model.settings.showsBadge = input.hasUncategorized;
  model.settings.badgeColor = theme::selectionFill;
  model.settings.accessibilityValue = input.hasUncategorized ? std::string(badgeText) : std::string();
  if (!model.isSettings) return model;
  for (const SettingsSection& section : railSettingsSections()) {
    RailSectionRow row;
    row.section = section;
    row.isSelected = section == input.settingsSection;
    row.isHovered = input.hoveredSection == section.body;
    row.showsBadge = input.hasUncategorized && section.body == SettingsSection::Body::categories;
    row.textColor = row.isSelected  ? theme::selectionInk
                    : row.isHovered ? theme::foreground
                                    : theme::mutedInk;
    row.badgeColor = row.isSelected ? theme::selectionInk : theme::selectionFill;
    if (row.isSelected) {
      row.background = theme::selectionFill;
    } else if (row.isHovered) {
      row.background = theme::selectionFill11;
    }
    row.accessibilityValue = row.showsBadge ? std::string(badgeText) : std::string();
    model.sectionRows.push_back(std::move(row));
  }
  return model;
}

std::optional<HistorySelection> railPrimaryTarget(HistoryPrimarySection section,
                                                  const HistorySelection& current, const std::string& today) {
  HistorySelection target = selectionOf(section, today);
  if (target == current) return std::nullopt;
  return target;
}

bool railSectionTapSelects(const SettingsSection& row, const SettingsSection& current) {
  return !(row == current);
}

SettingsSection::Body railHoverEntered(SettingsSection::Body row) { return row; }

std::optional<SettingsSection::Body> railHoverLeft(std::optional<SettingsSection::Body> hovered,
                                                   SettingsSection::Body row) {
  if (hovered == row) return std::nullopt;
  return hovered;
}

}  // namespace orlune
