#include "ui/shell/settings_section.h"

namespace orlune {

std::string_view rawValue(SettingsSection::Body body) {
  using Body = SettingsSection::Body;
  switch (body) {
    case Body::recording:
      return "recording";
    case Body::permissions:
      return "permissions";
    case Body::notifications:
      return "notifications";
    case Body::appearance:
      return "appearance";
    case Body::categories:
      return "categories";
    case Body::goals:
      return "goals";
    case Body::personalAndWork:
      return "personalAndWork";
    case Body::privacy:
      return "privacy";
    case Body::data:
      return "data";
  }
  return "recording";
}

std::string_view settingsSectionLabel(SettingsSection::Body body) {
  using Body = SettingsSection::Body;
  switch (body) {
    case Body::recording:
      return "Recording";
    case Body::permissions:
      return "Permissions";
    case Body::notifications:
      return "Notifications";
    case Body::appearance:
      return "Appearance";
    case Body::categories:
      return "Categories";
    case Body::goals:
      return "Goals";
    case Body::personalAndWork:
      return "Personal and work";
    case Body::privacy:
      return "Privacy";
    case Body::data:
      return "Data";
  }
  return "Recording";
}

std::optional<SettingsSection::Body> settingsSectionBody(std::string_view raw) {
  for (const auto body : SettingsSection::kAllBodies) {
    if (rawValue(body) == raw) return body;
  }
  return std::nullopt;
}

SettingsSection SettingsSection::of(Body body) {
  return SettingsSection{body, std::string(settingsSectionLabel(body))};
}

SettingsSection SettingsSection::fromStoredValue(const std::optional<std::string>& stored) {
  if (!stored) return of(Body::recording);
  return of(settingsSectionBody(*stored).value_or(Body::recording));
}

}  // namespace orlune
