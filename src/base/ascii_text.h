#pragma once

#include <string>
#include <string_view>

namespace orlune {

// Byte-level helpers for text known or tested to be ASCII.

// True when every byte is below 0x80 (the empty text included).
bool isAsciiText(std::string_view text);
// The text without leading and trailing spaces and tabs (nothing else).
std::string trimSpacesAndTabs(std::string_view text);

}  // namespace orlune
