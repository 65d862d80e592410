#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace orlune {

// A section of the main window's Settings page: what it shows (stored as its
// raw text, meta "lastSettingsSection") and its title.
struct SettingsSection {
  enum class Body {
    recording,
    permissions,
    notifications,
    appearance,
    categories,
    goals,
    personalAndWork,
    privacy,
    data
  };
  static constexpr std::array<Body, 9> kAllBodies = {
      Body::recording, Body::permissions,     Body::notifications, Body::appearance, Body::categories,
      Body::goals,     Body::personalAndWork, Body::privacy,       Body::data};

  Body body = Body::recording;
  std::string label = "Recording";
  bool operator==(const SettingsSection&) const = default;

  // The section of a body, with its title.
  static SettingsSection of(Body body);
  // The section whose raw text equals the stored text; absent or unknown
  // text gives the Recording section.
  static SettingsSection fromStoredValue(const std::optional<std::string>& stored);
};

std::string_view rawValue(SettingsSection::Body body);
std::optional<SettingsSection::Body> settingsSectionBody(std::string_view raw);
std::string_view settingsSectionLabel(SettingsSection::Body body);

}  // namespace orlune
