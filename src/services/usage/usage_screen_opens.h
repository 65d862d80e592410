#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "services/usage/usage_counts_report.h"

namespace orlune {

class Connection;

// How often each main screen was opened since the last report (meta
// `usageScreenOpens`, a JSON object from screen raw text to count, keys
// sorted). Each function runs inside the caller's access.
using ScreenOpenCounts = std::map<UsageScreen, std::int64_t>;

// Unreadable or absent → empty; unknown names and counts ≤ 0 are dropped,
// counts above 10000 read as 10000.
ScreenOpenCounts screenOpens(Connection& db);
// Empty deletes the key.
void setScreenOpens(const ScreenOpenCounts& counts, Connection& db);
// Counts one opening while sharing is on; a failed read of the switch is thrown.
void recordScreenOpen(UsageScreen screen, Connection& db);
// Lowers each stored count by the reported one (not below 0), then stores
// `day` as `usageReportSentDay`; a failure to store the counts is thrown
// before the day is written.
void markUsageReportSent(const ScreenOpenCounts& reported, const std::string& day, Connection& db);

}  // namespace orlune
