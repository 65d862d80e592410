#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/records/calendar_status.h"
#include "model/planning/craft_interval.h"
#include "things/work_type.h"

namespace orlune {

// Why a proposed focus hold is expected to help.
struct CraftProposalEvidence {
  std::int64_t comparableWeeks = 0;
  std::int64_t cohortMedianFocusMs = 0;
  std::int64_t retainedBaselineMedianFocusMs = 0;
  std::int64_t candidateUsableMs = 0;
  std::optional<WorkType> focusType;

  bool operator==(const CraftProposalEvidence&) const = default;
};

// One proposed move of a meeting.
struct CraftMoveDraft {
  std::string stableKey;
  std::int64_t eventID = 0;
  std::string occurrenceKey;
  CraftInterval source;
  CraftInterval destination;
  CalendarOrganizerStatus organizerStatus = CalendarOrganizerStatus::unknown;
  bool isRecurring = false;
  std::int64_t priorMoveCount = 0;
  std::int64_t otherAttendeeCount = 0;
  std::int64_t placementScoreMs = 0;

  bool operator==(const CraftMoveDraft&) const = default;
};

// A focus hold made possible by moving meetings.
struct CraftConsolidationDraft {
  std::string stableKey;
  CraftInterval hold;
  std::vector<CraftMoveDraft> moves;
  std::int64_t gainedUsableMs = 0;
  CraftProposalEvidence evidence;

  bool operator==(const CraftConsolidationDraft&) const = default;
};

// A focus hold in free time, moving nothing.
struct CraftStandaloneHoldDraft {
  std::string stableKey;
  CraftInterval hold;
  CraftProposalEvidence evidence;

  bool operator==(const CraftStandaloneHoldDraft&) const = default;
};

}  // namespace orlune
