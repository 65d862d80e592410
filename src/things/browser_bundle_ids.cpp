#include "things/browser_bundle_ids.h"

#include <algorithm>
#include <array>
#include <string>

#include "things/application_aliases.h"

namespace orlune {
namespace {

constexpr std::array<std::string_view, 12> kBrowserBundleIDs = {
    "com.apple.Safari",
    "com.apple.SafariTechnologyPreview",
    "com.google.Chrome",
    "com.google.Chrome.canary",
    "com.brave.Browser",
    "com.microsoft.edgemac",
    "company.thebrowser.Browser",
    "com.vivaldi.Vivaldi",
    "com.operasoftware.Opera",
    "org.mozilla.firefox",
    "org.mozilla.firefoxdeveloperedition",
    "org.mozilla.nightly",
};

constexpr std::array<std::string_view, 9> kLinuxBrowsers = {
    "chromium",       "chromium-browser", "org.chromium.Chromium",         "org.gnome.Epiphany",
    "org.kde.falkon", "librewolf",        "io.gitlab.librewolf-community", "org.qutebrowser.qutebrowser",
    "waterfox",
};

bool contains(std::span<const std::string_view> set, std::string_view id) {
  return std::find(set.begin(), set.end(), id) != set.end();
}

}  // namespace

std::span<const std::string_view> browserBundleIDs() { return kBrowserBundleIDs; }
std::span<const std::string_view> linuxBrowserApplicationIDs() { return kLinuxBrowsers; }

bool isBrowserBundleID(std::string_view bundleID) {
  if (contains(kBrowserBundleIDs, bundleID) || contains(kLinuxBrowsers, bundleID)) return true;
  const std::string mapped = tableApplicationID(bundleID);
  return mapped != bundleID && contains(kBrowserBundleIDs, mapped);
}

}  // namespace orlune
