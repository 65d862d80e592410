#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/localization.h"
#include "model/streams/stream_summary.h"
#include "model/work/stream_card_facts.h"

namespace orlune {

// A stream is stopped exactly when its status is "dormant".
bool workStreamIsStopped(const StreamSummary& stream);

// "12 observed items, across 3 apps and 1 website", "0 observed items".
std::string workStreamActivityFactText(const StreamCardFacts& facts,
                                       const Localizer& localizer = Localizer{});
// "TRACKED" and "ACTIVITY" as the table's labels show them.
std::string workStreamTrackedLabel(const Localizer& localizer = Localizer{});
std::string workStreamActivityLabel(const Localizer& localizer = Localizer{});
// The tracked time as the table shows it ("0s" for none).
std::string workStreamTrackedText(const StreamCardFacts& facts, const Localizer& localizer = Localizer{});
// The table as one sentence: "Tracked 3h 5m. Activity: 4 observed items".
std::string workStreamFactsAccessibilityLabel(const StreamCardFacts& facts,
                                              const Localizer& localizer = Localizer{});

// "Writing 42%".
std::string workStreamActivityText(const HistoryActivityShare& activity,
                                   const Localizer& localizer = Localizer{});

// The activity strip's one-line legend: the first three activities above
// 0 %, each in its emphasised form when hovered, then the hovered activity
// when it is not among them.
struct WorkStreamLegendEntry {
  std::size_t activity = 0;  // index into the facts' activities
  std::string text;
  bool emphasised = false;

  bool operator==(const WorkStreamLegendEntry&) const = default;
};
inline constexpr std::string_view kWorkStreamLegendSeparator = " · ";
std::vector<WorkStreamLegendEntry> workStreamLegend(const StreamCardFacts& facts,
                                                    const std::optional<std::string>& hoveredActivity,
                                                    const Localizer& localizer = Localizer{});
// Every activity's text, 0 % and beyond the third included, joined by ", ".
std::string workStreamLegendAccessibilityLabel(const StreamCardFacts& facts,
                                               const Localizer& localizer = Localizer{});

// The hovered label after the pointer entered or left a strip segment:
// leaving clears it only while it still holds the segment left.
std::optional<std::string> workStreamHoverAfterEnter(std::string_view label);
std::optional<std::string> workStreamHoverAfterLeave(const std::optional<std::string>& hovered,
                                                     std::string_view label);

// The names a card's merge line gives its absorbed streams: each anchor
// key's stream name from every stream known, or the key itself when no
// stream has it.
std::vector<std::string> workStreamMergedNames(const std::vector<std::string>& absorbedAnchors,
                                               const std::map<std::string, StreamSummary>& everyStream);
// "Merged with a", "Merged with a, b and c" (names in code-point order of
// their NFC forms, duplicates kept); absent for no names.
std::optional<std::string> workStreamMergeLineText(std::vector<std::string> names,
                                                   const Localizer& localizer = Localizer{});

}  // namespace orlune
