#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orlune {

// Splits text at Unicode white space and line breaks (isWhitespaceOrNewline),
// dropping empty pieces: the word splitting shared by every area.
std::vector<std::string> splitOnWhitespace(std::string_view text);

}  // namespace orlune
