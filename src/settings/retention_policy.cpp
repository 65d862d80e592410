#include "settings/retention_policy.h"

#include "base/calendar.h"
#include "database/days/day_key.h"
#include "database/days/day_labels.h"
#include "settings/meta_text.h"

namespace orlune {

std::optional<RetentionPolicy> retentionPolicyFromDays(long long days) {
  for (RetentionPolicy policy : kAllRetentionPolicies) {
    if (retentionDays(policy) == days) return policy;
  }
  return std::nullopt;
}

RetentionPolicy parseRetentionPolicy(const std::optional<std::string>& storedText) {
  const auto value = readMetaInteger(storedText);
  if (!value) return RetentionPolicy::forever;
  switch (*value) {
    case 30:
      return RetentionPolicy::thirtyDays;
    case 90:
      return RetentionPolicy::ninetyDays;
    case 365:
      return RetentionPolicy::oneYear;
    default:
      return RetentionPolicy::forever;
  }
}

std::string retentionPolicyText(RetentionPolicy policy) { return std::to_string(retentionDays(policy)); }

std::optional<std::string> retentionCutoffDay(RetentionPolicy policy, std::string_view today) {
  if (policy == RetentionPolicy::forever) return std::nullopt;
  const auto parts = parseDayKeyParts(today);
  if (!parts) return std::nullopt;
  // The label date of today's key: 12:00 UTC on that date.
  const auto date = dayLabelDate(today);
  if (!date) return std::nullopt;
  // A key naming no real date ("2024-13-01", "2024-02-31") would roll over
  // into some other day; a damaged key never leads to a purge.
  if (dayKeyOfDate(*date, labelCalendar()) != formatDayKey(parts->year, parts->month, parts->day)) {
    return std::nullopt;
  }
  return dayKeyOfDate(dayLabelDateAddingDays(*date, -(retentionDays(policy) - 1)), labelCalendar());
}

}  // namespace orlune
