#include <algorithm>

#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "model/planning/craft_persistence.h"
#include "model/planning/craft_planner.h"
#include "model/planning/craft_queries.h"
#include "model/planning/craft_schedule_service.h"
#include "model/planning/craft_target_week.h"

namespace orlune {

void CraftScheduleService::handleSnapshot(const CalendarTruthState& state) {
  expireFinishedWeeks();
  continueRefresh(state);
}

void CraftScheduleService::refresh() {
  expireFinishedWeeks();
  continueRefresh(dependencies_.calendarService->syncNow(CalendarSnapshotRequest::background));
}

void CraftScheduleService::continueRefresh(const CalendarTruthState& state) {
  if (state.status != CalendarTruthStatus::ready) return;
  drainHoldWrites();
  if (state.generation && dependencies_.finalizeOutcomes) dependencies_.finalizeOutcomes(*state.generation);
  refreshDraft(state);
}

void CraftScheduleService::refreshDraft(const CalendarTruthState& state) {
  if (state.status != CalendarTruthStatus::ready || !state.generation) return;
  const auto week = craftTargetWeek(now(), dependencies_.calendar);
  if (!week) return;
  const bool replace = dependencies_.database->read([&](Connection& c) {
    const CraftPersistence persistence{c};
    const auto draft = persistence.activeDraft(week->start);
    if (!draft) return true;
    const CraftDraftGenerationRow& generation = draft->generation;
    if (generation.phase == CraftDraftPhase::committed || generation.phase == CraftDraftPhase::expired)
      return false;
    const bool current = generation.timezoneID == dependencies_.calendar.zoneIdentifier() &&
                         generation.phase == CraftDraftPhase::provisional &&
                         generation.evidenceRevision == persistence.evidenceRevision();
    if (current) return false;
    return std::all_of(draft->proposals.begin(), draft->proposals.end(),
                       [](const CraftProposalRow& p) { return p.choice == CraftProposalChoice::pending; });
  });
  if (replace) replanWeek(week->start, week->end, *state.generation);
}

std::int64_t CraftScheduleService::replanWeek(const std::string& weekStart, const std::string& weekEnd,
                                              std::int64_t snapshotGeneration) {
  const CraftQueries queries{*dependencies_.database, dependencies_.calendar};
  const CraftPlannerInput input = dependencies_.database->read(
      [&](Connection& c) { return queries.plannerInput(c, weekStart, weekEnd, snapshotGeneration); });
  const CraftGeneratedDraft draft = CraftPlanner::generateDraft(input);
  const std::int64_t at = now();
  return dependencies_.database->write(
      [&](Connection& c) { return CraftPersistence{c}.activateDraft(draft, at).generation.id; });
}

std::optional<std::int64_t> CraftScheduleService::regenerate() {
  const CalendarTruthState state =
      dependencies_.calendarService->syncNow(CalendarSnapshotRequest::finishValidation);
  if (state.status != CalendarTruthStatus::ready || !state.generation) return std::nullopt;
  const auto week = craftTargetWeek(now(), dependencies_.calendar);
  if (!week) return std::nullopt;
  // A committed week keeps its plan: a new draft could not see the holds
  // already written for it and would place (and write) overlapping ones.
  const bool committed = dependencies_.database->read([&](Connection& c) {
    const auto draft = CraftPersistence{c}.activeDraft(week->start);
    return draft && draft->generation.phase == CraftDraftPhase::committed;
  });
  if (committed) return std::nullopt;
  return replanWeek(week->start, week->end, *state.generation);
}

CalendarTruthState CraftScheduleService::syncCalendarState() {
  const CalendarTruthState state =
      dependencies_.calendarService->syncNow(CalendarSnapshotRequest::finishValidation);
  if (state.status != CalendarTruthStatus::ready) return state;
  drainHoldWrites();
  if (state.generation && dependencies_.finalizeOutcomes) dependencies_.finalizeOutcomes(*state.generation);
  return state;
}

}  // namespace orlune
