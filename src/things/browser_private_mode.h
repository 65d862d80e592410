#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace orlune {

// Whether a browser window is private, decided from its title, and the
// browser families the readers share.
struct BrowserPrivateMode {
  // In this order. Nothing of a privateMode or indeterminate window is
  // recorded; unsupported is treated like regular.
  enum class Status { regular, privateMode, indeterminate, unsupported };

  // The normalised tab titles of the browser's saved session.
  using TabTitlesProvider = std::function<std::set<std::string>()>;

  // The Chromium family (with Chromium's own Linux ids) and the Firefox family.
  static const std::set<std::string, std::less<>>& chromiumBundleIDs();
  static const std::set<std::string, std::less<>>& firefoxBundleIDs();
  static bool isChromium(std::string_view bundleID);
  static bool isFirefox(std::string_view bundleID);

  // The lower-cased product name that ends the browser's window titles, for
  // browsers of the product table.
  static std::optional<std::string_view> productName(std::string_view bundleID);

  // Safari or a browser of the product table.
  static bool isProductTitled(std::string_view bundleID);
  // A browser of the product table whose normalised title is its product name.
  static bool isBareProductTitle(std::string_view title, std::string_view bundleID);
  // The normalised title ends with marker followed by a profile name that
  // holds no separator.
  static bool hasProfileSuffix(std::string_view normalisedTitle, std::string_view marker);

  // The status of a window of any browser but Safari, from its title. The
  // tab titles are only asked for the Firefox family.
  static Status titleStatus(std::string_view bundleID, std::optional<std::string_view> title,
                            const TabTitlesProvider& tabTitles);
};

inline constexpr std::string_view kSafariBundleID = "com.apple.Safari";

// Lower-cased, without white space and newlines around it.
std::string normalisedBrowserTitle(std::string_view title);

}  // namespace orlune
