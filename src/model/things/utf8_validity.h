#pragma once

#include <string>
#include <string_view>

namespace orlune {

// True when text is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF). Linear, without copying.
bool isValidUtf8(std::string_view text);

// The text itself when it is valid UTF-8, else its repaired copy (invalid
// sequences replaced by U+FFFD) kept in storage.
std::string_view checkedUtf8(std::string_view text, std::string& storage);

}  // namespace orlune
