#include <utility>
#include <vector>

#include "database/days/day_key.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/writes/craft_evidence_revision.h"
#include "model/planning/craft_move_draft.h"
#include "model/planning/craft_persistence.h"
#include "model/planning/craft_queries.h"
#include "model/planning/craft_schedule_service.h"
#include "model/planning/craft_write_checks.h"

namespace orlune {

namespace detail {

// One hold write with everything needed to decide whether it may be written
// now: its agreed proposal, the hold, the moves it waits for, and the
// planner input at the snapshot of the current check.
struct CraftWriteContext {
  CraftHoldWriteRow row;
  CraftProposalRow proposal;
  CraftInterval hold;
  std::vector<CraftMoveDraft> moves;
  CraftPlannerInput input;
};

}  // namespace detail

// The snapshot the first check of each row uses. Rows waiting on meetings
// share one snapshot per pass, so a pass costs one calendar sync for them
// instead of one each; a write (followed by its reconciling snapshot) or a
// fresh check replaces it.
struct CraftScheduleService::DrainPass {
  std::optional<CalendarTruthState> check;
};

namespace {

constexpr std::string_view kFocusHoldTitle = "Focus time";

bool isWritableSnapshot(const CalendarTruthState& state) {
  return state.status == CalendarTruthStatus::ready && state.writeQualification.qualified &&
         state.generation.has_value();
}

CraftMoveObservation observeDrainContext(const detail::CraftWriteContext& context, std::int64_t now) {
  if (!context.row.deadline || *context.row.deadline <= now) return CraftMoveObservation::unavailable;
  switch (context.proposal.kind) {
    case CraftProposalKind::move:
      return CraftMoveObservation::unavailable;
    case CraftProposalKind::dependentHold:
      return CraftPlanner::observeDependentHold(context.hold.start, context.hold.end, context.moves,
                                                context.input.events, context.input.envelopes,
                                                *context.row.deadline, now);
    case CraftProposalKind::standaloneHold:
      return CraftPlanner::isWithinEnvelope(context.hold.start, context.hold.end, context.input.envelopes) &&
                     CraftPlanner::isSlotFree(context.hold.start, context.hold.end, context.input.events,
                                              context.input.envelopes, {})
                 ? CraftMoveObservation::atDestination
                 : CraftMoveObservation::unavailable;
  }
  return CraftMoveObservation::unavailable;
}

}  // namespace

CraftScheduleService::CraftScheduleService(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

void CraftScheduleService::launch() {
  const std::int64_t at = now();
  dependencies_.database->write([&](Connection& c) { CraftPersistence{c}.releaseAbandonedCleanup(at); });
}

void CraftScheduleService::drainHoldWrites() {
  {
    std::lock_guard lock(mutex_);
    if (isDraining_ || isCleaning_) return;
    isDraining_ = true;
  }
  try {
    runDrainPass();
  } catch (...) {
    endDrain();
    throw;
  }
  endDrain();
}

void CraftScheduleService::endDrain() {
  {
    std::lock_guard lock(mutex_);
    isDraining_ = false;
  }
  drainEnded_.notify_all();
}

void CraftScheduleService::waitForDrain() {
  std::unique_lock lock(mutex_);
  drainEnded_.wait(lock, [&] { return !isDraining_; });
}

void CraftScheduleService::runDrainPass() {
  markInterruptedWrites();
  recoverUnknownWrites();
  reconcileMissingHolds();
  const auto rows = dependencies_.database->read([](Connection& c) {
    return CraftPersistence{c}.holdWrites({CraftHoldWriteState::staged, CraftHoldWriteState::pending});
  });
  DrainPass pass;
  for (const CraftHoldWriteRow& row : rows) processHoldWrite(row, pass);
}

std::optional<CraftHoldWriteRow> CraftScheduleService::currentHoldWrite(std::int64_t holdWriteID) {
  const auto rows = dependencies_.database->read([](Connection& c) {
    return CraftPersistence{c}.holdWrites({CraftHoldWriteState::staged, CraftHoldWriteState::pending});
  });
  for (const CraftHoldWriteRow& row : rows) {
    if (row.id == holdWriteID) return row;
  }
  return std::nullopt;
}

std::optional<detail::CraftWriteContext> CraftScheduleService::writeContext(const CraftHoldWriteRow& row,
                                                                            std::int64_t snapshotGeneration) {
  return dependencies_.database->read([&](Connection& c) -> std::optional<detail::CraftWriteContext> {
    const auto draft = CraftPersistence{c}.loadDraft(row.generationID);
    if (!draft || draft->generation.phase != CraftDraftPhase::committed) return std::nullopt;
    const auto proposal = draft->proposal(row.proposalID);
    if (!proposal) return std::nullopt;
    if (proposal->choice != CraftProposalChoice::agreed ||
        (proposal->kind != CraftProposalKind::dependentHold &&
         proposal->kind != CraftProposalKind::standaloneHold) ||
        !proposal->holdStart || !proposal->holdEnd || *proposal->holdStart >= *proposal->holdEnd) {
      return std::nullopt;
    }
    const CraftQueries queries{*dependencies_.database, dependencies_.calendar};
    CraftPlannerInput input = queries.plannerInput(c, draft->generation.targetWeekStart,
                                                   draft->generation.targetWeekEnd, snapshotGeneration);
    std::size_t dependencyCount = 0;
    std::vector<CraftProposalRow> prerequisites;
    for (const CraftProposalDependencyRow& dependency : draft->dependencies) {
      if (dependency.proposalID != proposal->id) continue;
      ++dependencyCount;
      for (const CraftProposalRow& candidate : draft->proposals) {
        if (candidate.id == dependency.prerequisiteProposalID) prerequisites.push_back(candidate);
      }
    }
    std::vector<CraftMoveDraft> moves;
    for (const CraftProposalRow& prerequisite : prerequisites) {
      if (auto move = craftMoveDraft(prerequisite, input)) moves.push_back(std::move(*move));
    }
    if (proposal->kind == CraftProposalKind::dependentHold) {
      if (dependencyCount != prerequisites.size() || prerequisites.size() != moves.size())
        return std::nullopt;
      for (const CraftProposalRow& prerequisite : prerequisites) {
        if (prerequisite.kind != CraftProposalKind::move ||
            prerequisite.choice != CraftProposalChoice::agreed) {
          return std::nullopt;
        }
      }
    }
    return detail::CraftWriteContext{
        row, *proposal, {*proposal->holdStart, *proposal->holdEnd}, std::move(moves), std::move(input)};
  });
}

void CraftScheduleService::recordUnavailable(const CraftHoldWriteRow& row) {
  const std::int64_t at = now();
  dependencies_.database->write([&](Connection& c) {
    CraftPersistence{c}.recordWriteResult(CraftHoldWriteState::unavailable, std::nullopt, at, row.id,
                                          row.version);
  });
}

void CraftScheduleService::processHoldWrite(const CraftHoldWriteRow& listed, DrainPass& pass) {
  CraftHoldCalendar& calendar = *dependencies_.calendarService;
  // The first check against a ready, write-qualified snapshot.
  if (!pass.check) pass.check = calendar.syncNow(CalendarSnapshotRequest::preWriteValidation);
  if (!isWritableSnapshot(*pass.check)) return;
  const auto first = currentHoldWrite(listed.id);
  if (!first || first->version != listed.version) return;

  // A snapshot that does not cover the week, or a planner input that cannot
  // be read, leaves the row for the next pass: only a plan that no longer
  // holds is recorded as unavailable.
  std::optional<detail::CraftWriteContext> context;
  try {
    context = writeContext(*first, *pass.check->generation);
  } catch (const CraftQueryFailure&) {
    return;
  }
  if (!context) return recordUnavailable(*first);
  switch (observeDrainContext(*context, now())) {
    case CraftMoveObservation::atSource:
      return;
    case CraftMoveObservation::unavailable:
      return recordUnavailable(*first);
    case CraftMoveObservation::atDestination:
      break;
  }

  const CalendarHoldPreparationRequest request{std::string(kFocusHoldTitle), context->hold.start,
                                               context->hold.end, dependencies_.nonce()};
  const auto prepared = calendar.prepareHoldWrite(request);
  if (!prepared || prepared->binding.nonce != request.markerNonce.rawValue ||
      prepared->binding.start != request.start || prepared->binding.end != request.end) {
    return;
  }

  pass.check = calendar.syncNow(CalendarSnapshotRequest::preWriteValidation);
  if (!isWritableSnapshot(*pass.check)) return;
  const auto second = currentHoldWrite(listed.id);
  if (!second || second->version != first->version) return;
  std::optional<detail::CraftWriteContext> recheck;
  try {
    recheck = writeContext(*second, *pass.check->generation);
  } catch (const CraftQueryFailure&) {
    return;
  }
  if (!recheck) return recordUnavailable(*second);
  switch (observeDrainContext(*recheck, now())) {
    case CraftMoveObservation::atSource:
      return;
    case CraftMoveObservation::unavailable:
      return recordUnavailable(*second);
    case CraftMoveObservation::atDestination:
      if (recheck->hold.start != prepared->binding.start || recheck->hold.end != prepared->binding.end)
        return;
      break;
  }

  const std::int64_t claimedAt = now();
  const auto claimed = dependencies_.database->write([&](Connection& c) {
    return CraftPersistence{c}.beginHoldWrite(second->id, second->version, claimedAt, *prepared);
  });
  if (!claimed) return;
  const bool fenced = dependencies_.database->read([&](Connection& c) {
    return CraftPersistence{c}.holdsWriteFence(claimed->id, claimed->version, claimed->lifecycleEpoch);
  });
  if (!fenced) {
    const std::int64_t releasedAt = now();
    dependencies_.database->write([&](Connection& c) {
      CraftPersistence{c}.releaseHoldWrite(listed.state, releasedAt, claimed->id, claimed->version);
    });
    return;
  }

  const CalendarHoldWriteOutcome outcome = calendar.writeHold(*prepared);
  pass.check.reset();
  const std::int64_t recordedAt = now();
  dependencies_.database->write([&](Connection& c) {
    const CraftPersistence persistence{c};
    switch (outcome.kind) {
      case CalendarHoldWriteOutcome::Kind::written:
        persistence.recordWriteResult(CraftHoldWriteState::written, outcome.eventIdentifier, recordedAt,
                                      claimed->id, claimed->version);
        break;
      case CalendarHoldWriteOutcome::Kind::rejected:
        persistence.recordWriteResult(CraftHoldWriteState::failed, std::nullopt, recordedAt, claimed->id,
                                      claimed->version);
        break;
      case CalendarHoldWriteOutcome::Kind::failed:
        persistence.markWriteUnknown(
            claimed->id, claimed->version,
            dayKey(claimed->attemptedAt.value_or(recordedAt), dependencies_.calendar), recordedAt);
        break;
      case CalendarHoldWriteOutcome::Kind::unavailable:
        persistence.resetWritingToPending(recordedAt, claimed->id, claimed->version);
        break;
    }
  });
}

bool CraftScheduleService::retry(std::int64_t proposalID) {
  const auto failed = dependencies_.database->read(
      [](Connection& c) { return CraftPersistence{c}.holdWrites({CraftHoldWriteState::failed}); });
  for (const CraftHoldWriteRow& row : failed) {
    if (row.proposalID == proposalID) return retryWrite(row.id);
  }
  return false;
}

bool CraftScheduleService::retryWrite(std::int64_t holdWriteID) {
  const auto failed = dependencies_.database->read(
      [](Connection& c) { return CraftPersistence{c}.holdWrites({CraftHoldWriteState::failed}); });
  for (const CraftHoldWriteRow& row : failed) {
    if (row.id != holdWriteID) continue;
    const std::int64_t at = now();
    const bool retried = dependencies_.database->write(
        [&](Connection& c) { return CraftPersistence{c}.retryFailedWrite(at, row.id, row.version); });
    if (!retried) return false;
    drainHoldWrites();
    return true;
  }
  return false;
}

}  // namespace orlune
