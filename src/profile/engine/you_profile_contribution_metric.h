#pragma once

#include <cstdint>

namespace orlune {

// What one total or one day of a claim's contributing arm measured.
enum class YouProfileContributionMetricKind {
  meetingFreeMs,
  activeMeetingFreeMs,
  recordedMs,
  activeRecordedMs,
  meetingsMs,
  messagingMs,
  outputMs,
  intakeMs,
  deepWorkMs,
  focusRuns,
  streamCount,
  longestSustainedMs,
  focusMs,
  recoveryMs,
  meetingPlacementMs,
  meetingPlacementDays,
  meetingPlacementShare,  // fractional
  browserSwitches,
  browserActiveMs,
  browserMedianDwellMs,
  browserSwitchesPerHour,  // fractional
  sequenceCount,
  offScheduleMs,
  zoomOverlapMs,
  activeMs,
  startMinute,
  personalMs,
};

// True for the two kinds whose value is a fraction.
bool isFractionalContributionMetric(YouProfileContributionMetricKind kind);

// One metric: its kind and one value. The fractional kinds carry `fraction`
// and compare it as a floating-point number (0.0 equals −0.0, a NaN equals
// nothing, not even itself); every other kind carries `value` and compares it
// exactly. Metrics of different kinds are never equal.
struct YouProfileContributionMetric {
  YouProfileContributionMetricKind kind = YouProfileContributionMetricKind::meetingFreeMs;
  std::int64_t value = 0;
  double fraction = 0;

  static YouProfileContributionMetric integer(YouProfileContributionMetricKind kind, std::int64_t value);
  static YouProfileContributionMetric fractional(YouProfileContributionMetricKind kind, double fraction);

  bool operator==(const YouProfileContributionMetric& other) const;
};

}  // namespace orlune
