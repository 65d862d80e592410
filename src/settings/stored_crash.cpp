#include "settings/stored_crash.h"

#include <algorithm>

namespace orlune {

std::vector<StoredCrash> normalizedCrashLog(std::vector<StoredCrash> crashes) {
  std::stable_sort(crashes.begin(), crashes.end(),
                   [](const StoredCrash& a, const StoredCrash& b) { return a.crashedAtMs > b.crashedAtMs; });
  if (crashes.size() > kCrashLogCapacity) crashes.resize(kCrashLogCapacity);
  return crashes;
}

void markAllCrashesOffered(std::vector<StoredCrash>& crashes) {
  for (StoredCrash& crash : crashes) crash.offered = true;
}

}  // namespace orlune
