#include "model/day/summary_bucket.h"

namespace orlune {

const std::array<SummaryBucketDefinition, 6>& summaryBucketDefinitions() {
  static constexpr std::array<SummaryBucketDefinition, 6> kSummaryBucketRows{{
      {"wee", "the wee hours", 2, 6},
      {"morning", "the morning", 6, 10},
      {"midday", "midday", 10, 14},
      {"afternoon", "the afternoon", 14, 18},
      {"evening", "the evening", 18, 22},
      {"late", "late at night", 22, 26},
  }};
  return kSummaryBucketRows;
}

namespace {

std::size_t summaryBucketPositionForHour(int hour) {
  const int h = hour < 2 ? hour + 24 : hour;
  const auto& rows = summaryBucketDefinitions();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].startHour <= h && h < rows[i].endHour) return i;
  }
  return rows.size() - 1;
}

}  // namespace

const SummaryBucketDefinition& summaryBucketForHour(int hour) {
  return summaryBucketDefinitions()[summaryBucketPositionForHour(hour)];
}

SummaryBucketLabel summaryBucketLabelForHour(int hour) {
  const std::size_t position = summaryBucketPositionForHour(hour);
  return {summaryBucketDefinitions()[position].label, position};
}

}  // namespace orlune
