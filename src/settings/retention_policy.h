#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orlune {

// How long recorded history is kept. The raw value is the number of days
// retained; 0 keeps everything.
enum class RetentionPolicy {
  forever = 0,
  thirtyDays = 30,
  ninetyDays = 90,
  oneYear = 365,
};

inline constexpr RetentionPolicy kAllRetentionPolicies[] = {
    RetentionPolicy::forever, RetentionPolicy::thirtyDays, RetentionPolicy::ninetyDays,
    RetentionPolicy::oneYear};

inline int retentionDays(RetentionPolicy policy) { return static_cast<int>(policy); }

// The policy with exactly this raw value; nullopt for any other integer.
std::optional<RetentionPolicy> retentionPolicyFromDays(long long days);

// The policy stored in `meta` `retentionDays`: exactly 30, 90 or 365 by the
// integer rule ("+30" included); absent, empty, 0 and every other text keep
// everything.
RetentionPolicy parseRetentionPolicy(const std::optional<std::string>& storedText);

// The stored text of a policy: its raw value in decimal ("0" for forever).
std::string retentionPolicyText(RetentionPolicy policy);

// The first day key that remains under the policy when today is `today`
// (29, 89 or 364 days before it, counted in UTC so the zone never matters);
// nullopt for forever and for a `today` that is not the key of a real date
// ("2024-02-31" included), so a damaged key never leads to a purge. The one
// computation of the cut-off day.
std::optional<std::string> retentionCutoffDay(RetentionPolicy policy, std::string_view today);

}  // namespace orlune
