#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace orlune {

// The six time-of-day buckets of the day summary, with the labels the
// summary's sentences are written from. A row covers its start hour up to,
// not including, its end hour; hours 0 and 1 count as 24 and 25 ("late").
struct SummaryBucketDefinition {
  std::string_view key;
  std::string_view label;
  int startHour = 0;
  int endHour = 0;
};

// "wee" "the wee hours" 2–6, "morning" "the morning" 6–10, "midday"
// "midday" 10–14, "afternoon" "the afternoon" 14–18, "evening" "the
// evening" 18–22, "late" "late at night" 22–26, in this order.
const std::array<SummaryBucketDefinition, 6>& summaryBucketDefinitions();

// The row of a local hour 0–23 (the "late" row for an hour no row covers).
const SummaryBucketDefinition& summaryBucketForHour(int hour);

struct SummaryBucketLabel {
  std::string_view label;
  std::size_t position = 0;  // 0 for "wee" through 5 for "late"
};
SummaryBucketLabel summaryBucketLabelForHour(int hour);

}  // namespace orlune
