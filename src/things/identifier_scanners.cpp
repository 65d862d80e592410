#include "things/identifier_scanners.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "base/unicode_text.h"
#include "things/pattern_characters.h"

namespace orlune {
namespace {

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpperOrDigit(char c) { return isUpper(c) || isDigit(c); }
bool isLowerHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f'); }
bool isRepoChar(char c) {
  return (c >= 'a' && c <= 'z') || isUpperOrDigit(c) || c == '_' || c == '.' || c == '-';
}
bool isPathChar(char c) {
  return (c >= 'a' && c <= 'z') || isUpperOrDigit(c) || c == '.' || c == '_' || c == '~' || c == '-';
}

// Combining marks and format characters are looked through by the engine's
// word-boundary test.
bool isTransparent(char32_t c) {
  if (c < 0x80) return false;
  const auto cp = static_cast<UChar32>(c);
  return u_hasBinaryProperty(cp, UCHAR_GRAPHEME_EXTEND) || u_charType(cp) == U_FORMAT_CHAR;
}

// The engine's \b (without Unicode word-break rules).
bool isWordBoundary(std::string_view text, std::size_t position) {
  bool currentIsWord = false;
  if (position < text.size()) {
    std::size_t offset = position;
    const char32_t c = decodeUtf8(text, offset);
    if (isTransparent(c)) return false;
    currentIsWord = isPatternWordCharacter(c);
  }
  bool previousIsWord = false;
  std::size_t cursor = position;
  while (cursor > 0) {
    std::size_t start = cursor;
    const char32_t previous = decodeUtf8Before(text, cursor, start);
    cursor = start;
    if (!isTransparent(previous)) {
      previousIsWord = isPatternWordCharacter(previous);
      break;
    }
  }
  return currentIsWord != previousIsWord;
}

template <class Predicate>
std::size_t runLength(std::string_view text, std::size_t from, std::size_t cap, Predicate predicate) {
  std::size_t length = 0;
  while (from + length < text.size() && length < cap && predicate(text[from + length])) ++length;
  return length;
}

// End of a ticket key starting at `start` (the boundary there not tested),
// or 0 when none starts there.
std::size_t ticketKeyEnd(std::string_view text, std::size_t start) {
  if (start >= text.size() || !isUpper(text[start])) return 0;
  const std::size_t prefix = runLength(text, start + 1, 10, isUpperOrDigit);
  if (prefix < 1 || prefix > 9) return 0;
  const std::size_t dash = start + 1 + prefix;
  if (dash >= text.size() || text[dash] != '-') return 0;
  const std::size_t digits = runLength(text, dash + 1, 7, isDigit);
  if (digits < 1 || digits > 6) return 0;
  return dash + 1 + digits;
}

}  // namespace

std::vector<IdentifierSpan> scanTicketKeys(std::string_view text) {
  std::vector<IdentifierSpan> spans;
  std::size_t i = 0;
  while (i < text.size()) {
    if (isUpper(text[i]) && isWordBoundary(text, i)) {
      const std::size_t end = ticketKeyEnd(text, i);
      if (end != 0 && isWordBoundary(text, end)) {
        spans.push_back({i, end});
        i = end;
        continue;
      }
    }
    ++i;
  }
  return spans;
}

std::vector<IdentifierSpan> scanRepoReferences(std::string_view text) {
  std::vector<IdentifierSpan> spans;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!isRepoChar(text[i])) {
      ++i;
      continue;
    }
    const std::size_t runStart = i;
    const std::size_t runEnd = runStart + runLength(text, runStart, text.size(), isRepoChar);
    if (runEnd < text.size() && text[runEnd] == '/') {
      const std::size_t nameLength = runLength(text, runEnd + 1, 100, isRepoChar);
      if (nameLength > 0) {
        const std::size_t begin = std::max(runStart, runEnd > 39 ? runEnd - 39 : 0);
        const std::size_t end = runEnd + 1 + nameLength;
        spans.push_back({begin, end});
        i = end;
        continue;
      }
    }
    i = runEnd;
  }
  return spans;
}

std::vector<IdentifierSpan> scanCommitHashes(std::string_view text) {
  std::vector<IdentifierSpan> spans;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!isLowerHex(text[i]) || !isWordBoundary(text, i)) {
      ++i;
      continue;
    }
    const std::size_t length = runLength(text, i, 41, isLowerHex);
    const std::string_view run = text.substr(i, length);
    const bool hasDigit = std::any_of(run.begin(), run.end(), isDigit);
    const bool hasLetter = std::any_of(run.begin(), run.end(), [](char c) { return c >= 'a' && c <= 'f'; });
    if (length >= 7 && length <= 40 && hasDigit && hasLetter && isWordBoundary(text, i + length)) {
      spans.push_back({i, i + length});
    }
    // No match can start inside the run: its characters follow word characters.
    i += length;
  }
  return spans;
}

std::vector<IdentifierSpan> scanAbsolutePaths(std::string_view text) {
  std::vector<IdentifierSpan> spans;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '/') {
      ++i;
      continue;
    }
    std::size_t end = i;
    int segments = 0;
    while (end + 1 < text.size() && text[end] == '/' && isPathChar(text[end + 1])) {
      end += 1 + runLength(text, end + 1, text.size(), isPathChar);
      ++segments;
    }
    if (segments >= 2) {
      spans.push_back({i, end});
      i = end;
    } else {
      ++i;
    }
  }
  return spans;
}

bool isWholeTicketKey(std::string_view text) { return ticketKeyEnd(text, 0) == text.size() && !text.empty(); }

}  // namespace orlune
