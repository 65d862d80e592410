#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "diagnostics/crash_summary.h"
#include "settings/stored_crash.h"

namespace orlune {

// One crash the collector handed over: the instant it is filed under
// (epoch milliseconds) and its summary.
struct DeliveredCrash {
  double crashedAtMs = 0;
  CrashSummary summary;
  bool operator==(const DeliveredCrash&) const = default;
};

// One crash kept on the machine, with whether it was offered in a problem
// report and whether the support server accepted it.
struct CrashLogEntry {
  double crashedAtMs = 0;
  CrashSummary summary;
  bool offered = false;
  bool sent = false;
  bool operator==(const CrashLogEntry&) const = default;
};

// The crashes kept on the machine: newest first, at most five. Entries come
// in only through record(); the flags are set, never cleared; an entry
// leaves only when newer ones push it past the fifth place.
struct CrashLog {
  static constexpr std::size_t kCapacity = kCrashLogCapacity;

  std::vector<CrashLogEntry> crashes;
  bool operator==(const CrashLog&) const = default;

  // Adds one delivery in order, unsent and not offered; a crash already in
  // the log (isSameCrash, also against earlier ones of the same delivery)
  // is dropped. A summary without crashedAt is sanitized with its instant.
  void record(const std::vector<DeliveredCrash>& delivered);
  // Later instants first (equal instants keep their order), then the first five.
  static std::vector<CrashLogEntry> normalized(std::vector<CrashLogEntry> crashes);

  // The newest entry not yet offered.
  std::optional<CrashLogEntry> firstUnoffered() const;
  void markAllOffered();
  // The unsent entries, oldest first.
  std::vector<CrashLogEntry> unsentOldestFirst() const;
  // Sets sent on every entry with the same instant and an equal summary.
  void markSent(const CrashLogEntry& crash);
};

// The log of the stored envelopes: each summary decoded under the field
// rules (one without a valid crashedAt is sanitized with its instant), then
// normalized. Throws CrashDecodingFailure when any summary cannot be read.
CrashLog decodeCrashLog(const std::vector<StoredCrash>& stored);
// The envelopes to store, in log order.
std::vector<StoredCrash> encodeCrashLog(const CrashLog& log);

}  // namespace orlune
