#include <algorithm>

#include "profile/daily_facts/you_profile_analytics.h"

namespace orlune::YouProfileAnalytics {

namespace {

Intervals intervalsOfActivities(const Activities& activities) {
  Intervals spans;
  spans.reserve(activities.size());
  for (const auto& a : activities) spans.push_back(a.interval);
  return spans;
}

MeetingPlacementSummary placementOf(const Intervals& mergedMeetings, const DayInput& input) {
  MeetingPlacementSummary placement;
  placement.count = static_cast<std::int64_t>(mergedMeetings.size());
  placement.durationMs = total(mergedMeetings);
  placement.millisecondsByHalfHour = halfHourTotals(mergedMeetings, input.windowStart, input.calendar);
  return placement;
}

// The parts of a result that need no recorded time: every meeting of the
// day, and browsing and reading-to-making over all activities unclipped.
Result resultWithoutRecordedTime(CoverageState state, const Intervals& mergedMeetings,
                                 const DayInput& input) {
  Result result;
  result.coverageState = state;
  result.meetingPlacement = placementOf(mergedMeetings, input);
  const Segments whole{input.activities};
  result.browserFragmentation.overall = browserArmSummary(whole);
  result.researchCreation = researchCreationSummary(whole);
  return result;
}

}  // namespace

Result analyzeDay(const DayInput& input) {
  const Intervals schedule = mergedIntervals(input.schedule);
  const Intervals meetings = mergedIntervals(input.meetings);

  if (!input.available) return resultWithoutRecordedTime(CoverageState::unavailable, meetings, input);
  if (input.civilTimeDiscontinuity) {
    return resultWithoutRecordedTime(CoverageState::civilTimeDiscontinuity, meetings, input);
  }

  const Interval window{input.windowStart, std::max(input.windowStart, input.windowEnd)};
  const Intervals recorded = subtracting({window}, input.unobserved);
  const std::int64_t recordedMs = total(recorded);
  const std::int64_t expectedMs = total(schedule);
  const Intervals covered = intersection(schedule, recorded);
  const std::int64_t coveredMs = total(covered);
  const OffScheduleSummary offSchedule = offScheduleSummary(input.activities, schedule);

  if (recordedMs <= 0) {
    Result result = resultWithoutRecordedTime(CoverageState::noCoverage, meetings, input);
    result.expectedMs = expectedMs;
    result.recordedMs = 0;
    result.activeRecordedMs = 0;
    result.offSchedule = offSchedule;
    return result;
  }

  Result result;
  result.expectedMs = expectedMs;
  result.recordedMs = recordedMs;
  result.offSchedule = offSchedule;

  const Intervals recordedMeetings = intersection(meetings, recorded);
  const Intervals free = subtracting(recorded, recordedMeetings);
  const Segments segments = segmentActivities(input.activities, free);
  Activities flat;
  for (const auto& segment : segments) flat.insert(flat.end(), segment.begin(), segment.end());
  result.activeRecordedMs = total(intervalsOfActivities(flat));
  const Intervals runs = focusRuns(segments);

  const Intervals coveredMeetings = intersection(meetings, covered);
  const Intervals coveredFree = subtracting(covered, coveredMeetings);
  if (expectedMs != 0 && coveredMs <= 0) {
    result.coverageState = CoverageState::noCoverage;
  } else {
    result.coverageState = coveredMs < expectedMs ? CoverageState::partial : CoverageState::covered;
    result.coveredMs = coveredMs;
    result.meetingFreeMs = total(coveredFree);
    result.activeMeetingFreeMs = total(intersection(intervalsOfActivities(input.activities), coveredFree));
    result.meetingMs = total(coveredMeetings);
  }

  result.workModes = modeSummary(flat);
  result.streamSupport = streamSummary(segments, runs);
  result.focusSupport = FocusSummary{halfHourTotals(runs, input.windowStart, input.calendar)};
  result.meetingPlacement = placementOf(recordedMeetings, input);

  const Intervals unobserved = mergedIntervals(input.unobserved);
  std::vector<std::int64_t> meetingEnds;
  for (const auto& m : meetings) {
    if (!intersection({m}, recorded).empty()) meetingEnds.push_back(m.end);
  }
  Intervals interruptions = meetings;
  interruptions.insert(interruptions.end(), unobserved.begin(), unobserved.end());
  result.meetingRecovery =
      recoverySummary(meetingEnds, runs, mergedIntervals(std::move(interruptions)), recorded);
  result.ordinaryRecovery = ordinaryRecoverySummary(segments, runs, unobserved, free);

  result.browserFragmentation = browserFragmentationSummary(segments, free, recordedMeetings);
  result.researchCreation = researchCreationSummary(segments);
  return result;
}

}  // namespace orlune::YouProfileAnalytics
