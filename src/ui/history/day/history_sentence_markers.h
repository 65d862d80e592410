#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/day/summary_segment.h"

namespace orlune {

// The text of the segments before the first accented one, joined without a
// separator: the whole sentence when none is accented, the empty text when
// the first one is; none for no segments.
std::optional<std::string> summaryLeadText(const SummarySegments& segments);

// Appends a value to a sentence's list of values and returns its marker:
// U+E000, the index the value received in decimal, U+E001 (the markers a
// localised template is cut at, so translations may reorder the values).
template <class Value>
std::string historySentencePlaceholder(std::vector<Value>& values, Value value) {
  std::string marker("\xEE\x80\x80");
  marker += std::to_string(values.size());
  marker += "\xEE\x80\x81";
  values.push_back(std::move(value));
  return marker;
}

}  // namespace orlune
