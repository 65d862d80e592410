#pragma once

#include <string>
#include <string_view>

namespace orlune {

// Byte-level helpers for text known or tested to be ASCII.

// True when every byte is below 0x80 (the empty text included).
bool isAsciiText(std::string_view text);
// The text without leading and trailing spaces and tabs (nothing else).
std::string trimSpacesAndTabs(std::string_view text);
// Whether a colon-separated list (XDG_CURRENT_DESKTOP: "ubuntu:GNOME")
// holds `name`, ignoring ASCII case.
bool colonListHoldsCaseless(std::string_view list, std::string_view name);

}  // namespace orlune
