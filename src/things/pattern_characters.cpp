#include "things/pattern_characters.h"

#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>

#include "base/unicode_text.h"

namespace orlune {

bool isPatternDigit(char32_t c) {
  if (c < 0x80) return c >= '0' && c <= '9';
  return u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER;
}

bool isPatternWhitespace(char32_t c) {
  if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
  return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0;
}

bool isPatternWordCharacter(char32_t c) {
  if (c < 0x80) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  }
  if (c == 0x200C || c == 0x200D) return true;
  const auto cp = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(cp, UCHAR_ALPHABETIC)) return true;
  return (U_GET_GC_MASK(cp) & (U_GC_M_MASK | U_GC_ND_MASK | U_GC_PC_MASK)) != 0;
}

bool isLineTerminator(char32_t c) {
  return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

EndAnchors endAnchors(std::string_view text) {
  EndAnchors anchors;
  auto add = [&anchors](std::size_t at) { anchors.positions[anchors.count++] = at; };
  if (text.empty()) {
    add(0);
    return anchors;
  }
  std::size_t start = 0;
  const char32_t last = decodeUtf8Before(text, text.size(), start);
  if (isLineTerminator(last)) {
    if (last == '\n' && start > 0 && text[start - 1] == '\r') {
      add(start - 1);
    } else {
      add(start);
    }
  }
  add(text.size());
  return anchors;
}

char32_t decodeUtf8Before(std::string_view text, std::size_t end, std::size_t& start) {
  std::size_t begin = end;
  int steps = 0;
  while (begin > 0 && steps < 4) {
    --begin;
    ++steps;
    if ((static_cast<unsigned char>(text[begin]) & 0xC0) != 0x80) break;
  }
  std::size_t offset = begin;
  const char32_t c = decodeUtf8(text, offset);
  if (offset != end) {
    // Not a well-formed sequence ending at `end`: step back one byte only.
    start = end - 1;
    return 0xFFFD;
  }
  start = begin;
  return c;
}

bool continuesCluster(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return false;
  const auto first = static_cast<unsigned char>(text[offset]);
  if (first < 0x80) return false;
  std::size_t next = offset;
  const auto c = static_cast<UChar32>(decodeUtf8(text, next));
  if (c == 0x200D) return true;
  const int breakClass = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
  return breakClass == U_GCB_EXTEND || breakClass == U_GCB_SPACING_MARK || breakClass == U_GCB_ZWJ;
}

std::string composedText(std::string_view text) {
  bool ascii = true;
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) return std::string(text);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_SUCCESS(status) && nfc != nullptr &&
      nfc->isNormalizedUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), status) &&
      U_SUCCESS(status)) {
    return std::string(text);
  }
  return toNfc(text);
}

std::string boundedText(std::string_view text, std::size_t maxBytes) {
  std::string clean = sanitizeUtf8(text.size() > maxBytes + 4 ? text.substr(0, maxBytes + 4) : text);
  if (clean.size() <= maxBytes) return clean;
  std::size_t cut = maxBytes;
  while (cut > 0 && (static_cast<unsigned char>(clean[cut]) & 0xC0) == 0x80) --cut;
  while (cut > 0 && continuesCluster(clean, cut)) {
    std::size_t start = 0;
    decodeUtf8Before(clean, cut, start);
    cut = start;
  }
  clean.resize(cut);
  return clean;
}

}  // namespace orlune
