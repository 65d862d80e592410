#include "model/planning/craft_review_snapshot.h"

#include <algorithm>
#include <exception>
#include <set>

#include "database/records/event_row.h"
#include "database/sql/connection.h"
#include "database/writes/craft_evidence_revision.h"
#include "model/planning/craft_learning_gate.h"
#include "model/planning/craft_move_draft.h"
#include "model/planning/craft_planner.h"
#include "model/planning/craft_proposal_evidence.h"
#include "model/planning/craft_queries.h"
#include "model/planning/craft_write_checks.h"
#include "settings/meta_store.h"

namespace orlune {
namespace {

bool isReviewHold(const CraftProposalRow& proposal) {
  return proposal.kind == CraftProposalKind::standaloneHold ||
         proposal.kind == CraftProposalKind::dependentHold;
}

bool isSettledOut(CraftProposalChoice choice) {
  return choice == CraftProposalChoice::skipped || choice == CraftProposalChoice::unavailable;
}

// Mode, blocker and whether the store must mark the draft stale.
struct ReviewVerdict {
  CraftReviewMode mode;
  std::optional<CraftFinishBlocker> blocker;
  bool requiresStaleTransition = false;
};

ReviewVerdict reviewVerdict(const CraftDraftGenerationRow& generation,
                            const std::vector<CraftProposalRow>& proposals,
                            const std::optional<CraftPlannerInput>& input,
                            const CraftReviewAnalysis& analysis, bool timeZoneMatches, bool evidenceMatches,
                            const CraftCalendarTruth& truth) {
  using Mode = CraftReviewMode::Kind;
  using Blocker = CraftFinishBlocker::Kind;
  const auto stale = CraftFinishBlocker::of(Blocker::staleDraft);
  if (generation.phase == CraftDraftPhase::provisional && timeZoneMatches && evidenceMatches && !input) {
    // No calendar snapshot could be compared with (none ready, or none that
    // covers the week yet): a passing state of the calendar, not a change of
    // the plan. The reviewed draft is kept and Finish waits for the calendar.
    const auto status =
        truth.status == CalendarTruthStatus::ready ? CalendarTruthStatus::checking : truth.status;
    if (proposals.empty()) return {CraftReviewMode::of(Mode::stale), stale, false};
    return {CraftReviewMode::of(Mode::review), CraftFinishBlocker::calendarNot(status), false};
  }
  if (generation.phase == CraftDraftPhase::provisional &&
      !(timeZoneMatches && evidenceMatches && analysis.isCurrent)) {
    return {CraftReviewMode::of(Mode::stale), stale, true};
  }
  if (generation.phase == CraftDraftPhase::stale) return {CraftReviewMode::of(Mode::stale), stale, false};
  if (generation.phase == CraftDraftPhase::committed)
    return {CraftReviewMode::of(Mode::committed), stale, false};
  if (generation.phase != CraftDraftPhase::provisional)
    return {CraftReviewMode::of(Mode::stale), stale, false};
  if (!proposals.empty()) {
    const auto review = CraftReviewMode::of(Mode::review);
    if (truth.status != CalendarTruthStatus::ready)
      return {review, CraftFinishBlocker::calendarNot(truth.status)};
    if (!truth.writeQualified) return {review, CraftFinishBlocker::of(Blocker::calendarReadOnly)};
    const bool pending = std::any_of(
        proposals.begin(), proposals.end(),
        [](const CraftProposalRow& proposal) { return proposal.choice == CraftProposalChoice::pending; });
    if (pending) return {review, CraftFinishBlocker::of(Blocker::reviewIncomplete)};
    return {review, std::nullopt};
  }
  if (!generation.thresholdMs) {
    const auto draft = CraftPlanner::generateDraft(*input);
    if (draft.state.kind == CraftDraftState::Kind::learning && draft.state.learningReason) {
      return {CraftReviewMode::learning(*draft.state.learningReason),
              CraftFinishBlocker::of(Blocker::learning)};
    }
    return {CraftReviewMode::of(Mode::stale), stale, false};
  }
  return {CraftReviewMode::of(Mode::noSafeDraft), CraftFinishBlocker::of(Blocker::noSafeDraft)};
}

}  // namespace

CraftCalendarTruth CraftCalendarTruth::lastSettled(Connection& db) {
  std::optional<std::string> enabled;
  try {
    enabled = MetaStore::value(MetaKey::calendarEnabled, db);
  } catch (const std::exception&) {
    return {};
  }
  if (enabled != "1") return {};
  const auto row = db.fetchOne<CalendarSnapshotGenerationRow>(
      "SELECT * FROM calendar_snapshot_generations WHERE state <> 'checking' ORDER BY id DESC LIMIT 1", {},
      CalendarSnapshotGenerationRow::decode);
  if (!row) return {CalendarTruthStatus::checking, false};
  const auto status = calendarTruthStatusFromRaw(row->state).value_or(CalendarTruthStatus::failed);
  return {status, row->state == "ready" && row->writeQualified};
}

CraftReviewAnalysis CraftReviewAnalysis::plain(const std::vector<CraftProposalRow>& proposals) {
  CraftReviewAnalysis out;
  out.items.reserve(proposals.size());
  for (const auto& proposal : proposals)
    out.items.push_back({proposal, std::nullopt, std::nullopt, std::nullopt});
  return out;
}

CraftReviewSnapshot CraftReviewSnapshot::empty(std::string targetWeekStart, std::string targetWeekEnd) {
  CraftReviewSnapshot out;
  out.targetWeekStart = std::move(targetWeekStart);
  out.targetWeekEnd = std::move(targetWeekEnd);
  out.mode = CraftReviewMode::of(CraftReviewMode::Kind::empty);
  out.finishBlocker = CraftFinishBlocker::of(CraftFinishBlocker::Kind::noDraft);
  return out;
}

CraftReviewAnalysis CraftReviewSnapshot::analyze(const std::optional<CraftPlannerInput>& input,
                                                 const std::vector<CraftProposalRow>& proposals,
                                                 const std::vector<CraftProposalDependencyRow>& dependencies,
                                                 bool timeZoneMatches, bool evidenceMatches) {
  // 1. Nothing to compare with.
  if (!timeZoneMatches || !evidenceMatches || !input) return CraftReviewAnalysis::plain(proposals);
  // 2. A draft without proposals: a fresh run gives the usable time.
  if (proposals.empty()) {
    CraftReviewAnalysis out;
    out.usableTime = CraftPlanner::generateDraft(*input).usableTime;
    out.isCurrent = true;
    return out;
  }
  // 3. The threshold the evidence is measured with.
  const auto gate = CraftPlanner::learningGate(*input);
  if (!gate.thresholdMs) return CraftReviewAnalysis::plain(proposals);
  CraftEvidenceIndex evidenceIndex(*input, *gate.thresholdMs);

  // 5. The evidence of each group's dependent hold (the first one kept).
  std::map<std::int64_t, CraftProposalEvidence> groupEvidence;
  for (const auto& proposal : proposals) {
    if (proposal.kind != CraftProposalKind::dependentHold || !proposal.groupIndex || !proposal.holdStart ||
        !proposal.holdEnd) {
      continue;
    }
    if (auto evidence = evidenceIndex.evidence(*proposal.holdStart, *proposal.holdEnd)) {
      groupEvidence.emplace(*proposal.groupIndex, *evidence);
    }
  }

  // 6. The walk.
  bool isCurrent = true;
  std::map<std::string, CraftProposalEvidence> evidenceByKey;
  std::map<std::string, CraftInterval> sourceByKey;
  std::map<std::string, CraftMoveDraft> moveByKey;
  std::vector<std::int64_t> invalid;
  for (const auto& proposal : proposals) {
    if (proposal.kind == CraftProposalKind::standaloneHold && proposal.holdStart && proposal.holdEnd) {
      if (auto evidence = evidenceIndex.evidence(*proposal.holdStart, *proposal.holdEnd)) {
        evidenceByKey.emplace(proposal.stableKey, *evidence);
      }
    } else if (proposal.groupIndex) {
      if (const auto found = groupEvidence.find(*proposal.groupIndex); found != groupEvidence.end()) {
        evidenceByKey.emplace(proposal.stableKey, found->second);
      }
    }
    if (isReviewHold(proposal)) {
      if (!proposal.holdStart || !proposal.holdEnd || !evidenceByKey.contains(proposal.stableKey)) {
        isCurrent = false;
      }
      continue;
    }
    if (!proposal.sourceStart || !proposal.sourceEnd || !proposal.destinationStart ||
        !proposal.destinationEnd) {
      isCurrent = false;
      continue;
    }
    sourceByKey.emplace(proposal.stableKey, CraftInterval{*proposal.sourceStart, *proposal.sourceEnd});
    auto move = craftMoveDraft(proposal, *input, evidenceIndex);
    if (!move) {
      if (!isSettledOut(proposal.choice)) invalid.push_back(proposal.id);
      continue;
    }
    if (!isSettledOut(proposal.choice) && CraftPlanner::observeMove(*move, input->events, input->envelopes) ==
                                              CraftMoveObservation::unavailable) {
      invalid.push_back(proposal.id);
    }
    moveByKey.emplace(proposal.stableKey, std::move(*move));
  }

  // 7. Dependants of an invalid move (one level).
  const std::set<std::int64_t> invalidSet(invalid.begin(), invalid.end());
  std::set<std::int64_t> blocked;
  for (const auto& dependency : dependencies) {
    if (invalidSet.contains(dependency.prerequisiteProposalID)) blocked.insert(dependency.proposalID);
  }

  // 8–10. Usable time with the proposals that still count.
  std::vector<CraftMoveDraft> agreedMoves;
  std::vector<CraftInterval> agreedHolds;
  for (const auto& proposal : proposals) {
    if (proposal.choice != CraftProposalChoice::pending && proposal.choice != CraftProposalChoice::agreed)
      continue;
    if (invalidSet.contains(proposal.id) || blocked.contains(proposal.id)) continue;
    if (const auto move = moveByKey.find(proposal.stableKey); move != moveByKey.end()) {
      agreedMoves.push_back(move->second);
    }
    if (isReviewHold(proposal) && proposal.holdStart && proposal.holdEnd) {
      agreedHolds.push_back({*proposal.holdStart, *proposal.holdEnd});
    }
  }

  CraftReviewAnalysis out;
  out.usableTime = CraftPlanner::usableTimeSummary(*input, agreedMoves, agreedHolds);
  // 11. The items.
  out.items.reserve(proposals.size());
  for (const auto& proposal : proposals) {
    CraftReviewItem item{proposal, std::nullopt, std::nullopt, std::nullopt};
    if (const auto evidence = evidenceByKey.find(proposal.stableKey); evidence != evidenceByKey.end()) {
      item.evidence = evidence->second;
    }
    if (const auto source = sourceByKey.find(proposal.stableKey); source != sourceByKey.end()) {
      item.source = source->second;
    }
    if (const auto move = moveByKey.find(proposal.stableKey); move != moveByKey.end()) {
      item.moveObservation = CraftPlanner::observeMove(move->second, input->events, input->envelopes);
    }
    out.items.push_back(std::move(item));
  }
  // 12.
  std::sort(invalid.begin(), invalid.end());
  out.invalidProposalIDs = std::move(invalid);
  out.isCurrent = isCurrent;
  return out;
}

std::optional<CraftPlannerInput> CraftReviewSnapshot::plannerInput(const CraftDraftGenerationRow& generation,
                                                                   const CraftQueries& queries,
                                                                   Connection& db) {
  std::vector<std::int64_t> candidates;
  db.forEach("SELECT id FROM calendar_snapshot_generations WHERE state = 'ready' ORDER BY id DESC", {},
             [&](const Row& row) { candidates.push_back(row.int64("id")); });
  for (const std::int64_t candidate : candidates) {
    try {
      return queries.plannerInput(db, generation.targetWeekStart, generation.targetWeekEnd, candidate);
    } catch (const std::exception&) {
      // This snapshot does not serve the week; an older one may.
    }
  }
  return std::nullopt;
}

std::map<std::int64_t, CraftHoldWriteState> CraftReviewSnapshot::loadHoldWriteStates(
    std::int64_t generationID, Connection& db) {
  std::map<std::int64_t, CraftHoldWriteState> out;
  db.forEach("SELECT * FROM craft_hold_writes WHERE generation_id = ? ORDER BY id",
             sqlArguments(generationID), [&](const Row& row) {
               const auto write = CraftHoldWriteRow::decode(row);
               out.emplace(write.proposalID, write.state);
             });
  return out;
}

CraftLifecycleCounts CraftReviewSnapshot::loadLifecycleCounts(std::int64_t generationID, Connection& db) {
  CraftLifecycleCounts out;
  db.forEach("SELECT state, COUNT(*) AS count FROM craft_hold_writes WHERE generation_id = ? GROUP BY state",
             sqlArguments(generationID), [&](const Row& row) {
               const auto state = row.text("state");
               const auto count = row.int64("count");
               if (state == "staged" || state == "pending" || state == "writing") out.staged += count;
               if (state == "written") out.written += count;
               if (state == "failed") out.failed += count;
               if (state == "unknown") out.unknown += count;
             });
  return out;
}

CraftReviewSnapshot CraftReviewSnapshot::load(std::string_view targetWeekStart,
                                              std::string_view targetWeekEnd, const CraftQueries& queries,
                                              Connection& db) {
  const std::int64_t revision = craftEvidenceRevision(db);
  const auto truth = CraftCalendarTruth::lastSettled(db);
  const auto generation = db.fetchOne<CraftDraftGenerationRow>(
      "SELECT * FROM craft_draft_generations WHERE target_week_start = ? AND is_active = 1 LIMIT 1",
      sqlArguments(targetWeekStart), CraftDraftGenerationRow::decode);
  if (!generation) {
    auto out = empty(std::string(targetWeekStart), std::string(targetWeekEnd));
    out.calendarStatus = truth.status;
    out.calendarWriteQualified = truth.writeQualified;
    out.currentEvidenceRevision = revision;
    return out;
  }
  const auto proposals = db.fetchAll<CraftProposalRow>(
      "SELECT * FROM craft_proposals WHERE generation_id = ? ORDER BY sort_index, id",
      sqlArguments(generation->id), CraftProposalRow::decode);
  const auto dependencies = db.fetchAll<CraftProposalDependencyRow>(
      "SELECT * FROM craft_proposal_dependencies WHERE generation_id = ? "
      "ORDER BY proposal_id, prerequisite_proposal_id",
      sqlArguments(generation->id), CraftProposalDependencyRow::decode);
  const bool timeZoneMatches = queries.calendar.zoneIdentifier() == generation->timezoneID;
  const bool evidenceMatches = generation->evidenceRevision == revision;
  const auto input = plannerInput(*generation, queries, db);
  auto analysis = analyze(input, proposals, dependencies, timeZoneMatches, evidenceMatches);
  const auto verdict =
      reviewVerdict(*generation, proposals, input, analysis, timeZoneMatches, evidenceMatches, truth);

  CraftReviewSnapshot out;
  out.targetWeekStart = generation->targetWeekStart;
  out.targetWeekEnd = generation->targetWeekEnd;
  out.generation = *generation;
  out.items = std::move(analysis.items);
  out.dependencies = dependencies;
  if (input) {
    out.envelopes = input->envelopes;
    out.events = input->events;
  }
  out.holdWriteStates = loadHoldWriteStates(generation->id, db);
  out.mode = verdict.mode;
  out.calendarStatus = truth.status;
  out.calendarWriteQualified = truth.writeQualified;
  out.currentEvidenceRevision = revision;
  out.usableTime = analysis.usableTime;
  out.lifecycleCounts = loadLifecycleCounts(generation->id, db);
  out.finishBlocker = verdict.blocker;
  out.requiresStaleTransition = verdict.requiresStaleTransition;
  out.invalidProposalIDs = std::move(analysis.invalidProposalIDs);
  return out;
}

}  // namespace orlune
