#include "ui/components/app_icon_choice.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace orlune {

AppIconContent chooseAppIconContent(bool isSite, bool hasSiteIcon, bool hasApplicationIcon) {
  if (isSite && hasSiteIcon) return AppIconContent::siteIcon;
  if (hasApplicationIcon) return AppIconContent::applicationIcon;
  return AppIconContent::placeholder;
}

std::string appIconPlaceholderLetter(std::string_view name) {
  const icu::UnicodeString text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<std::int32_t>(name.size())));
  std::int32_t start = 0;
  while (start < text.length()) {
    const UChar32 c = text.char32At(start);
    if (!u_isUWhiteSpace(c)) break;
    start += U16_LENGTH(c);
  }
  if (start >= text.length()) return "?";
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> graphemes(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  std::int32_t end = start + U16_LENGTH(text.char32At(start));
  if (U_SUCCESS(status) && graphemes) {
    graphemes->setText(text);
    const std::int32_t next = graphemes->following(start);
    if (next != icu::BreakIterator::DONE) end = next;
  }
  icu::UnicodeString letter(text, start, end - start);
  letter.toUpper(icu::Locale::getRoot());
  std::string out;
  letter.toUTF8String(out);
  return out;
}

std::string appIconAccessibleName(std::string_view name) {
  std::string out(name);
  out += " icon";
  return out;
}

double appIconPlaceholderRadius(double side) { return std::min(10.0, std::max(side, 0.0) / 2); }

}  // namespace orlune
