#pragma once

#include <optional>
#include <string>

namespace orlune {

class Connection;

// Sharing usage data and crash summaries is opt-in: on only once the user
// has said yes, which stores meta `analyticsEnabled` as "1". Absent (nobody
// asked yet), "0" and any other text are off. Crash sharing must use the
// same rule.
inline bool usageSharingOn(const std::optional<std::string>& storedAnalyticsEnabled) {
  return storedAnalyticsEnabled == std::optional<std::string>("1");
}

// Reads the switch inside the caller's access; database failures are thrown.
bool readUsageSharing(Connection& db);

}  // namespace orlune
