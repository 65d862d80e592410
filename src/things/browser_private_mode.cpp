#include "things/browser_private_mode.h"

#include <array>
#include <utility>

#include "base/unicode_text.h"

namespace orlune {
namespace {

using BundleSet = std::set<std::string, std::less<>>;

// Browsers whose window titles end with their product name, and that name
// as the titles end with it. Chromium on Linux titles its windows the same
// way.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kProductNames = {{
    {"com.google.Chrome", "google chrome"},
    {"com.google.Chrome.canary", "google chrome canary"},
    {"org.mozilla.firefox", "mozilla firefox"},
    {"org.mozilla.firefoxdeveloperedition", "firefox developer edition"},
    {"org.mozilla.nightly", "firefox nightly"},
    {"chromium", "chromium"},
    {"chromium-browser", "chromium"},
    {"org.chromium.Chromium", "chromium"},
}};

bool endsWithText(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

std::string normalisedBrowserTitle(std::string_view title) {
  return toLowercase(trimWhitespaceAndNewlines(title));
}

const BundleSet& BrowserPrivateMode::chromiumBundleIDs() {
  static const BundleSet ids = {
      "com.google.Chrome",          "com.google.Chrome.canary",
      "com.brave.Browser",          "com.microsoft.edgemac",
      "company.thebrowser.Browser", "com.vivaldi.Vivaldi",
      "com.operasoftware.Opera",    "chromium",
      "chromium-browser",           "org.chromium.Chromium",
  };
  return ids;
}

const BundleSet& BrowserPrivateMode::firefoxBundleIDs() {
  static const BundleSet ids = {"org.mozilla.firefox", "org.mozilla.firefoxdeveloperedition",
                                "org.mozilla.nightly"};
  return ids;
}

bool BrowserPrivateMode::isChromium(std::string_view bundleID) {
  return chromiumBundleIDs().contains(bundleID);
}
bool BrowserPrivateMode::isFirefox(std::string_view bundleID) {
  return firefoxBundleIDs().contains(bundleID);
}

std::optional<std::string_view> BrowserPrivateMode::productName(std::string_view bundleID) {
  for (const auto& [id, name] : kProductNames) {
    if (id == bundleID) return name;
  }
  return std::nullopt;
}

bool BrowserPrivateMode::isProductTitled(std::string_view bundleID) {
  return bundleID == kSafariBundleID || productName(bundleID).has_value();
}

bool BrowserPrivateMode::isBareProductTitle(std::string_view title, std::string_view bundleID) {
  const auto product = productName(bundleID);
  return product && normalisedBrowserTitle(title) == *product;
}

bool BrowserPrivateMode::hasProfileSuffix(std::string_view normalisedTitle, std::string_view marker) {
  const auto at = normalisedTitle.rfind(marker);
  if (at == std::string_view::npos) return false;
  const auto profile = normalisedTitle.substr(at + marker.size());
  if (profile.empty()) return false;
  for (std::string_view separator : {" - ", " \u2014 ", " \u2013 "}) {
    if (profile.find(separator) != std::string_view::npos) return false;
  }
  return true;
}

BrowserPrivateMode::Status BrowserPrivateMode::titleStatus(std::string_view bundleID,
                                                           std::optional<std::string_view> title,
                                                           const TabTitlesProvider& tabTitles) {
  const bool chromium = isChromium(bundleID);
  if (const auto product = productName(bundleID)) {
    if (!title) return Status::indeterminate;
    const std::string t = normalisedBrowserTitle(*title);
    if (t.empty()) return Status::indeterminate;
    const bool firefox = isFirefox(bundleID);
    if (chromium && endsWithText(t, " (incognito)")) return Status::privateMode;
    if (firefox && (endsWithText(t, " \u2014 private browsing") || endsWithText(t, " - private browsing"))) {
      return Status::privateMode;
    }
    const std::string p(*product);
    if (t == p) return Status::regular;
    if (endsWithText(t, " - " + p) || endsWithText(t, " \u2014 " + p)) return Status::regular;
    if (hasProfileSuffix(t, " - " + p + " - ") || hasProfileSuffix(t, " \u2014 " + p + " \u2014 ")) {
      return Status::regular;
    }
    if (chromium) return Status::indeterminate;
    if (firefox) {
      if (tabTitles && tabTitles().contains(t)) return Status::regular;
      return Status::indeterminate;
    }
    return Status::indeterminate;
  }
  if (!chromium || !title) return Status::unsupported;
  const std::string t = normalisedBrowserTitle(*title);
  for (std::string_view marker : {" (incognito)", " (private)", " (inprivate)"}) {
    if (endsWithText(t, marker)) return Status::privateMode;
  }
  return Status::unsupported;
}

}  // namespace orlune
