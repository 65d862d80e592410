#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/records/raw_value_table.h"
#include "database/records/record_columns.h"

namespace orlune {

class Row;

// The phase of a draft generation (craft_draft_generations.phase).
enum class CraftDraftPhase { provisional, stale, committed, expired };
inline constexpr RawValueTable<CraftDraftPhase, 4> kCraftDraftPhaseTexts{{{
    {CraftDraftPhase::provisional, "provisional"},
    {CraftDraftPhase::stale, "stale"},
    {CraftDraftPhase::committed, "committed"},
    {CraftDraftPhase::expired, "expired"},
}}};
constexpr std::string_view rawValue(CraftDraftPhase v) { return kCraftDraftPhaseTexts.raw(v); }
constexpr std::optional<CraftDraftPhase> craftDraftPhaseFromRaw(std::string_view raw) {
  return kCraftDraftPhaseTexts.parse(raw);
}

// What a proposal asks for (craft_proposals.kind).
enum class CraftProposalKind { move, dependentHold, standaloneHold };
inline constexpr RawValueTable<CraftProposalKind, 3> kCraftProposalKindTexts{{{
    {CraftProposalKind::move, "move"},
    {CraftProposalKind::dependentHold, "dependent_hold"},
    {CraftProposalKind::standaloneHold, "standalone_hold"},
}}};
constexpr std::string_view rawValue(CraftProposalKind v) { return kCraftProposalKindTexts.raw(v); }
constexpr std::optional<CraftProposalKind> craftProposalKindFromRaw(std::string_view raw) {
  return kCraftProposalKindTexts.parse(raw);
}

// The user's decision on a proposal (craft_proposals.choice).
enum class CraftProposalChoice { pending, agreed, skipped, unavailable };
inline constexpr RawValueTable<CraftProposalChoice, 4> kCraftProposalChoiceTexts{{{
    {CraftProposalChoice::pending, "pending"},
    {CraftProposalChoice::agreed, "agreed"},
    {CraftProposalChoice::skipped, "skipped"},
    {CraftProposalChoice::unavailable, "unavailable"},
}}};
constexpr std::string_view rawValue(CraftProposalChoice v) { return kCraftProposalChoiceTexts.raw(v); }
constexpr std::optional<CraftProposalChoice> craftProposalChoiceFromRaw(std::string_view raw) {
  return kCraftProposalChoiceTexts.parse(raw);
}

// One row of craft_draft_generations.
struct CraftDraftGenerationRow {
  static constexpr std::string_view databaseTableName = "craft_draft_generations";

  std::int64_t id = 0;
  std::string targetWeekStart;
  std::string targetWeekEnd;
  std::string timezoneID;
  std::int64_t generatorVersion = 0;
  std::int64_t evidenceRevision = 0;
  std::optional<std::int64_t> snapshotGeneration;
  std::optional<std::int64_t> commitSnapshotGeneration;
  std::optional<std::int64_t> thresholdMs;
  CraftDraftPhase phase = CraftDraftPhase::provisional;
  std::int64_t cursor = 0;
  bool isActive = false;
  std::optional<std::int64_t> supersedesID;
  std::int64_t version = 0;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;

  bool operator==(const CraftDraftGenerationRow&) const = default;

  static CraftDraftGenerationRow decode(const Row& row);
  RecordColumns encode() const;
};

// One row of craft_proposals.
struct CraftProposalRow {
  static constexpr std::string_view databaseTableName = "craft_proposals";

  std::int64_t id = 0;
  std::int64_t generationID = 0;
  std::string stableKey;
  CraftProposalKind kind = CraftProposalKind::move;
  std::optional<std::int64_t> groupIndex;
  std::int64_t sortIndex = 0;
  std::optional<std::int64_t> sourceEventID;
  std::optional<std::int64_t> sourceStart;
  std::optional<std::int64_t> sourceEnd;
  std::optional<std::int64_t> destinationStart;
  std::optional<std::int64_t> destinationEnd;
  std::optional<std::int64_t> holdStart;
  std::optional<std::int64_t> holdEnd;
  std::optional<std::int64_t> intendedStreamID;
  CraftProposalChoice choice = CraftProposalChoice::pending;
  std::int64_t version = 0;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;

  bool operator==(const CraftProposalRow&) const = default;

  static CraftProposalRow decode(const Row& row);
  RecordColumns encode() const;
};

// One row of craft_proposal_dependencies (read through explicit queries).
struct CraftProposalDependencyRow {
  std::int64_t generationID = 0;
  std::int64_t proposalID = 0;
  std::int64_t prerequisiteProposalID = 0;

  bool operator==(const CraftProposalDependencyRow&) const = default;

  static CraftProposalDependencyRow decode(const Row& row);
  RecordColumns encode() const;
};

// A proposal as the planner produced it, before it has a row.
struct CraftProposalSeed {
  std::string stableKey;
  CraftProposalKind kind = CraftProposalKind::move;
  std::optional<std::int64_t> groupIndex;
  std::int64_t sortIndex = 0;
  std::optional<std::int64_t> sourceEventID;
  std::optional<std::int64_t> sourceStart;
  std::optional<std::int64_t> sourceEnd;
  std::optional<std::int64_t> destinationStart;
  std::optional<std::int64_t> destinationEnd;
  std::optional<std::int64_t> holdStart;
  std::optional<std::int64_t> holdEnd;
  std::optional<std::int64_t> intendedStreamID;

  bool operator==(const CraftProposalSeed&) const = default;
};

// A whole stored draft: proposals ordered by sortIndex then id, dependencies
// by proposalID then prerequisiteProposalID.
struct CraftPersistedDraft {
  CraftDraftGenerationRow generation;
  std::vector<CraftProposalRow> proposals;
  std::vector<CraftProposalDependencyRow> dependencies;

  bool operator==(const CraftPersistedDraft&) const = default;

  // The first proposal with that id, in array order.
  std::optional<CraftProposalRow> proposal(std::int64_t id) const;
};

}  // namespace orlune
