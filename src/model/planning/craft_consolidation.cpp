#include "model/planning/craft_consolidation.h"

#include <algorithm>
#include <unordered_set>

#include "model/planning/craft_anchor_starts.h"
#include "model/planning/craft_busy_time.h"
#include "model/planning/craft_orderings.h"

namespace orlune::CraftPlanner {

namespace {

// Answers "does [s, s + d) overlap any of these intervals" in logarithmic
// time: an interval b overlaps it exactly when b.start < s + d and b.end > s,
// whatever b's shape, so the largest end among the intervals starting before
// s + d decides.
class BusyOverlapIndex {
 public:
  explicit BusyOverlapIndex(std::vector<CraftInterval> busy) : sorted_(std::move(busy)) {
    std::sort(sorted_.begin(), sorted_.end(), craftIntervalPrecedes);
    maxEnd_.reserve(sorted_.size());
    for (const CraftInterval& b : sorted_) {
      maxEnd_.push_back(maxEnd_.empty() ? b.end : std::max(maxEnd_.back(), b.end));
    }
  }

  bool overlapsAny(const CraftInterval& slot) const {
    const auto firstNotBefore =
        std::lower_bound(sorted_.begin(), sorted_.end(), slot.end,
                         [](const CraftInterval& b, std::int64_t end) { return b.start < end; });
    const auto count = firstNotBefore - sorted_.begin();
    return count > 0 && maxEnd_[static_cast<std::size_t>(count - 1)] > slot.start;
  }

 private:
  std::vector<CraftInterval> sorted_;
  std::vector<std::int64_t> maxEnd_;
};

struct RankingSums {
  std::int64_t selfOrganized = 0;
  std::int64_t single = 0;
  std::int64_t priorMoves = 0;
  std::int64_t attendees = 0;
  std::int64_t placement = 0;
  std::string keys;
};

RankingSums rankingSumsOf(const CraftConsolidationDraft& draft) {
  RankingSums sums;
  for (std::size_t i = 0; i < draft.moves.size(); ++i) {
    const CraftMoveDraft& move = draft.moves[i];
    if (move.organizerStatus == CalendarOrganizerStatus::selfOrganized) ++sums.selfOrganized;
    if (!move.isRecurring) ++sums.single;
    sums.priorMoves += move.priorMoveCount;
    sums.attendees += move.otherAttendeeCount;
    sums.placement += move.placementScoreMs;
    if (i > 0) sums.keys += ',';
    sums.keys += move.occurrenceKey;
  }
  return sums;
}

}  // namespace

std::vector<CraftInterval> consolidationWindows(const std::string& day, std::int64_t envelopeStart,
                                                std::int64_t envelopeEnd,
                                                const std::vector<CraftPlanningEvent>& events,
                                                std::int64_t lengthMs, const Calendar& calendar) {
  if (lengthMs <= 0 || envelopeEnd - envelopeStart < lengthMs) return {};
  std::vector<std::int64_t> starts = anchorStarts(envelopeStart, envelopeEnd, lengthMs, calendar);
  for (const CraftPlanningEvent& event : events) {
    if (event.day != day || event.isAllDay) continue;
    for (const std::int64_t s : {event.start, event.end, event.start - lengthMs, event.end - lengthMs}) {
      starts.push_back(s);
    }
  }
  std::erase_if(starts, [&](std::int64_t s) { return !fitsWindow(s, envelopeStart, envelopeEnd, lengthMs); });
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  std::vector<CraftInterval> windows;
  windows.reserve(starts.size());
  for (const std::int64_t s : starts) windows.push_back({s, s + lengthMs});
  return windows;
}

std::vector<CraftInterval> moveSlots(std::int64_t durationMs, const std::vector<CraftDayEnvelope>& envelopes,
                                     const std::vector<CraftInterval>& busy, const Calendar& calendar) {
  const BusyOverlapIndex overlap(busy);
  std::vector<CraftInterval> slots;
  for (const CraftDayEnvelope& envelope : envelopes) {
    const CraftInterval& window = envelope.interval;
    if (window.end - window.start < durationMs) continue;
    std::vector<std::int64_t> starts = anchorStarts(window.start, window.end, durationMs, calendar);
    for (const CraftInterval& b : busy) {
      if (!b.overlaps(window)) continue;
      starts.push_back(b.end);
      starts.push_back(b.start - durationMs);
    }
    for (const std::int64_t s : starts) {
      const CraftInterval slot{s, s + durationMs};
      if (fitsWindow(s, window.start, window.end, durationMs) && !overlap.overlapsAny(slot)) {
        slots.push_back(slot);
      }
    }
  }
  std::sort(slots.begin(), slots.end(), craftIntervalPrecedes);
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  return slots;
}

std::optional<std::vector<CraftMoveDraft>> placeMoves(const std::vector<CraftPlanningEvent>& movers,
                                                      const CraftInterval& hold,
                                                      const std::vector<CraftPlanningEvent>& events,
                                                      const std::vector<CraftDayEnvelope>& workdayEnvelopes,
                                                      const std::vector<CraftEvidenceSample>& evidenceSamples,
                                                      const std::string& targetWeekStart,
                                                      const Calendar& calendar) {
  CraftEvidenceIndex evidence(evidenceSamples, 0, calendar);
  return placeMoves(movers, hold, events, workdayEnvelopes, evidence, targetWeekStart, calendar);
}

std::optional<std::vector<CraftMoveDraft>> placeMoves(
    const std::vector<CraftPlanningEvent>& movers, const CraftInterval& hold,
    const std::vector<CraftPlanningEvent>& events, const std::vector<CraftDayEnvelope>& workdayEnvelopes,
    CraftEvidenceIndex& evidence, const std::string& targetWeekStart, const Calendar& calendar) {
  std::unordered_set<std::int64_t> moverRows;
  for (const CraftPlanningEvent& mover : movers) moverRows.insert(mover.rowID);
  std::vector<CraftPlanningEvent> others;
  for (const CraftPlanningEvent& event : events) {
    if (!moverRows.contains(event.rowID)) others.push_back(event);
  }
  std::vector<CraftInterval> busy = busyIntervals(others, workdayEnvelopes);
  busy.push_back(hold);

  std::vector<const CraftPlanningEvent*> ordered;
  for (const CraftPlanningEvent& mover : movers) ordered.push_back(&mover);
  std::stable_sort(
      ordered.begin(), ordered.end(),
      [](const CraftPlanningEvent* a, const CraftPlanningEvent* b) { return movableMeetingOrder(*a, *b); });

  std::vector<CraftMoveDraft> moves;
  for (const CraftPlanningEvent* mover : ordered) {
    if (!mover->occurrenceKey) return std::nullopt;
    const std::int64_t duration = mover->lengthOrZero();
    const CraftInterval own{mover->start, mover->end};
    struct ScoredSlot {
      CraftInterval slot;
      std::int64_t score;
    };
    std::vector<ScoredSlot> scored;
    for (const CraftInterval& slot : moveSlots(duration, workdayEnvelopes, busy, calendar)) {
      if (slot != own) scored.push_back({slot, evidence.expectedFocusMs(slot.start)});
    }
    if (scored.empty()) return std::nullopt;
    const auto best =
        std::min_element(scored.begin(), scored.end(), [](const ScoredSlot& a, const ScoredSlot& b) {
          return a.score != b.score ? a.score > b.score : a.slot.start < b.slot.start;
        });
    CraftMoveDraft move;
    move.stableKey = targetWeekStart + ":move:" + *mover->occurrenceKey;
    move.eventID = mover->rowID;
    move.occurrenceKey = *mover->occurrenceKey;
    move.source = own;
    move.destination = best->slot;
    move.organizerStatus = mover->organizerStatus;
    move.isRecurring = mover->isRecurring;
    move.priorMoveCount = mover->moveCount;
    move.otherAttendeeCount = mover->otherAttendeeCount;
    move.placementScoreMs = best->score;
    busy.push_back(best->slot);
    moves.push_back(std::move(move));
  }
  std::stable_sort(moves.begin(), moves.end(), [](const CraftMoveDraft& a, const CraftMoveDraft& b) {
    return a.source.start < b.source.start;
  });
  return moves;
}

std::string consolidationGroupKey(const std::string& targetWeekStart,
                                  const std::vector<CraftMoveDraft>& moves) {
  std::vector<std::string> keys;
  for (const CraftMoveDraft& move : moves) keys.push_back(move.occurrenceKey);
  std::sort(keys.begin(), keys.end());
  std::string result = targetWeekStart + ":group:";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) result += ',';
    result += keys[i];
  }
  return result;
}

std::vector<CraftConsolidationDraft> consolidationCandidates(
    const CraftPlannerInput& input, const std::vector<CraftDayEnvelope>& workdayEnvelopes,
    const std::vector<CraftDayEnvelope>& sortedEnvelopes,
    const std::vector<CraftPlanningEvent>& blockingEvents, std::int64_t scheduledMs,
    std::int64_t thresholdMs) {
  CraftEvidenceIndex evidence(input, thresholdMs);
  return consolidationCandidates(input, workdayEnvelopes, sortedEnvelopes, blockingEvents, scheduledMs,
                                 thresholdMs, evidence);
}

std::vector<CraftConsolidationDraft> consolidationCandidates(
    const CraftPlannerInput& input, const std::vector<CraftDayEnvelope>& workdayEnvelopes,
    const std::vector<CraftDayEnvelope>& sortedEnvelopes,
    const std::vector<CraftPlanningEvent>& blockingEvents, std::int64_t scheduledMs, std::int64_t thresholdMs,
    CraftEvidenceIndex& evidence) {
  // Each event's busy intervals over the sorted envelopes, once.
  std::vector<std::vector<CraftInterval>> occupied;
  occupied.reserve(blockingEvents.size());
  for (const CraftPlanningEvent& event : blockingEvents)
    occupied.push_back(event.busyIntervals(sortedEnvelopes));

  std::vector<CraftConsolidationDraft> recorded;
  for (const CraftDayEnvelope& envelope : workdayEnvelopes) {
    for (const CraftInterval& window :
         consolidationWindows(envelope.day, envelope.interval.start, envelope.interval.end, blockingEvents,
                              thresholdMs, input.calendar)) {
      std::vector<CraftPlanningEvent> movers;
      bool allMovable = true;
      for (std::size_t i = 0; i < blockingEvents.size(); ++i) {
        const auto& intervals = occupied[i];
        if (std::none_of(intervals.begin(), intervals.end(),
                         [&](const CraftInterval& b) { return b.overlaps(window); })) {
          continue;
        }
        if (!blockingEvents[i].isMovableMeeting()) {
          allMovable = false;
          break;
        }
        movers.push_back(blockingEvents[i]);
      }
      if (movers.empty() || !allMovable) continue;

      std::optional<CraftProposalEvidence> windowEvidence = evidence.evidence(window.start, window.end);
      if (!windowEvidence) continue;
      std::optional<std::vector<CraftMoveDraft>> moves = placeMoves(
          movers, window, blockingEvents, workdayEnvelopes, evidence, input.targetWeekStart, input.calendar);
      if (!moves) continue;

      std::unordered_set<std::int64_t> moverRows;
      for (const CraftPlanningEvent& mover : movers) moverRows.insert(mover.rowID);
      std::vector<CraftInterval> busyAfter;
      for (std::size_t i = 0; i < blockingEvents.size(); ++i) {
        if (moverRows.contains(blockingEvents[i].rowID)) continue;
        busyAfter.insert(busyAfter.end(), occupied[i].begin(), occupied[i].end());
      }
      for (const CraftMoveDraft& move : *moves) busyAfter.push_back(move.destination);
      const std::int64_t gained = usableMs(sortedEnvelopes, busyAfter, {window}, thresholdMs) - scheduledMs;
      if (gained < 1) continue;

      CraftConsolidationDraft draft;
      draft.stableKey = consolidationGroupKey(input.targetWeekStart, *moves);
      draft.hold = window;
      draft.moves = std::move(*moves);
      draft.gainedUsableMs = gained;
      draft.evidence = *windowEvidence;
      recorded.push_back(std::move(draft));
    }
  }

  // One draft per group key: the best of its group.
  std::vector<std::string> keyOrder;
  std::map<std::string, std::vector<CraftConsolidationDraft>> groups;
  for (CraftConsolidationDraft& draft : recorded) {
    auto [it, inserted] = groups.try_emplace(draft.stableKey);
    if (inserted) keyOrder.push_back(draft.stableKey);
    it->second.push_back(std::move(draft));
  }
  std::vector<CraftConsolidationDraft> kept;
  kept.reserve(keyOrder.size());
  for (const std::string& key : keyOrder) {
    std::vector<CraftConsolidationDraft>& group = groups[key];
    const bool weigh = anyPriorMoves(group);
    std::stable_sort(group.begin(), group.end(),
                     [weigh](const CraftConsolidationDraft& a, const CraftConsolidationDraft& b) {
                       return consolidationRanking(a, b, weigh);
                     });
    kept.push_back(std::move(group.front()));
  }
  return kept;
}

bool anyPriorMoves(const std::vector<CraftConsolidationDraft>& drafts) {
  for (const CraftConsolidationDraft& draft : drafts) {
    for (const CraftMoveDraft& move : draft.moves) {
      if (move.priorMoveCount >= 1) return true;
    }
  }
  return false;
}

bool consolidationRanking(const CraftConsolidationDraft& a, const CraftConsolidationDraft& b,
                          bool weighPriorMoves) {
  if (a.gainedUsableMs != b.gainedUsableMs) return a.gainedUsableMs > b.gainedUsableMs;
  if (a.moves.size() != b.moves.size()) return a.moves.size() < b.moves.size();
  const RankingSums sa = rankingSumsOf(a);
  const RankingSums sb = rankingSumsOf(b);
  if (sa.selfOrganized != sb.selfOrganized) return sa.selfOrganized > sb.selfOrganized;
  if (sa.single != sb.single) return sa.single > sb.single;
  if (weighPriorMoves && sa.priorMoves != sb.priorMoves) return sa.priorMoves < sb.priorMoves;
  if (sa.attendees != sb.attendees) return sa.attendees < sb.attendees;
  if (sa.placement != sb.placement) return sa.placement > sb.placement;
  if (a.hold.start != b.hold.start) return a.hold.start < b.hold.start;
  return sa.keys < sb.keys;
}

}  // namespace orlune::CraftPlanner
