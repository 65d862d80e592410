#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/planning/craft_draft_state.h"
#include "model/planning/craft_proposal_drafts.h"

namespace orlune {

// Usable focus time of a week in three readings, in milliseconds.
struct CraftUsableTimeSummary {
  std::int64_t scheduledMs = 0;  // with the current calendar
  std::int64_t acceptedMs = 0;   // with the agreed (for a fresh draft: all) proposals carried out
  std::int64_t realizedMs = 0;   // the planner sets it to scheduledMs

  bool operator==(const CraftUsableTimeSummary&) const = default;
};

// The planner's result.
struct CraftGeneratedDraft {
  std::string targetWeekStart;
  std::string targetWeekEnd;
  std::string timezoneID;
  std::int64_t snapshotGeneration = 0;
  std::int64_t evidenceRevision = 0;
  std::optional<std::int64_t> thresholdMs;  // none while learning
  CraftDraftState state;
  std::vector<CraftConsolidationDraft> consolidations;  // in acceptance order
  std::vector<CraftStandaloneHoldDraft> standaloneHolds;
  CraftUsableTimeSummary usableTime;

  bool operator==(const CraftGeneratedDraft&) const = default;
};

}  // namespace orlune
