#include "ui/settings/data_page_model.h"

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <memory>

#include "database/days/day_labels.h"

namespace orlune {

std::string_view retentionLabel(RetentionPolicy policy) {
  switch (policy) {
    case RetentionPolicy::forever:
      return "Forever";
    case RetentionPolicy::thirtyDays:
      return "30 days";
    case RetentionPolicy::ninetyDays:
      return "90 days";
    case RetentionPolicy::oneYear:
      return "1 year";
  }
  return "Forever";
}

bool retentionChoiceAsks(std::optional<std::int64_t> affectedDays) {
  return !affectedDays || *affectedDays >= 1;
}

std::string retentionConfirmationTitle(std::optional<std::int64_t> affectedDays) {
  if (!affectedDays) return "Delete older days?";
  const std::int64_t n = *affectedDays;
  return "Delete " + std::to_string(n) + " recorded " + (n == 1 ? "day" : "days") + "?";
}

std::string timeZoneDisplayName(std::string_view zoneID, std::string_view locale) {
  const std::string id(zoneID);
  const icu::UnicodeString icuID = icu::UnicodeString::fromUTF8(id);
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icuID));
  icu::UnicodeString found;
  if (!zone || zone->getID(found) == UNICODE_STRING_SIMPLE("Etc/Unknown")) return id;
  icu::UnicodeString name;
  zone->getDisplayName(false, icu::TimeZone::LONG_GENERIC, icu::Locale(std::string(locale).c_str()), name);
  std::string text;
  name.toUTF8String(text);
  // ICU falls back to an offset ("GMT+03:00") or a city name when it has no
  // generic name; an offset says nothing the identifier does not.
  if (text.empty() || text == id || text.starts_with("GMT")) return id;
  return text + " (" + id + ")";
}

std::string timeZoneSinceText(std::int64_t epochMs, const Calendar& zone, const Localizer& localizer) {
  const Calendar::Components c = zone.components(epochMs);
  char key[32];
  std::snprintf(key, sizeof key, "%04lld-%02d-%02d", static_cast<long long>(c.year), c.month, c.day);
  return localizer.format(data_texts::kSince, {dayLabelWithYear(key)});
}

std::optional<LocalizedString> clearAllStatusText(ClearAllStatus status) {
  using namespace data_texts;
  switch (status) {
    case ClearAllStatus::idle:
      return std::nullopt;
    case ClearAllStatus::running:
      return kClearing;
    case ClearAllStatus::cleared:
      return kCleared;
    case ClearAllStatus::refused:
      return kClearRefused;
    case ClearAllStatus::failed:
      return kClearFailed;
    case ClearAllStatus::unavailable:
      return kClearUnavailable;
  }
  return std::nullopt;
}

}  // namespace orlune
