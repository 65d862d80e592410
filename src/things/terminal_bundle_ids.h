#pragma once

#include <span>
#include <string_view>

namespace orlune::EntityResolver {

// The terminal applications whose window titles name a working folder:
// iTerm2, Terminal, Warp, Hyper and kitty, and the Linux terminals under
// their desktop-file ids. Exact match.
std::span<const std::string_view> terminalBundleIDs();
bool isTerminalBundleID(std::string_view bundleID);

}  // namespace orlune::EntityResolver
