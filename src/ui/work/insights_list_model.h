#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/calendar.h"
#include "base/localization.h"
#include "model/streams/stream_roster.h"

namespace orlune {

// The Insights page's parts: the heading row with the period control,
// then the summary while the page has figures to show.
struct InsightsSummaryInput {
  bool hasLoaded = false;
  bool loadFailed = false;
  bool operator==(const InsightsSummaryInput&) const = default;
};

struct InsightsSections {
  bool heading = true;
  std::optional<InsightsSummaryInput> summary;
  bool operator==(const InsightsSections&) const = default;
};

InsightsSections insightsSections(bool hasGlobalMetrics, bool hasLoaded, bool loadFailed);

// What one minute's tick of the page hands the summary: the instant
// (milliseconds, cut toward zero) and the local day it falls on.
struct InsightsTick {
  std::int64_t nowMs = 0;
  std::string today;
  bool operator==(const InsightsTick&) const = default;
};

InsightsTick insightsTick(double epochMs, const Calendar& calendar);

// How often the page rebuilds its summary.
inline constexpr int kInsightsTickMs = 60'000;

}  // namespace orlune
