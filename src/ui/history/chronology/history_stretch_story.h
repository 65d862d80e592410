#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/localization.h"
#include "database/records/block.h"
#include "model/day/summary_segment.h"
#include "ui/history/chronology/history_activity_thread_rows.h"
#include "ui/history/day/history_day_presentation.h"

namespace orlune {

// A card's story from the stretch's time per activity and per work item:
// the three largest activities as shares of the total (equal times by
// name), the episode sentence of the two largest work items and the
// largest activity (dominant when it holds at least half of the total) in
// the wording the seed picks, and the activities past three as one
// remainder. No activity at all gives the empty story.
HistoryStretchStoryValue historyStretchStory(const HistoryStretchStoryInput& input, std::uint64_t seed,
                                             const Localizer& localizer = Localizer{});

// The same from the stretch's blocks: each block's time counts for its
// canonical work type (its activity type when it has none) and for its
// trimmed work item when it names one.
HistoryStretchStoryValue historyStretchStoryFromBlocks(const std::vector<Block>& blocks, std::uint64_t seed,
                                                       const Localizer& localizer = Localizer{});

// The unnamed activities as one band: how many, their time and their share
// of the total; none when there are none or they round to under 1 %.
std::optional<HistoryActivityRemainder> historyActivityRemainderOf(const std::vector<std::int64_t>& durations,
                                                                   std::int64_t totalMs);

// A part's share of a total in whole percent, halves away from zero; 0
// unless both are at least 1.
int historySharePercentage(std::int64_t part, std::int64_t total);

}  // namespace orlune
