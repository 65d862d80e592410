#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/localization.h"
#include "ui/history/day/history_day_identities.h"

namespace orlune {

struct HistoryDayStream;
struct HistoryStretchDetail;
struct StreamSummary;

// The pattern an insight names, in declaration order.
enum class HistoryStreamInsightKind {
  crossDayMomentum,
  dayConcentration,
  sustainedStretch,
  reentry,
  workflowBreadth,
  neutral
};

std::string_view rawValue(HistoryStreamInsightKind kind);
// Nothing for any other text.
std::optional<HistoryStreamInsightKind> historyStreamInsightKind(std::string_view raw);

struct HistoryStreamInsightMetric {
  std::string label;
  std::string value;
  bool operator==(const HistoryStreamInsightMetric&) const = default;
};

// The one short insight shown for a stretch detail: the winning pattern's
// kicker, its figure (none for the neutral fallback), one sentence and two or
// three label/value metrics. Identified by its stretch.
struct HistoryStreamInsight {
  HistoryStretchIdentity identity;
  HistoryStreamInsightKind kind = HistoryStreamInsightKind::neutral;
  std::string kicker;
  std::optional<std::string> headline;
  std::string explanation;
  std::vector<HistoryStreamInsightMetric> metrics;

  bool operator==(const HistoryStreamInsight&) const = default;

  // The day's dominant stretch: of the first stream's details (the stream
  // with the most time on the day), the longest, then the earliest.
  static std::optional<HistoryStretchIdentity> topStretch(const std::vector<HistoryDayStream>& streams,
                                                          const std::vector<HistoryStretchDetail>& details);
};

// 0 unless both are at least 1; otherwise part ÷ whole × 100, rounded half
// away from zero.
std::int64_t historyPercent(std::int64_t partMs, std::int64_t wholeMs);

// At most one insight per detail, in detail order: five patterns compete
// (momentum across the week, concentration of the day, a return to the same
// stream, a long sustained stretch, breadth of tools); the highest score
// wins, equal scores go to the kind whose raw value sorts first, and a
// stretch where none applies gets the neutral fallback. A detail whose
// stream is not among `streams` gets none.
std::vector<HistoryStreamInsight> historyStreamInsights(const std::vector<HistoryDayStream>& streams,
                                                        const std::vector<HistoryStretchDetail>& details,
                                                        const std::vector<StreamSummary>& weeklyStreams,
                                                        const Localizer& localizer = Localizer{});

}  // namespace orlune
