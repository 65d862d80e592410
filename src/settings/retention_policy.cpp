#include "settings/retention_policy.h"

#include "base/calendar.h"
#include "database/days/day_key.h"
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
  if (!parts || parts->month < 1 || parts->month > 12 || parts->day < 1 || parts->day > 31) {
    return std::nullopt;
  }
  // The label date of today's key: 12:00 UTC on that date.
  const Calendar utc = Calendar::utc();
  const double labelDate =
      utc.instantOf(parts->year, static_cast<int>(parts->month), static_cast<int>(parts->day), 12);
  const double cutoff = utc.addingDays(labelDate, -(retentionDays(policy) - 1));
  return dayKeyOfDate(cutoff, utc);
}

}  // namespace orlune
