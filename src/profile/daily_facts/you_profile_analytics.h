#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/calendar.h"

namespace orlune::YouProfileAnalytics {

// The reduction of one civil day of recorded work to the figures the You
// profile keeps: coverage of the working schedule, work modes, streams and
// focus, meeting placement, recovery, browsing, reading-to-making turns and
// off-schedule work. Pure functions over values; nothing here reads the
// database, the clock or settings.

// [start, end) in epoch milliseconds. An interval whose start is not before
// its end is empty and every operation drops it.
struct Interval {
  std::int64_t start = 0;
  std::int64_t end = 0;
  bool operator==(const Interval&) const = default;
  // end − start, 0 for an empty interval (saturated for absurd spans).
  std::int64_t length() const;
};
using Intervals = std::vector<Interval>;

enum class ActivityMode { meetings, messaging, output, intake };
std::string_view rawValue(ActivityMode mode);

enum class FlowKind { consuming, creating, other };

// One recorded block as the analytics see it.
struct Activity {
  Interval interval;  // as recorded, not clipped to the window
  ActivityMode mode = ActivityMode::intake;
  std::optional<std::int64_t> streamID;
  std::optional<std::string> appKey;
  std::optional<std::string> browserSiteKey;
  FlowKind flowKind = FlowKind::other;
  bool operator==(const Activity&) const = default;
};
using Activities = std::vector<Activity>;
// One list of clipped activities per free stretch.
using Segments = std::vector<Activities>;

enum class CoverageState { covered, partial, noCoverage, unavailable, civilTimeDiscontinuity };
// "covered", "partial", "no_coverage", "unavailable", "civil_time_discontinuity".
std::string_view rawValue(CoverageState state);
std::optional<CoverageState> coverageStateFromRaw(std::string_view raw);

inline constexpr int kHalfHourSlots = 48;
using HalfHourTotals = std::array<std::int64_t, kHalfHourSlots>;

struct ModeSummary {
  std::int64_t meetingsMs = 0;
  std::int64_t messagingMs = 0;
  std::int64_t outputMs = 0;
  std::int64_t intakeMs = 0;
  bool operator==(const ModeSummary&) const = default;
};

struct StreamSummary {
  std::int64_t distinctCount = 0;
  std::int64_t sustainedCount = 0;
  std::int64_t longestSustainedMs = 0;
  bool operator==(const StreamSummary&) const = default;
};

struct FocusSummary {
  HalfHourTotals millisecondsByHalfHour{};
  bool operator==(const FocusSummary&) const = default;
};

struct MeetingPlacementSummary {
  std::int64_t count = 0;
  std::int64_t durationMs = 0;
  HalfHourTotals millisecondsByHalfHour{};
  bool operator==(const MeetingPlacementSummary&) const = default;
};

struct RecoverySummary {
  std::int64_t eligibleCount = 0;
  std::int64_t recoveredCount = 0;
  std::int64_t censoredCount = 0;
  std::int64_t totalRecoveryMs = 0;
  bool operator==(const RecoverySummary&) const = default;
};

struct BrowserFragmentationArmSummary {
  std::int64_t activeMs = 0;
  std::int64_t siteSwitchCount = 0;
  std::optional<std::int64_t> medianDwellMs;  // absent when the arm has no browsing
  bool operator==(const BrowserFragmentationArmSummary&) const = default;
};

struct BrowserFragmentationSummary {
  BrowserFragmentationArmSummary overall;
  BrowserFragmentationArmSummary meetingBounded;
  BrowserFragmentationArmSummary otherFree;
  bool operator==(const BrowserFragmentationSummary&) const = default;
};

struct ResearchCreationSummary {
  std::int64_t researchToCreationCount = 0;
  std::int64_t creationToResearchCount = 0;
  bool operator==(const ResearchCreationSummary&) const = default;
};

// One turn between a reading run and a making run of a sustained session.
struct FlowCase {
  bool isForward = false;  // reading came first
  Activities reading;
  Activities making;
  bool operator==(const FlowCase&) const = default;
};

struct OffScheduleSummary {
  std::int64_t beforeScheduleMs = 0;
  std::int64_t afterScheduleMs = 0;
  std::int64_t beforeOccurrenceCount = 0;
  std::int64_t afterOccurrenceCount = 0;
  bool operator==(const OffScheduleSummary&) const = default;
};

struct Result {
  CoverageState coverageState = CoverageState::unavailable;
  std::optional<std::int64_t> expectedMs;
  std::optional<std::int64_t> coveredMs;
  std::optional<std::int64_t> meetingFreeMs;
  std::optional<std::int64_t> activeMeetingFreeMs;
  std::optional<std::int64_t> meetingMs;
  std::optional<std::int64_t> recordedMs;
  std::optional<std::int64_t> activeRecordedMs;
  std::optional<ModeSummary> workModes;
  std::optional<StreamSummary> streamSupport;
  std::optional<FocusSummary> focusSupport;
  MeetingPlacementSummary meetingPlacement;
  RecoverySummary meetingRecovery;
  RecoverySummary ordinaryRecovery;
  BrowserFragmentationSummary browserFragmentation;
  ResearchCreationSummary researchCreation;
  std::optional<OffScheduleSummary> offSchedule;
  bool operator==(const Result&) const = default;
};

// What analyzeDay takes, in the order the day-fact writer gathers it.
struct DayInput {
  Intervals schedule;     // the day's working-schedule intervals
  bool available = true;  // false: the day cannot be assessed
  Intervals unobserved;   // spans when recording was not observing
  Intervals meetings;     // detected meetings overlapping the window
  Activities activities;  // one per block overlapping the window, in start order
  std::int64_t windowStart = 0;
  std::int64_t windowEnd = 0;
  std::optional<Calendar> calendar;  // carries the day's time zone
  bool civilTimeDiscontinuity = false;
};

// Chains of activity: gaps up to kFocusJoinGapMs join, runs of at least
// kFocusMinimumMs count.
inline constexpr std::int64_t kFocusJoinGapMs = 180'000;
inline constexpr std::int64_t kFocusMinimumMs = 900'000;
inline constexpr std::int64_t kHalfHourMs = 1'800'000;
// A gap longer than this between activities is a break.
inline constexpr std::int64_t kBreakMinimumMs = 180'001;
inline constexpr std::int64_t kSessionJoinGapMs = 600'000;
inline constexpr std::int64_t kSessionMinimumMs = 1'800'000;
inline constexpr std::int64_t kFlowActivityMinimumMs = 60'000;

// ---- Interval operations.
Intervals mergedIntervals(Intervals intervals);
Intervals intersection(const Intervals& a, const Intervals& b);
Intervals subtracting(const Intervals& a, const Intervals& b);
// Sum of the lengths of the merged intervals.
std::int64_t total(const Intervals& intervals);
// With a calendar: by the local wall-clock half hour of each minute; without
// one: by the half hour counted from windowStart.
HalfHourTotals halfHourTotals(const Intervals& intervals, std::int64_t windowStart,
                              const std::optional<Calendar>& calendar);
Segments segmentActivities(const Activities& activities, const Intervals& stretches);

// ---- Focus, modes and streams.
Intervals focusRuns(const Segments& segments);
ModeSummary modeSummary(const Activities& activities);
StreamSummary streamSummary(const Segments& segments, const Intervals& runs);

// ---- Recovery, browsing, reading and making, off-schedule.
RecoverySummary recoverySummary(const std::vector<std::int64_t>& caseInstants, Intervals runs,
                                const Intervals& interruptions, const Intervals& observed);
RecoverySummary ordinaryRecoverySummary(const Segments& segments, const Intervals& runs,
                                        const Intervals& mergedUnobserved, const Intervals& freeStretches);
BrowserFragmentationArmSummary browserArmSummary(const Segments& segments);
// A free stretch lies between meetings when some recorded meeting ends at or
// before its start and some recorded meeting starts at or after its end.
bool isMeetingBounded(const Interval& stretch, const Intervals& recordedMeetings);
BrowserFragmentationSummary browserFragmentationSummary(const Segments& segments,
                                                        const Intervals& freeStretches,
                                                        const Intervals& recordedMeetings);
std::vector<Activities> sustainedSessions(const Segments& segments);
std::vector<FlowCase> flowCases(const Segments& segments);
ResearchCreationSummary researchCreationSummary(const Segments& segments);
OffScheduleSummary offScheduleSummary(const Activities& activities, const Intervals& mergedSchedule);

// ---- The day.
Result analyzeDay(const DayInput& input);

}  // namespace orlune::YouProfileAnalytics
