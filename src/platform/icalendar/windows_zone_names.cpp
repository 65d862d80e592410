#include "platform/icalendar/windows_zone_names.h"

#include <unicode/ucal.h>
#include <unicode/unistr.h>

#include <array>

namespace orlune {

std::optional<std::string> ianaZoneForWindowsZone(std::string_view windowsName) {
  if (windowsName.empty() || windowsName.size() > 128) return std::nullopt;
  const icu::UnicodeString name = icu::UnicodeString::fromUTF8(
      icu::StringPiece(windowsName.data(), static_cast<int32_t>(windowsName.size())));
  std::array<UChar, 128> zone{};
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = ucal_getTimeZoneIDForWindowsID(name.getBuffer(), name.length(), nullptr, zone.data(),
                                                        static_cast<int32_t>(zone.size()), &status);
  if (U_FAILURE(status) || length <= 0 || length >= static_cast<int32_t>(zone.size())) return std::nullopt;
  std::string utf8;
  icu::UnicodeString(zone.data(), length).toUTF8String(utf8);
  return utf8;
}

}  // namespace orlune
