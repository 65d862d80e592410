#include "diagnostics/crash_log.h"

#include <algorithm>

#include "diagnostics/crash_summary_json.h"

namespace orlune {

void CrashLog::record(const std::vector<DeliveredCrash>& delivered) {
  for (const DeliveredCrash& crash : delivered) {
    CrashLogEntry entry;
    entry.crashedAtMs = crash.crashedAtMs;
    entry.summary = crash.summary.crashedAt ? crash.summary : crash.summary.sanitized(crash.crashedAtMs);
    const bool known = std::any_of(crashes.begin(), crashes.end(), [&](const CrashLogEntry& kept) {
      return isSameCrash(kept.crashedAtMs, kept.summary, entry.crashedAtMs, entry.summary);
    });
    if (!known) crashes.push_back(std::move(entry));
  }
  crashes = normalized(std::move(crashes));
}

std::vector<CrashLogEntry> CrashLog::normalized(std::vector<CrashLogEntry> crashes) {
  std::stable_sort(crashes.begin(), crashes.end(), [](const CrashLogEntry& a, const CrashLogEntry& b) {
    return a.crashedAtMs > b.crashedAtMs;
  });
  if (crashes.size() > kCapacity) crashes.resize(kCapacity);
  return crashes;
}

std::optional<CrashLogEntry> CrashLog::firstUnoffered() const {
  for (const CrashLogEntry& crash : crashes) {
    if (!crash.offered) return crash;
  }
  return std::nullopt;
}

void CrashLog::markAllOffered() {
  for (CrashLogEntry& crash : crashes) crash.offered = true;
}

std::vector<CrashLogEntry> CrashLog::unsentOldestFirst() const {
  std::vector<CrashLogEntry> out;
  for (auto it = crashes.rbegin(); it != crashes.rend(); ++it) {
    if (!it->sent) out.push_back(*it);
  }
  return out;
}

void CrashLog::markSent(const CrashLogEntry& crash) {
  for (CrashLogEntry& kept : crashes) {
    if (kept.crashedAtMs == crash.crashedAtMs && kept.summary == crash.summary) kept.sent = true;
  }
}

CrashLog decodeCrashLog(const std::vector<StoredCrash>& stored) {
  std::vector<CrashLogEntry> crashes;
  crashes.reserve(stored.size());
  for (const StoredCrash& envelope : stored) {
    CrashLogEntry entry;
    entry.crashedAtMs = envelope.crashedAtMs;
    entry.summary = decodeCrashSummaryText(envelope.summaryJson);
    if (!entry.summary.crashedAt) entry.summary = entry.summary.sanitized(envelope.crashedAtMs);
    entry.offered = envelope.offered;
    entry.sent = envelope.sent;
    crashes.push_back(std::move(entry));
  }
  return CrashLog{CrashLog::normalized(std::move(crashes))};
}

std::vector<StoredCrash> encodeCrashLog(const CrashLog& log) {
  std::vector<StoredCrash> out;
  out.reserve(log.crashes.size());
  for (const CrashLogEntry& crash : log.crashes) {
    out.push_back(
        StoredCrash{crash.crashedAtMs, crashSummaryJsonText(crash.summary), crash.offered, crash.sent});
  }
  return out;
}

}  // namespace orlune
