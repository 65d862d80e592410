#include "ui/history/day/history_sentence_markers.h"

namespace orlune {

std::optional<std::string> summaryLeadText(const SummarySegments& segments) {
  if (segments.empty()) return std::nullopt;
  std::string lead;
  for (const SummarySegment& segment : segments) {
    if (segment.emphasis == SummaryEmphasis::accent) break;
    lead += segment.text;
  }
  return lead;
}

}  // namespace orlune
