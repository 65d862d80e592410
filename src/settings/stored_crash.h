#pragma once

#include <string>
#include <vector>

namespace orlune {

// One crash kept on the machine for sharing, as `meta` `crashSummaries`
// holds it. The summary itself belongs to diagnostics: here it travels as
// the JSON text of its object (members in ascending key order), so this
// area stores and returns it without knowing its fields.
struct StoredCrash {
  double crashedAtMs = 0;   // when the crash was delivered, epoch milliseconds
  std::string summaryJson;  // the crash summary's JSON object
  bool offered = false;     // already offered in a problem report
  bool sent = false;        // accepted by the support server
  bool operator==(const StoredCrash&) const = default;
};

inline constexpr std::size_t kCrashLogCapacity = 5;

// Newest first by crashedAt (equal instants keep their order), at most five.
std::vector<StoredCrash> normalizedCrashLog(std::vector<StoredCrash> crashes);
// Marks every entry offered.
void markAllCrashesOffered(std::vector<StoredCrash>& crashes);

}  // namespace orlune
