#pragma once

#include <span>
#include <string_view>

namespace orlune {

// The twelve web browsers of the built-in tables, by bundle identifier.
std::span<const std::string_view> browserBundleIDs();

// Browsers that exist only on Linux, under their desktop-file ids.
std::span<const std::string_view> linuxBrowserApplicationIDs();

// True for one of the twelve identifiers, a Linux id that maps to one of them
// (see tableApplicationID) or a Linux-only browser.
bool isBrowserBundleID(std::string_view bundleID);

}  // namespace orlune
