#include "model/work/search_folding.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "base/unicode_text.h"

namespace orlune {

namespace {

bool isAsciiOnly(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

icu::UnicodeString withoutNonspacingMarks(const icu::UnicodeString& text) {
  icu::UnicodeString kept;
  kept.getBuffer(text.length());
  kept.releaseBuffer(0);
  for (int32_t i = 0; i < text.length();) {
    const UChar32 c = text.char32At(i);
    if (u_charType(c) != U_NON_SPACING_MARK) kept.append(c);
    i += U16_LENGTH(c);
  }
  return kept;
}

}  // namespace

std::string foldedForSearch(std::string_view text) {
  if (isAsciiOnly(text)) {
    std::string lowered(text);
    for (char& c : lowered) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
  }
  std::string repaired;
  const std::string_view valid = checkedUtf8(text, repaired);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return std::string(valid);
  icu::UnicodeString unicode =
      icu::UnicodeString::fromUTF8(icu::StringPiece(valid.data(), static_cast<int32_t>(valid.size())));
  unicode = withoutNonspacingMarks(nfd->normalize(unicode, status));
  unicode.foldCase(U_FOLD_CASE_DEFAULT);
  // Folding can itself leave marks ("ǰ" folds to "j" and a caron).
  unicode = withoutNonspacingMarks(nfd->normalize(unicode, status));
  unicode = nfc->normalize(unicode, status);
  if (U_FAILURE(status)) return std::string(valid);
  std::string folded;
  unicode.toUTF8String(folded);
  return folded;
}

}  // namespace orlune
