#include "base/whitespace_split.h"

#include "base/unicode_text.h"

namespace orlune {

std::vector<std::string> splitOnWhitespace(std::string_view text) {
  std::vector<std::string> pieces;
  std::string current;
  std::size_t offset = 0;
  while (offset < text.size()) {
    const std::size_t begin = offset;
    const char32_t c = decodeUtf8(text, offset);
    if (isWhitespaceOrNewline(c)) {
      if (!current.empty()) pieces.push_back(std::move(current));
      current.clear();
    } else {
      current.append(text.substr(begin, offset - begin));
    }
  }
  if (!current.empty()) pieces.push_back(std::move(current));
  return pieces;
}

}  // namespace orlune
