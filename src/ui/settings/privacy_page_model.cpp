#include "ui/settings/privacy_page_model.h"

#include <chrono>
#include <cmath>

#include "base/clock_text.h"
#include "base/unicode_text.h"
#include "database/days/day_labels.h"
#include "services/usage/usage_sharing.h"

namespace orlune {

bool usageSwitchShownOn(const std::optional<std::string>& storedAnalyticsEnabled, bool readFailed) {
  return !readFailed && usageSharingOn(storedAnalyticsEnabled);
}

std::string exclusionAddedText(std::optional<double> addedAtMs, const std::optional<std::string>& todayKey,
                               const Calendar& zone) {
  if (!addedAtMs || !std::isfinite(*addedAtMs)) return "Added before date tracking";
  const auto ms = static_cast<std::int64_t>(std::llround(*addedAtMs));
  return "Added " + dayAndClockLabel(ms, todayKey, zone);
}

bool searchShowsResults(std::string_view text) { return !trimWhitespaceAndNewlines(text).empty(); }

std::vector<LedgerRow> ledgerRows(const std::vector<EgressLogEntry>& entries, const Calendar& zone) {
  std::vector<LedgerRow> rows;
  for (const EgressLogGroup& group : EgressLogGroup::groups(entries)) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(group.timestamp.time_since_epoch()).count();
    rows.push_back({group.id, group.host, group.purposes, clockTimeText(ms, zone)});
  }
  return rows;
}

}  // namespace orlune
