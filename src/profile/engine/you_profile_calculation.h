#pragma once

namespace orlune {

// The kind of comparison behind a claim.
enum class YouProfileCalculation {
  consistentAcrossHalves,
  focusWindowVersusEqualWindows,
  meetingVersusOrdinaryRecovery,
  meetingBoundedVersusOtherFreeTime,
  forwardVersusReverseSequence,
  recurringOffSchedule,
  orderedWeekCohorts,
  weekdayVersusOtherDays,
  loopAcrossSessions,
  busyVersusClearDays,
  morningVersusAfternoonBlocks,
};

}  // namespace orlune
