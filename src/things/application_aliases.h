#pragma once

#include <string>
#include <string_view>

namespace orlune {

// Cross-platform applications are known to the built-in tables under one
// identifier each ("com.google.Chrome", "org.mozilla.firefox", …). On Linux a
// window names its application by desktop-file id ("google-chrome",
// "firefox"), Flatpak id or WM_CLASS; this maps those names to the table
// identifier. Matching ignores ASCII case and a trailing ".desktop". Any other
// identifier comes back unchanged, so Linux-only applications keep their own
// ids.
std::string tableApplicationID(std::string_view applicationID);

}  // namespace orlune
