#include "things/text_characters.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <memory>

#include "base/ascii_text.h"
#include "base/character_breaks.h"
#include "base/unicode_text.h"

namespace orlune {
namespace {

// Code-point boundaries, used only if ICU cannot give a break iterator.
std::vector<std::size_t> codePointEnds(std::string_view text) {
  std::vector<std::size_t> ends;
  std::size_t offset = 0;
  while (offset < text.size()) {
    decodeUtf8(text, offset);
    ends.push_back(offset);
  }
  return ends;
}

bool isClusterContinuation(char32_t c) {
  const auto gcb = static_cast<UGraphemeClusterBreak>(
      u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK));
  return gcb == U_GCB_EXTEND || gcb == U_GCB_ZWJ || gcb == U_GCB_SPACING_MARK;
}

// Code-point boundaries when no code point of the text takes part in a
// grapheme rule other than CR LF (the common case: no combining marks,
// joiners, Hangul jamo or flags); false when the full rules are needed.
bool simpleCharacterEnds(std::string_view text, std::vector<std::size_t>& ends) {
  std::size_t offset = 0;
  char32_t previous = 0;
  while (offset < text.size()) {
    const char32_t c = decodeUtf8(text, offset);
    if (c >= 0x80) {
      const auto gcb = static_cast<UGraphemeClusterBreak>(
          u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK));
      if (gcb != U_GCB_OTHER && gcb != U_GCB_CONTROL) return false;
    }
    if (c == '\n' && previous == '\r') {
      ends.back() = offset;
    } else {
      ends.push_back(offset);
    }
    previous = c;
  }
  return true;
}

}  // namespace

std::vector<std::size_t> characterEnds(std::string_view text) {
  std::vector<std::size_t> ends;
  if (text.empty()) return ends;
  if (isAsciiText(text)) {
    ends.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
      // CR LF is a single character.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
      ends.push_back(i + 1);
    }
    return ends;
  }
  ends.reserve(text.size());
  if (simpleCharacterEnds(text, ends)) return ends;
  ends.clear();
  icu::BreakIterator* iterator = threadCharacterBreakIterator();
  if (iterator == nullptr) return codePointEnds(text);
  UErrorCode status = U_ZERO_ERROR;
  UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
  if (U_FAILURE(status)) {
    utext_close(utext);
    return codePointEnds(text);
  }
  iterator->setText(utext, status);
  if (U_FAILURE(status)) {
    utext_close(utext);
    return codePointEnds(text);
  }
  for (int32_t boundary = iterator->next(); boundary != icu::BreakIterator::DONE;
       boundary = iterator->next()) {
    ends.push_back(static_cast<std::size_t>(boundary));
  }
  // Detach the iterator from the text before the text goes away.
  UErrorCode resetStatus = U_ZERO_ERROR;
  UText* empty = utext_openUTF8(nullptr, "", 0, &resetStatus);
  if (U_SUCCESS(resetStatus)) iterator->setText(empty, resetStatus);
  utext_close(utext);
  if (empty != nullptr) {
    // The iterator keeps its own shallow clone of the UText it was given.
    utext_close(empty);
  }
  if (ends.empty() || ends.back() != text.size()) return codePointEnds(text);
  return ends;
}

bool isLetterCodePoint(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) != 0;
}

bool isNumberCodePoint(char32_t c) {
  if (c < 0x80) return c >= '0' && c <= '9';
  return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isLetterOrNumberCharacter(std::string_view character) {
  if (character.empty()) return false;
  std::size_t offset = 0;
  const char32_t first = decodeUtf8(character, offset);
  return isLetterCodePoint(first) || isNumberCodePoint(first);
}

std::size_t characterStartBefore(std::string_view text, std::size_t end) {
  std::size_t position = end;
  while (position > 0) {
    std::size_t start = position - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t offset = start;
    const char32_t c = decodeUtf8(text, offset);
    position = start;
    if (!isClusterContinuation(c)) break;
  }
  return position;
}

std::string_view validUtf8(std::string_view text, std::string& storage) {
  if (isAsciiText(text)) return text;
  storage = sanitizeUtf8(text);
  return storage;
}

}  // namespace orlune
