#include "ui/diagnostics/crash_offer_date.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

namespace orlune {

std::string crashOfferDate(double crashedAtMs, const std::string& locale, const std::string& zone) {
  const icu::Locale icuLocale = locale.empty() ? icu::Locale::getDefault() : icu::Locale(locale.c_str());
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateFormat> format(
      icu::DateFormat::createInstanceForSkeleton(icu::UnicodeString("yMMMd"), icuLocale, status));
  if (U_FAILURE(status) || !format) return {};
  if (!zone.empty()) format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
  icu::UnicodeString text;
  format->format(static_cast<UDate>(crashedAtMs), text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace orlune
