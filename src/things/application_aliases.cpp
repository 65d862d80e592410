#include "things/application_aliases.h"

#include <algorithm>
#include <array>
#include <utility>

namespace orlune {
namespace {

// Keys in lower case, sorted for binary search.
constexpr std::array<std::pair<std::string_view, std::string_view>, 40> kAliases = {{
    {"brave-browser", "com.brave.Browser"},
    {"brave-browser-beta", "com.brave.Browser"},
    {"code", "com.microsoft.VSCode"},
    {"code-insiders", "com.microsoft.VSCodeInsiders"},
    {"code-oss", "com.microsoft.VSCode"},
    {"com.brave.browser", "com.brave.Browser"},
    {"com.github.ismaelmartinez.teams_for_linux", "com.microsoft.teams2"},
    {"com.google.chrome", "com.google.Chrome"},
    {"com.google.chromedev", "com.google.Chrome.canary"},
    {"com.microsoft.edge", "com.microsoft.edgemac"},
    {"com.opera.opera", "com.operasoftware.Opera"},
    {"com.slack.slack", "com.tinyspeck.slackmacgap"},
    {"com.visualstudio.code", "com.microsoft.VSCode"},
    {"com.vivaldi.vivaldi", "com.vivaldi.Vivaldi"},
    {"firefox", "org.mozilla.firefox"},
    {"firefox-developer-edition", "org.mozilla.firefoxdeveloperedition"},
    {"firefox-esr", "org.mozilla.firefox"},
    {"firefox-nightly", "org.mozilla.nightly"},
    {"firefoxdeveloperedition", "org.mozilla.firefoxdeveloperedition"},
    {"google-chrome", "com.google.Chrome"},
    {"google-chrome-beta", "com.google.Chrome"},
    {"google-chrome-unstable", "com.google.Chrome.canary"},
    {"hyper", "co.zeit.hyper"},
    {"kitty", "net.kovidgoyal.kitty"},
    {"microsoft-edge", "com.microsoft.edgemac"},
    {"microsoft-edge-beta", "com.microsoft.edgemac"},
    {"microsoft-edge-dev", "com.microsoft.edgemac"},
    {"opera", "com.operasoftware.Opera"},
    {"org.mozilla.firefox", "org.mozilla.firefox"},
    {"org.mozilla.firefox.nightly", "org.mozilla.nightly"},
    {"slack", "com.tinyspeck.slackmacgap"},
    {"teams", "com.microsoft.teams"},
    {"teams-for-linux", "com.microsoft.teams2"},
    {"us.zoom.zoom", "us.zoom.xos"},
    {"vivaldi", "com.vivaldi.Vivaldi"},
    {"vivaldi-stable", "com.vivaldi.Vivaldi"},
    {"warp-terminal", "dev.warp.Warp-Stable"},
    {"webex", "Cisco-Systems.Spark"},
    {"zed", "dev.zed.Zed"},
    {"zoom", "us.zoom.xos"},
}};

static_assert(std::is_sorted(kAliases.begin(), kAliases.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; }));

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

std::string tableApplicationID(std::string_view applicationID) {
  std::string key = lowerAscii(applicationID);
  if (key.ends_with(".desktop")) key.resize(key.size() - 8);
  const auto it = std::lower_bound(kAliases.begin(), kAliases.end(), std::string_view(key),
                                   [](const auto& entry, std::string_view k) { return entry.first < k; });
  if (it != kAliases.end() && it->first == key) return std::string(it->second);
  return std::string(applicationID);
}

}  // namespace orlune
