#include "database/records/craft_draft_records.h"

#include "database/sql/row.h"

namespace orlune {

CraftDraftGenerationRow CraftDraftGenerationRow::decode(const Row& row) {
  CraftDraftGenerationRow g;
  g.id = row.int64("id");
  g.targetWeekStart = row.text("target_week_start");
  g.targetWeekEnd = row.text("target_week_end");
  g.timezoneID = row.text("timezone_id");
  g.generatorVersion = row.int64("generator_version");
  g.evidenceRevision = row.int64("evidence_revision");
  g.snapshotGeneration = row.optionalInt64("snapshot_generation");
  g.commitSnapshotGeneration = row.optionalInt64("commit_snapshot_generation");
  g.thresholdMs = row.optionalInt64("threshold_ms");
  g.phase = row.enumeration<CraftDraftPhase>(
      "phase", [](std::string_view raw) { return craftDraftPhaseFromRaw(raw); });
  g.cursor = row.int64("cursor");
  g.isActive = row.boolean("is_active");
  g.supersedesID = row.optionalInt64("supersedes_id");
  g.version = row.int64("version");
  g.createdAt = row.int64("created_at");
  g.updatedAt = row.int64("updated_at");
  return g;
}

RecordColumns CraftDraftGenerationRow::encode() const {
  RecordColumns c;
  c.add("id", id)
      .add("target_week_start", targetWeekStart)
      .add("target_week_end", targetWeekEnd)
      .add("timezone_id", timezoneID)
      .add("generator_version", generatorVersion)
      .add("evidence_revision", evidenceRevision)
      .add("snapshot_generation", snapshotGeneration)
      .add("commit_snapshot_generation", commitSnapshotGeneration)
      .add("threshold_ms", thresholdMs)
      .add("phase", rawValue(phase))
      .add("cursor", cursor)
      .add("is_active", isActive)
      .add("supersedes_id", supersedesID)
      .add("version", version)
      .add("created_at", createdAt)
      .add("updated_at", updatedAt);
  return c;
}

CraftProposalRow CraftProposalRow::decode(const Row& row) {
  CraftProposalRow p;
  p.id = row.int64("id");
  p.generationID = row.int64("generation_id");
  p.stableKey = row.text("stable_key");
  p.kind = row.enumeration<CraftProposalKind>(
      "kind", [](std::string_view raw) { return craftProposalKindFromRaw(raw); });
  p.groupIndex = row.optionalInt64("group_index");
  p.sortIndex = row.int64("sort_index");
  p.sourceEventID = row.optionalInt64("source_event_id");
  p.sourceStart = row.optionalInt64("source_start");
  p.sourceEnd = row.optionalInt64("source_end");
  p.destinationStart = row.optionalInt64("destination_start");
  p.destinationEnd = row.optionalInt64("destination_end");
  p.holdStart = row.optionalInt64("hold_start");
  p.holdEnd = row.optionalInt64("hold_end");
  p.intendedStreamID = row.optionalInt64("intended_stream_id");
  p.choice = row.enumeration<CraftProposalChoice>(
      "choice", [](std::string_view raw) { return craftProposalChoiceFromRaw(raw); });
  p.version = row.int64("version");
  p.createdAt = row.int64("created_at");
  p.updatedAt = row.int64("updated_at");
  return p;
}

RecordColumns CraftProposalRow::encode() const {
  RecordColumns c;
  c.add("id", id)
      .add("generation_id", generationID)
      .add("stable_key", stableKey)
      .add("kind", rawValue(kind))
      .add("group_index", groupIndex)
      .add("sort_index", sortIndex)
      .add("source_event_id", sourceEventID)
      .add("source_start", sourceStart)
      .add("source_end", sourceEnd)
      .add("destination_start", destinationStart)
      .add("destination_end", destinationEnd)
      .add("hold_start", holdStart)
      .add("hold_end", holdEnd)
      .add("intended_stream_id", intendedStreamID)
      .add("choice", rawValue(choice))
      .add("version", version)
      .add("created_at", createdAt)
      .add("updated_at", updatedAt);
  return c;
}

CraftProposalDependencyRow CraftProposalDependencyRow::decode(const Row& row) {
  return CraftProposalDependencyRow{row.int64("generation_id"), row.int64("proposal_id"),
                                    row.int64("prerequisite_proposal_id")};
}

RecordColumns CraftProposalDependencyRow::encode() const {
  RecordColumns c;
  c.add("generation_id", generationID)
      .add("proposal_id", proposalID)
      .add("prerequisite_proposal_id", prerequisiteProposalID);
  return c;
}

std::optional<CraftProposalRow> CraftPersistedDraft::proposal(std::int64_t id) const {
  for (const auto& p : proposals) {
    if (p.id == id) return p;
  }
  return std::nullopt;
}

}  // namespace orlune
