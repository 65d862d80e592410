#include "base/unicode_text.h"
#include "model/day/day_snapshot_sources.h"

namespace orlune {

namespace {

// Each space-separated word with its first character upper-cased and the
// rest lower-cased; the spaces stay where they are.
std::string capitalizedAttendeeWords(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t offset = 0;
  while (offset < text.size()) {
    if (text[offset] == ' ') {
      out.push_back(' ');
      ++offset;
      continue;
    }
    std::size_t wordEnd = text.find(' ', offset);
    if (wordEnd == std::string_view::npos) wordEnd = text.size();
    std::size_t afterFirst = offset;
    decodeUtf8(text, afterFirst);
    if (afterFirst <= offset || afterFirst > wordEnd) afterFirst = std::min(offset + 1, wordEnd);
    out += toUppercase(text.substr(offset, afterFirst - offset));
    out += toLowercase(text.substr(afterFirst, wordEnd - afterFirst));
    offset = wordEnd;
  }
  return out;
}

}  // namespace

std::string attendeeDisplayName(std::string_view identity) {
  if (identity.find('@') == std::string_view::npos || identity.find(' ') != std::string_view::npos) {
    return std::string(identity);
  }
  std::string_view localPart = identity;
  std::size_t from = 0;
  while (from <= identity.size()) {
    const std::size_t at = identity.find('@', from);
    const std::size_t to = at == std::string_view::npos ? identity.size() : at;
    if (to > from) {
      localPart = identity.substr(from, to - from);
      break;
    }
    if (at == std::string_view::npos) break;
    from = at + 1;
  }
  std::string spaced(localPart);
  for (char& c : spaced) {
    if (c == '.' || c == '_') c = ' ';
  }
  return capitalizedAttendeeWords(spaced);
}

}  // namespace orlune
