#include "model/planning/craft_write_checks.h"

#include <algorithm>

namespace orlune::CraftPlanner {

namespace {

const CraftPlanningEvent* eventOfOccurrence(const std::string& occurrenceKey,
                                            const std::vector<CraftPlanningEvent>& events) {
  for (const CraftPlanningEvent& event : events) {
    if (event.occurrenceKey && *event.occurrenceKey == occurrenceKey) return &event;
  }
  return nullptr;
}

}  // namespace

bool isWithinEnvelope(std::int64_t start, std::int64_t end, const std::vector<CraftDayEnvelope>& envelopes) {
  return std::any_of(envelopes.begin(), envelopes.end(), [&](const CraftDayEnvelope& envelope) {
    return envelope.interval.start <= start && end <= envelope.interval.end;
  });
}

bool isSlotFree(std::int64_t start, std::int64_t end, const std::vector<CraftPlanningEvent>& events,
                const std::vector<CraftDayEnvelope>& envelopes,
                const std::set<std::string>& excludedOccurrenceKeys) {
  const CraftInterval slot{start, end};
  for (const CraftPlanningEvent& event : events) {
    if (!event.blocksTime()) continue;
    if (excludedOccurrenceKeys.contains(event.occurrenceKey.value_or(std::string()))) continue;
    for (const CraftInterval& busy : event.busyIntervals(envelopes)) {
      if (busy.overlaps(slot)) return false;
    }
  }
  return true;
}

CraftMoveObservation observeMove(const CraftMoveDraft& move, const std::vector<CraftPlanningEvent>& events,
                                 const std::vector<CraftDayEnvelope>& envelopes) {
  const CraftPlanningEvent* event = eventOfOccurrence(move.occurrenceKey, events);
  if (event == nullptr || !event->isMovableMeeting()) return CraftMoveObservation::unavailable;
  if (event->end - event->start != move.source.length()) return CraftMoveObservation::unavailable;
  if (!isWithinEnvelope(move.destination.start, move.destination.end, envelopes)) {
    return CraftMoveObservation::unavailable;
  }
  const CraftInterval at{event->start, event->end};
  if (at == move.destination) return CraftMoveObservation::atDestination;
  if (at == move.source) return CraftMoveObservation::atSource;
  return CraftMoveObservation::unavailable;
}

CraftMoveObservation observeDependentHold(std::int64_t holdStart, std::int64_t holdEnd,
                                          const std::vector<CraftMoveDraft>& moves,
                                          const std::vector<CraftPlanningEvent>& events,
                                          const std::vector<CraftDayEnvelope>& envelopes,
                                          std::int64_t deadline, std::int64_t now) {
  if (now >= deadline) return CraftMoveObservation::unavailable;
  if (!isWithinEnvelope(holdStart, holdEnd, envelopes)) return CraftMoveObservation::unavailable;
  if (moves.empty()) return CraftMoveObservation::unavailable;
  bool allAtDestination = true;
  for (const CraftMoveDraft& move : moves) {
    const CraftMoveObservation observation = observeMove(move, events, envelopes);
    if (observation == CraftMoveObservation::unavailable) return CraftMoveObservation::unavailable;
    if (observation != CraftMoveObservation::atDestination) allAtDestination = false;
  }
  if (!allAtDestination) return CraftMoveObservation::atSource;
  std::set<std::string> excluded;
  for (const CraftMoveDraft& move : moves) excluded.insert(move.occurrenceKey);
  return isSlotFree(holdStart, holdEnd, events, envelopes, excluded) ? CraftMoveObservation::atDestination
                                                                     : CraftMoveObservation::unavailable;
}

}  // namespace orlune::CraftPlanner
