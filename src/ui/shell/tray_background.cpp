#include "ui/shell/tray_background.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "base/ascii_text.h"

namespace orlune {

namespace {

std::string_view trayTrimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

}  // namespace

TrayHost trayHostFor(std::string_view ownerProgram, std::string_view currentDesktop) {
  if (ownerProgram == "gnome-shell") return TrayHost::gnomeShell;
  if (ownerProgram == "waybar") return TrayHost::waybar;
  if (ownerProgram == "plasmashell" || ownerProgram == "kded5" || ownerProgram == "kded6")
    return TrayHost::plasma;
  if (!ownerProgram.empty()) return TrayHost::other;
  if (colonListHoldsCaseless(currentDesktop, "GNOME")) return TrayHost::gnomeShell;
  if (colonListHoldsCaseless(currentDesktop, "KDE")) return TrayHost::plasma;
  return TrayHost::other;
}

std::optional<double> plasmaWindowBackgroundLightness(std::string_view kdeglobals) {
  bool inWindow = false;
  while (!kdeglobals.empty()) {
    const auto end = kdeglobals.find('\n');
    const std::string_view line = trayTrimmed(kdeglobals.substr(0, end));
    kdeglobals = end == std::string_view::npos ? std::string_view() : kdeglobals.substr(end + 1);
    if (line.starts_with('[')) {
      inWindow = line == "[Colors:Window]";
      continue;
    }
    if (!inWindow || !line.starts_with("BackgroundNormal")) continue;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos || trayTrimmed(line.substr(0, equals)) != "BackgroundNormal")
      continue;
    std::string_view value = trayTrimmed(line.substr(equals + 1));
    std::array<int, 3> rgb{};
    for (int i = 0; i < 3; ++i) {
      const auto [next, error] = std::from_chars(value.data(), value.data() + value.size(), rgb[i]);
      if (error != std::errc() || rgb[i] < 0 || rgb[i] > 255) return std::nullopt;
      value.remove_prefix(static_cast<std::size_t>(next - value.data()));
      if (i < 2) {
        if (value.empty() || value.front() != ',') return std::nullopt;
        value.remove_prefix(1);
      }
    }
    // HSL lightness, as Qt's QColor::lightnessF gives it.
    const int high = std::max({rgb[0], rgb[1], rgb[2]});
    const int low = std::min({rgb[0], rgb[1], rgb[2]});
    return (high + low) / 2.0 / 255.0;
  }
  return std::nullopt;
}

std::optional<bool> trayBackgroundIsDark(TrayHost host, std::optional<double> hostLightness) {
  switch (host) {
    case TrayHost::gnomeShell:
      return true;
    case TrayHost::waybar:
      return hostLightness ? *hostLightness < 0.5 : true;
    case TrayHost::plasma:
      return hostLightness ? *hostLightness < 0.5 : false;
    case TrayHost::other:
      break;
  }
  return std::nullopt;
}

}  // namespace orlune
