#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/localization.h"
#include "database/records/day_summary_row.h"
#include "model/day/summary_segment.h"

namespace orlune {

// Whether a summary was made for the current day ("present") or a past one.
enum class SummaryTense { present, past };
std::string_view summaryTenseRawValue(SummaryTense tense);
// Exact, case-sensitive raw values only.
std::optional<SummaryTense> summaryTenseFromRawValue(std::string_view raw);

// Where the words of a summary come from; only templates for now.
enum class SummarySource { template_ };
std::string_view summarySourceRawValue(SummarySource source);
std::optional<SummarySource> summarySourceFromRawValue(std::string_view raw);

// The summary of one day as the day-summary service hands it out.
struct DaySummaryText {
  std::string day;
  SummaryTense tense = SummaryTense::present;
  SummarySource source = SummarySource::template_;
  SummarySegments segments;

  bool operator==(const DaySummaryText&) const = default;

  // The text of a day without activity: for today the one "a new day has
  // started" sentence, otherwise no segments.
  static DaySummaryText empty(std::string day, SummaryTense tense, bool isToday,
                              const Localizer& localizer = Localizer{});
  // The stored row read back; nullopt when its tense or source is not an
  // exact raw value or its segments are not a JSON array of segments.
  static std::optional<DaySummaryText> fromRow(const DaySummaryRow& row);
};

// The compact JSON array of the segments as stored in `day_summaries`; "[]"
// when the list cannot be encoded as valid UTF-8.
std::string encodeSummarySegments(const SummarySegments& segments);

}  // namespace orlune
