#include "base/unicode_text.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "base/character_breaks.h"

namespace orlune {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

icu::UnicodeString toUnicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

bool isAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Byte offset after the first `count` grapheme clusters of valid UTF-8 text;
// counts the clusters when `count` is SIZE_MAX.
std::size_t graphemeWalk(std::string_view text, std::size_t count, std::size_t* clusters) {
  std::size_t seen = 0;
  std::size_t end = 0;
  if (text.empty() || count == 0) {
    if (clusters) *clusters = 0;
    return 0;
  }
  icu::BreakIterator* it = threadCharacterBreakIterator();
  UErrorCode status = U_ZERO_ERROR;
  UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
  if (it == nullptr || U_FAILURE(status)) {
    utext_close(ut);
    // Without break data, fall back to code points.
    std::size_t offset = 0;
    while (offset < text.size() && seen < count) {
      decodeUtf8(text, offset);
      ++seen;
    }
    if (clusters) *clusters = seen;
    return offset;
  }
  it->setText(ut, status);
  if (U_SUCCESS(status)) {
    it->first();
    for (int32_t b = it->next(); b != icu::BreakIterator::DONE; b = it->next()) {
      ++seen;
      end = static_cast<std::size_t>(b);
      if (seen == count) break;
    }
  }
  // Detach the iterator from the text before it goes away.
  UText* empty = utext_openUTF8(nullptr, "", 0, &status);
  UErrorCode ignored = U_ZERO_ERROR;
  it->setText(empty, ignored);
  utext_close(empty);
  utext_close(ut);
  if (clusters) *clusters = seen;
  return end;
}

}  // namespace

char32_t decodeUtf8(std::string_view text, std::size_t& offset) {
  if (offset >= text.size()) return kReplacement;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b0 = byte(offset);
  if (b0 < 0x80) {
    ++offset;
    return b0;
  }
  int length = 0;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  char32_t value = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    value = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    value = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    value = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;  // no overlong forms
    if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    ++offset;  // stray continuation byte, C0, C1 or F5–FF
    return kReplacement;
  }
  // Invalid sequences are replaced by one U+FFFD per maximal valid prefix.
  std::size_t i = offset + 1;
  for (int k = 1; k < length; ++k, ++i) {
    if (i >= text.size()) {
      offset = i;
      return kReplacement;
    }
    const unsigned char b = byte(i);
    const unsigned char low = k == 1 ? lo : 0x80;
    const unsigned char high = k == 1 ? hi : 0xBF;
    if (b < low || b > high) {
      offset = i;
      return kReplacement;
    }
    value = (value << 6) | (b & 0x3F);
  }
  offset = i;
  return value;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string sanitizeUtf8(std::string_view text) {
  if (isAscii(text) || isValidUtf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t offset = 0;
  while (offset < text.size()) appendUtf8(out, decodeUtf8(text, offset));
  return out;
}

std::string toNfc(std::string_view text) {
  if (isAscii(text)) return std::string(text);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return sanitizeUtf8(text);
  const icu::UnicodeString source = toUnicode(text);
  const icu::UnicodeString normalized = nfc->normalize(source, status);
  if (U_FAILURE(status)) return sanitizeUtf8(text);
  return toUtf8(normalized);
}

bool nfcEqual(std::string_view a, std::string_view b) {
  if (a == b) return true;
  if (isAscii(a) && isAscii(b)) return false;
  return toNfc(a) == toNfc(b);
}

int nfcCompare(std::string_view a, std::string_view b) {
  if (isAscii(a) && isAscii(b)) {
    const int r = a.compare(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
  }
  const int r = toNfc(a).compare(toNfc(b));
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

std::size_t graphemeCount(std::string_view text) {
  const std::string clean = sanitizeUtf8(text);
  std::size_t clusters = 0;
  graphemeWalk(clean, SIZE_MAX, &clusters);
  return clusters;
}

std::string graphemePrefix(std::string_view text, std::size_t count) {
  const std::string clean = sanitizeUtf8(text);
  const std::size_t end = graphemeWalk(clean, count, nullptr);
  return clean.substr(0, end);
}

bool isWhitespace(char32_t c) {
  if (c == 0x09) return true;
  if (c > 0x10FFFF) return false;
  return u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

bool isWhitespaceOrNewline(char32_t c) {
  if ((c >= 0x09 && c <= 0x0D) || c == 0x85) return true;
  if (c < 0x80) return c == 0x20;  // the only other ASCII space separator
  if (c > 0x10FFFF) return false;
  const int8_t type = u_charType(static_cast<UChar32>(c));
  return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

bool isLetter(char32_t c) {
  if (c > 0x10FFFF) return false;
  return (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_M_MASK)) != 0;
}

bool isDecimalDigit(char32_t c) {
  if (c > 0x10FFFF) return false;
  return u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER;
}

std::size_t utf16Length(std::string_view text) {
  std::size_t units = 0;
  std::size_t offset = 0;
  while (offset < text.size()) units += decodeUtf8(text, offset) > 0xFFFF ? 2 : 1;
  return units;
}

namespace {

// The trimmed part of valid UTF-8 text. Only the ends are looked at: the
// first character that is not white space from the front, then the last one
// from the back (a character starts at the last byte that is not a
// continuation byte).
std::string_view trimmedValidUtf8(std::string_view clean) {
  std::size_t begin = clean.size();
  std::size_t offset = 0;
  while (offset < clean.size()) {
    const std::size_t at = offset;
    if (!isWhitespaceOrNewline(decodeUtf8(clean, offset))) {
      begin = at;
      break;
    }
  }
  if (begin == clean.size()) return {};
  std::size_t end = clean.size();
  while (end > begin) {
    std::size_t at = end - 1;
    while (at > begin && (static_cast<unsigned char>(clean[at]) & 0xC0) == 0x80) --at;
    std::size_t next = at;
    if (!isWhitespaceOrNewline(decodeUtf8(clean, next))) break;
    end = at;
  }
  return clean.substr(begin, end - begin);
}

}  // namespace

std::string trimWhitespaceAndNewlines(std::string_view text) {
  return std::string(trimmedValidUtf8(sanitizeUtf8(text)));
}

std::string_view trimWhitespaceAndNewlines(std::string_view text, std::string& storage) {
  if (isAscii(text) || isValidUtf8(text)) return trimmedValidUtf8(text);
  storage = trimWhitespaceAndNewlines(text);
  return storage;
}

std::string toLowercase(std::string_view text) {
  icu::UnicodeString u = toUnicode(text);
  u.toLower(icu::Locale::getRoot());
  return toUtf8(u);
}

std::string toUppercase(std::string_view text) {
  icu::UnicodeString u = toUnicode(text);
  u.toUpper(icu::Locale::getRoot());
  return toUtf8(u);
}

bool isValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* end = p + text.size();
  while (p < end) {
    // Eight ASCII bytes at a time.
    if (end - p >= 8) {
      std::uint64_t chunk = 0;
      std::memcpy(&chunk, p, 8);
      if ((chunk & 0x8080808080808080ULL) == 0) {
        p += 8;
        continue;
      }
    }
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (static_cast<std::size_t>(end - p) < length) return false;
    if (p[1] < low || p[1] > high) return false;
    for (std::size_t i = 2; i < length; ++i) {
      if (p[i] < 0x80 || p[i] > 0xBF) return false;
    }
    p += length;
  }
  return true;
}

std::string_view checkedUtf8(std::string_view text, std::string& storage) {
  if (isValidUtf8(text)) return text;
  storage = sanitizeUtf8(text);
  return storage;
}

icu::BreakIterator* threadCharacterBreakIterator() {
  thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) it.reset();
    return it;
  }();
  return iterator.get();
}

std::string capitalizedFirstCharacter(std::string_view text) {
  if (text.empty()) return {};
  const std::string first = graphemePrefix(text, 1);
  return toUppercase(first) + std::string(text.substr(first.size()));
}

}  // namespace orlune
