#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orlune {

// What the You profile can say about particular meetings and people rather
// than about days: the recurring meetings (by calendar title) and the
// collaborators that most often split sustained work, the free time after
// them and the recovery, and the other applications used during Zoom
// meetings. Filled by the named-evidence projection; lists keep its rank
// order, so two values that differ only in order are not equal.

// What one meeting title's or one person's cases did on one day.
struct YouProfileNamedEffectDay {
  std::string day;
  std::int64_t splitCount = 0;
  std::int64_t followingFreeCount = 0;
  std::int64_t followingFreeMs = 0;
  std::int64_t recoveredCount = 0;
  std::int64_t recoveryMs = 0;
  bool operator==(const YouProfileNamedEffectDay&) const = default;
};

// One recurring calendar meeting, named by its trimmed title.
struct YouProfileNamedMeetingEvidence {
  std::string title;
  std::int64_t detectedMeetingCount = 0;
  std::int64_t detectedWeekCount = 0;
  std::int64_t detectedMeetingMs = 0;
  std::int64_t splitCount = 0;
  std::int64_t splitWeekCount = 0;
  std::int64_t edgeCount = 0;
  std::int64_t recoveredCount = 0;
  std::int64_t recoveryWeekCount = 0;
  std::int64_t censoredRecoveryCount = 0;
  std::optional<std::int64_t> meanRecoveryMs;        // absent without recoveries
  std::vector<YouProfileNamedEffectDay> effectDays;  // ascending by day
  bool operator==(const YouProfileNamedMeetingEvidence&) const = default;
};

// One person met in meetings.
struct YouProfileCollaboratorEvidence {
  std::string displayName;
  std::int64_t detectedMeetingCount = 0;
  std::int64_t detectedWeekCount = 0;
  std::int64_t detectedMeetingMs = 0;
  std::int64_t splitCount = 0;
  std::int64_t splitWeekCount = 0;
  std::int64_t followingFreeCount = 0;
  std::int64_t followingFreeWeekCount = 0;
  std::optional<std::int64_t> meanFollowingFreeMs;
  std::int64_t recoveredCount = 0;
  std::int64_t recoveryWeekCount = 0;
  std::int64_t censoredRecoveryCount = 0;
  std::optional<std::int64_t> meanRecoveryMs;
  std::vector<YouProfileNamedEffectDay> effectDays;  // ascending by day
  bool operator==(const YouProfileCollaboratorEvidence&) const = default;
};

// A tool used while in a Zoom meeting. toolKey is "site:" + domain,
// "agent:" + terminal agent or "app:" + bundle identifier.
struct YouProfileZoomObservedToolEvidence {
  std::string name;
  std::string bundleID;
  std::optional<std::string> siteDomain;  // present for a web site
  std::int64_t meetingCount = 0;          // Zoom cases in which it was used
  std::int64_t activeMs = 0;
  std::optional<std::string> toolKey;  // always present when loaded
  bool operator==(const YouProfileZoomObservedToolEvidence&) const = default;
};

struct YouProfileZoomDay {
  std::string day;
  std::int64_t cases = 0;
  std::int64_t otherAppMs = 0;
  bool operator==(const YouProfileZoomDay&) const = default;
};

// Other-application activity during the meeting cases that hold a Zoom span.
struct YouProfileZoomParallelActivityEvidence {
  std::int64_t totalEligibleMeetingCount = 0;
  std::int64_t meetingsWithOtherAppActivityCount = 0;
  // The summed Zoom intervals, which can be shorter than the cases.
  std::int64_t eligibleMeetingMs = 0;
  std::int64_t otherAppActiveMs = 0;
  std::vector<YouProfileZoomObservedToolEvidence> observedTools;  // at most 4
  std::vector<YouProfileZoomDay> days;                            // ascending by day
  bool operator==(const YouProfileZoomParallelActivityEvidence&) const = default;
};

struct YouProfileNamedEvidence {
  std::int64_t genericDetectedMeetingCount = 0;  // meeting cases of any source
  bool calendarAvailable = false;
  bool peopleAvailable = false;                               // calendar and people both on
  std::vector<YouProfileNamedMeetingEvidence> meetings;       // at most 6, ranked
  std::vector<YouProfileCollaboratorEvidence> collaborators;  // at most 6, ranked
  // Absent when no meeting case held a Zoom span.
  std::optional<YouProfileZoomParallelActivityEvidence> zoomParallelActivity;
  // The newest calendar snapshot generation is "revoked".
  bool calendarAccessRevoked = false;
  // More people are stored than collaborator matching takes on (128): the
  // collaborator list is empty for that reason, not for lack of meetings.
  bool collaboratorsOverPeopleLimit = false;
  bool operator==(const YouProfileNamedEvidence&) const = default;
};

}  // namespace orlune
