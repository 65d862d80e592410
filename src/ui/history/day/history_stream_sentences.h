#pragma once

#include <cstdint>
#include <string>

#include "base/localization.h"
#include "model/day/summary_segment.h"

namespace orlune {

struct StreamSummary;

// The stream's context sentence: its own summary when the user wrote one
// (not empty), else "A stream connecting N work items on this observed
// day." or its recurring form across the observed days.
std::string streamContextSentence(const StreamSummary& stream, std::int64_t observedDays,
                                  const Localizer& localizer = Localizer{});

// The segments followed by "This card brings together N recorded tasks."
// (after one blank when there are segments before it).
SummarySegments closingSentenceSegments(SummarySegments segments, std::int64_t recordedTasks,
                                        const Localizer& localizer = Localizer{});

}  // namespace orlune
