#include <algorithm>
#include <map>
#include <set>

#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "model/planning/craft_move_draft.h"
#include "model/planning/craft_persistence.h"
#include "model/planning/craft_planner.h"
#include "model/planning/craft_queries.h"
#include "model/planning/craft_schedule_service.h"
#include "model/planning/craft_write_checks.h"

namespace orlune {

namespace {

bool finishHoldIsWellFormed(const CraftProposalRow& p) {
  return p.holdStart && p.holdEnd && *p.holdStart < *p.holdEnd;
}

bool finishDependentHoldIsValid(const CraftProposalRow& proposal, const CraftPersistedDraft& draft,
                                const std::map<std::int64_t, const CraftProposalRow*>& byID,
                                const CraftPlannerInput& input, std::int64_t now) {
  std::size_t dependencyCount = 0;
  std::vector<const CraftProposalRow*> prerequisites;
  for (const CraftProposalDependencyRow& dependency : draft.dependencies) {
    if (dependency.proposalID != proposal.id) continue;
    ++dependencyCount;
    const auto it = byID.find(dependency.prerequisiteProposalID);
    if (it != byID.end()) prerequisites.push_back(it->second);
  }
  std::vector<CraftMoveDraft> moves;
  for (const CraftProposalRow* prerequisite : prerequisites) {
    if (auto move = craftMoveDraft(*prerequisite, input)) moves.push_back(std::move(*move));
  }
  if (!finishHoldIsWellFormed(proposal) || prerequisites.empty()) return false;
  if (prerequisites.size() != dependencyCount || moves.size() != prerequisites.size()) return false;
  for (const CraftProposalRow* prerequisite : prerequisites) {
    if (prerequisite->kind != CraftProposalKind::move ||
        prerequisite->choice != CraftProposalChoice::agreed) {
      return false;
    }
  }
  std::int64_t deadline = *proposal.holdStart;
  std::set<std::string> excluded;
  for (const CraftMoveDraft& move : moves) {
    if (CraftPlanner::observeMove(move, input.events, input.envelopes) == CraftMoveObservation::unavailable) {
      return false;
    }
    deadline = std::min(deadline, move.destination.start);
    excluded.insert(move.occurrenceKey);
  }
  if (now >= deadline) return false;
  return CraftPlanner::isSlotFree(*proposal.holdStart, *proposal.holdEnd, input.events, input.envelopes,
                                  excluded);
}

}  // namespace

bool CraftScheduleService::validateForFinish(const CraftPersistedDraft& draft, const CraftPlannerInput& input,
                                             std::int64_t now) {
  std::map<std::int64_t, const CraftProposalRow*> byID;
  for (const CraftProposalRow& proposal : draft.proposals) byID.emplace(proposal.id, &proposal);
  for (const CraftProposalRow& proposal : draft.proposals) {
    if (proposal.choice != CraftProposalChoice::agreed) continue;
    switch (proposal.kind) {
      case CraftProposalKind::move: {
        const auto move = craftMoveDraft(proposal, input);
        if (!move || CraftPlanner::observeMove(*move, input.events, input.envelopes) ==
                         CraftMoveObservation::unavailable) {
          return false;
        }
        break;
      }
      case CraftProposalKind::dependentHold:
        if (!finishDependentHoldIsValid(proposal, draft, byID, input, now)) return false;
        break;
      case CraftProposalKind::standaloneHold:
        if (!finishHoldIsWellFormed(proposal) || now >= *proposal.holdStart ||
            !CraftPlanner::isWithinEnvelope(*proposal.holdStart, *proposal.holdEnd, input.envelopes) ||
            !CraftPlanner::isSlotFree(*proposal.holdStart, *proposal.holdEnd, input.events, input.envelopes,
                                      {})) {
          return false;
        }
        break;
    }
  }
  return true;
}

std::vector<CraftDayPlanSeed> CraftScheduleService::dayPlanSeeds(const CraftPersistedDraft& draft,
                                                                 const CraftPlannerInput& input) {
  std::vector<CraftMoveDraft> moves;
  std::vector<CraftInterval> holds;
  for (const CraftProposalRow& proposal : draft.proposals) {
    if (proposal.choice != CraftProposalChoice::agreed) continue;
    if (proposal.kind == CraftProposalKind::move) {
      if (auto move = craftMoveDraft(proposal, input)) moves.push_back(std::move(*move));
    } else if (finishHoldIsWellFormed(proposal)) {
      holds.push_back({*proposal.holdStart, *proposal.holdEnd});
    }
  }
  return CraftPlanner::dayPlanSeeds(input, moves, holds);
}

CraftFinishOutcome CraftScheduleService::finish(std::int64_t draftID) {
  {
    std::lock_guard lock(mutex_);
    if (isFinishing_) return CraftFinishOutcome::alreadyFinishing();
    isFinishing_ = true;
  }
  struct ClearFinishing {
    CraftScheduleService& service;
    ~ClearFinishing() {
      std::lock_guard lock(service.mutex_);
      service.isFinishing_ = false;
    }
  } clearFinishing{*this};
  // A newer snapshot that arrived between the review and the commit is
  // benign: the commit is tried once more against a fresh snapshot.
  for (int attempt = 0;; ++attempt) {
    const auto outcome = finishOnce(draftID);
    if (outcome || attempt == 1) {
      if (outcome) return *outcome;
      break;
    }
  }
  const auto draft =
      dependencies_.database->read([&](Connection& c) { return CraftPersistence{c}.loadDraft(draftID); });
  if (draft && draft->generation.phase == CraftDraftPhase::committed) {
    return CraftFinishOutcome::alreadyCommitted(draft->generation.id);
  }
  return CraftFinishOutcome::blocked(CraftFinishBlocker::Kind::staleDraft);
}

std::optional<CraftFinishOutcome> CraftScheduleService::finishOnce(std::int64_t draftID) {
  using Blocker = CraftFinishBlocker::Kind;
  const auto draft =
      dependencies_.database->read([&](Connection& c) { return CraftPersistence{c}.loadDraft(draftID); });
  if (!draft) return CraftFinishOutcome::blocked(Blocker::noDraft);
  const CraftDraftGenerationRow& generation = draft->generation;
  if (generation.phase == CraftDraftPhase::committed)
    return CraftFinishOutcome::alreadyCommitted(generation.id);
  if (generation.phase == CraftDraftPhase::stale || generation.phase == CraftDraftPhase::expired ||
      !generation.isActive) {
    return CraftFinishOutcome::blocked(Blocker::staleDraft);
  }
  if (draft->proposals.empty()) {
    return CraftFinishOutcome::blocked(generation.thresholdMs ? Blocker::noSafeDraft : Blocker::learning);
  }
  for (const CraftProposalRow& proposal : draft->proposals) {
    if (proposal.choice == CraftProposalChoice::pending)
      return CraftFinishOutcome::blocked(Blocker::reviewIncomplete);
  }
  const CalendarTruthState state =
      dependencies_.calendarService->syncNow(CalendarSnapshotRequest::finishValidation);
  if (state.status != CalendarTruthStatus::ready) {
    return CraftFinishOutcome::blocked(CraftFinishBlocker::calendarNot(state.status));
  }
  if (!state.writeQualification.qualified) return CraftFinishOutcome::blocked(Blocker::calendarReadOnly);
  if (!state.generation || dependencies_.calendar.zoneIdentifier() != generation.timezoneID) {
    return CraftFinishOutcome::blocked(Blocker::staleDraft);
  }
  const CraftQueries queries{*dependencies_.database, dependencies_.calendar};
  struct Checked {
    bool sameEvidence = false;
    std::optional<CraftPlannerInput> input;
    CraftLifecycleStateRow lifecycle;
  };
  const Checked checked = dependencies_.database->read([&](Connection& c) {
    Checked out;
    const CraftPersistence persistence{c};
    out.sameEvidence = persistence.evidenceRevision() == generation.evidenceRevision;
    if (!out.sameEvidence) return out;
    out.input =
        queries.plannerInput(c, generation.targetWeekStart, generation.targetWeekEnd, *state.generation);
    out.lifecycle = persistence.lifecycleState();
    return out;
  });
  if (!checked.sameEvidence) return CraftFinishOutcome::blocked(Blocker::staleDraft);
  if (!validateForFinish(*draft, *checked.input, now()))
    return CraftFinishOutcome::blocked(Blocker::staleDraft);
  if (checked.lifecycle.cleanupState == CraftCleanupState::quiescing) {
    return CraftFinishOutcome::blocked(Blocker::validationFailed);
  }
  const CraftFinishCommitRequest request{
      .draftID = generation.id,
      .expectedDraftVersion = generation.version,
      .snapshotGeneration = *state.generation,
      .timezoneID = dependencies_.calendar.zoneIdentifier(),
      .evidenceRevision = generation.evidenceRevision,
      .lifecycleEpoch = checked.lifecycle.epoch,
      .committedAt = now(),
      .dayPlans = dayPlanSeeds(*draft, *checked.input),
  };
  const auto writes =
      dependencies_.database->write([&](Connection& c) { return CraftPersistence{c}.commitDraft(request); });
  if (!writes) return std::nullopt;
  drainHoldWrites();
  return CraftFinishOutcome::committed(generation.id);
}

}  // namespace orlune
