#include "model/planning/craft_planner.h"

#include <algorithm>
#include <unordered_set>

#include "model/planning/craft_busy_time.h"
#include "model/planning/craft_consolidation.h"
#include "model/planning/craft_learning_gate.h"
#include "model/planning/craft_proposal_evidence.h"
#include "model/planning/craft_standalone_holds.h"

namespace orlune::CraftPlanner {

namespace {

CraftGeneratedDraft draftShellOf(const CraftPlannerInput& input) {
  CraftGeneratedDraft draft;
  draft.targetWeekStart = input.targetWeekStart;
  draft.targetWeekEnd = input.targetWeekEnd;
  draft.timezoneID = input.timezoneID;
  draft.snapshotGeneration = input.snapshotGeneration;
  draft.evidenceRevision = input.evidenceRevision;
  return draft;
}

// Each accepted consolidation's hold, then its destinations, then its
// sources.
std::vector<CraftInterval> reservedIntervalsOf(const std::vector<CraftConsolidationDraft>& accepted) {
  std::vector<CraftInterval> reserved;
  for (const CraftConsolidationDraft& consolidation : accepted) {
    reserved.push_back(consolidation.hold);
    for (const CraftMoveDraft& move : consolidation.moves) reserved.push_back(move.destination);
    for (const CraftMoveDraft& move : consolidation.moves) reserved.push_back(move.source);
  }
  return reserved;
}

std::vector<CraftInterval> takenIntervalsOf(const CraftConsolidationDraft& consolidation) {
  std::vector<CraftInterval> taken{consolidation.hold};
  for (const CraftMoveDraft& move : consolidation.moves) {
    taken.push_back(move.source);
    taken.push_back(move.destination);
  }
  return taken;
}

}  // namespace

std::vector<CraftDayEnvelope> sortedEnvelopes(const std::vector<CraftDayEnvelope>& envelopes) {
  std::vector<CraftDayEnvelope> sorted = envelopes;
  std::stable_sort(sorted.begin(), sorted.end(), [](const CraftDayEnvelope& a, const CraftDayEnvelope& b) {
    return a.interval.start < b.interval.start;
  });
  return sorted;
}

std::vector<CraftDayEnvelope> workdayEnvelopes(const std::vector<CraftDayEnvelope>& sorted,
                                               const Calendar& calendar) {
  std::vector<CraftDayEnvelope> workdays;
  for (const CraftDayEnvelope& envelope : sorted) {
    const int weekday = calendar.components(envelope.interval.start).weekday;
    if (weekday >= 2 && weekday <= 6) workdays.push_back(envelope);
  }
  return workdays;
}

std::vector<CraftPlanningEvent> blockingEvents(const std::vector<CraftPlanningEvent>& events) {
  std::vector<CraftPlanningEvent> blocking;
  for (const CraftPlanningEvent& event : events) {
    if (event.blocksTime()) blocking.push_back(event);
  }
  return blocking;
}

bool isCompatible(const CraftConsolidationDraft& candidate,
                  const std::vector<CraftConsolidationDraft>& accepted) {
  std::unordered_set<std::int64_t> movedEvents;
  std::vector<CraftInterval> taken;
  for (const CraftConsolidationDraft& consolidation : accepted) {
    for (const CraftMoveDraft& move : consolidation.moves) movedEvents.insert(move.eventID);
    for (const CraftInterval& interval : takenIntervalsOf(consolidation)) taken.push_back(interval);
  }
  for (const CraftMoveDraft& move : candidate.moves) {
    if (movedEvents.contains(move.eventID)) return false;
  }
  for (const CraftInterval& mine : takenIntervalsOf(candidate)) {
    for (const CraftInterval& theirs : taken) {
      if (mine.overlaps(theirs)) return false;
    }
  }
  return true;
}

CraftGeneratedDraft generateDraft(const CraftPlannerInput& input) {
  CraftGeneratedDraft draft = draftShellOf(input);
  const CraftGateOutcome gate = learningGate(input);
  if (!gate.isReady()) {
    draft.state = CraftDraftState::learning(*gate.learningReason);
    return draft;
  }
  const std::int64_t threshold = *gate.thresholdMs;

  const std::vector<CraftDayEnvelope> sorted = sortedEnvelopes(input.envelopes);
  const std::vector<CraftDayEnvelope> workdays = workdayEnvelopes(sorted, input.calendar);
  const std::vector<CraftPlanningEvent> blocking = blockingEvents(input.events);
  const std::vector<CraftInterval> busy = busyIntervals(blocking, sorted);
  const std::int64_t scheduledMs = usableMs(sorted, busy, {}, threshold);

  CraftEvidenceIndex evidence(input, threshold);
  std::vector<CraftConsolidationDraft> candidates =
      consolidationCandidates(input, workdays, sorted, blocking, scheduledMs, threshold, evidence);
  const bool weigh = anyPriorMoves(candidates);
  std::stable_sort(candidates.begin(), candidates.end(),
                   [weigh](const CraftConsolidationDraft& a, const CraftConsolidationDraft& b) {
                     return consolidationRanking(a, b, weigh);
                   });
  std::vector<CraftConsolidationDraft> accepted;
  for (CraftConsolidationDraft& candidate : candidates) {
    if (isCompatible(candidate, accepted)) accepted.push_back(std::move(candidate));
  }

  const std::vector<CraftInterval> busyAfter = busyAfterConsolidations(accepted, blocking, sorted);
  std::vector<CraftStandaloneHoldDraft> standalone =
      standaloneHolds(input, workdays, busyAfter, reservedIntervalsOf(accepted), threshold, evidence);

  std::vector<CraftInterval> holds;
  for (const CraftConsolidationDraft& consolidation : accepted) holds.push_back(consolidation.hold);
  for (const CraftStandaloneHoldDraft& hold : standalone) holds.push_back(hold.hold);
  const std::int64_t acceptedMs = usableMs(sorted, busyAfter, holds, threshold);

  draft.thresholdMs = threshold;
  draft.state =
      accepted.empty() && standalone.empty() ? CraftDraftState::noSafeDraft() : CraftDraftState::proposed();
  draft.consolidations = std::move(accepted);
  draft.standaloneHolds = std::move(standalone);
  draft.usableTime = {scheduledMs, acceptedMs, scheduledMs};
  return draft;
}

CraftUsableTimeSummary usableTimeSummary(const CraftPlannerInput& input,
                                         const std::vector<CraftMoveDraft>& agreedMoves,
                                         const std::vector<CraftInterval>& agreedHolds) {
  const CraftGateOutcome gate = learningGate(input);
  if (!gate.isReady()) return {};
  const std::vector<CraftDayEnvelope> sorted = sortedEnvelopes(input.envelopes);
  const std::vector<CraftPlanningEvent> blocking = blockingEvents(input.events);
  const std::vector<CraftInterval> busy = busyIntervals(blocking, sorted);
  const std::vector<CraftInterval> agreedBusy = busyAfterMoves(agreedMoves, blocking, sorted);
  const std::int64_t scheduled = usableMs(sorted, busy, {}, *gate.thresholdMs);
  return {scheduled, usableMs(sorted, agreedBusy, agreedHolds, *gate.thresholdMs), scheduled};
}

std::vector<CraftDayPlanSeed> dayPlanSeeds(const CraftPlannerInput& input,
                                           const std::vector<CraftMoveDraft>& agreedMoves,
                                           const std::vector<CraftInterval>& agreedHolds) {
  const CraftGateOutcome gate = learningGate(input);
  if (!gate.isReady() || input.envelopes.empty()) return {};
  const std::int64_t threshold = *gate.thresholdMs;
  const std::vector<CraftPlanningEvent> blocking = blockingEvents(input.events);
  const std::vector<CraftInterval> busy = busyIntervals(blocking, input.envelopes);
  const std::vector<CraftInterval> agreedBusy = busyAfterMoves(agreedMoves, blocking, input.envelopes);
  std::vector<CraftDayPlanSeed> seeds;
  for (const CraftDayEnvelope& envelope : sortedEnvelopes(input.envelopes)) {
    CraftDayPlanSeed seed;
    seed.day = envelope.day;
    seed.weekStart = input.targetWeekStart;
    seed.envelope = envelope.interval;
    seed.scheduledUsableMs = usableMs({envelope}, busy, {}, threshold);
    seed.acceptedUsableMs = usableMs({envelope}, agreedBusy, agreedHolds, threshold);
    seed.thresholdMs = threshold;
    seed.evidenceRevision = input.evidenceRevision;
    seeds.push_back(std::move(seed));
  }
  return seeds;
}

}  // namespace orlune::CraftPlanner
