#include "stores/excluded_things.h"

#include <array>

#include "base/application_id.h"
#include "base/regex.h"
#include "base/unicode_text.h"
#include "things/browser_bundle_ids.h"

namespace orlune {

namespace {

constexpr std::array<std::string_view, 8> kExcludedSystemBundleIDs{
    "com.apple.loginwindow", "com.apple.systempreferences", "com.apple.ActivityMonitor", "com.apple.Console",
    "com.apple.DiskUtility", "com.apple.keychainaccess",    "com.apple.SystemProfiler",  "com.apple.iCal",
};

const Regex& screenshotTitlePattern() {
  static const Regex pattern = [] {
    Regex::Options options;
    options.caseInsensitive = true;
    return Regex::literal("^(screen ?shot|cleanshot|screen recording)\\b", options);
  }();
  return pattern;
}

}  // namespace

std::span<const std::string_view> excludedSystemBundleIDs() { return kExcludedSystemBundleIDs; }

const std::unordered_set<std::string_view>& ownAppNames() {
  static const std::unordered_set<std::string_view> names{"Orlune"};
  return names;
}

std::string_view excludedAppsClause() {
  return "b.bundle_id != ? AND b.bundle_id NOT IN (?, ?, ?, ?, ?, ?, ?, ?)";
}

SqlArguments excludedAppsArguments() {
  SqlArguments arguments;
  arguments.reserve(1 + kExcludedSystemBundleIDs.size());
  arguments.emplace_back(std::string(kApplicationId));
  for (const std::string_view id : kExcludedSystemBundleIDs) arguments.emplace_back(std::string(id));
  return arguments;
}

bool isScreenshotTitle(std::string_view text) {
  return screenshotTitlePattern().contains(trimWhitespaceAndNewlines(text));
}

bool isExcludedThing(std::string_view bundleID, std::string_view appName, std::string_view kind,
                     std::string_view label) {
  if (bundleID == kApplicationId) return true;
  if (ownAppNames().contains(appName)) return true;
  if (isScreenshotTitle(label)) return true;
  return kind == "app" && isBrowserBundleID(bundleID);
}

}  // namespace orlune
