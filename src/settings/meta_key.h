#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orlune {

// The keys of the `meta` table. In memory a key is its one-byte case index;
// in the table it is its raw text. The order is the enumeration's and carries
// no other meaning: never reorder, only append.
enum class MetaKey : std::uint8_t {
  idleMinutes,
  mergeSeconds,
  notifyRecap,
  notifyNudges,
  categoryOverrides,
  categoryTaxonomy,  // kept for its place; nothing stores or reads it
  categoryRenameMigration,
  subjectCategoryRefile,
  personalCategoryRefile,
  calendarEnabled,
  peopleEnabled,
  dayRollupBackfill,
  loginConfigured,
  onboardingCompleted,
  recordingConsented,
  recordingPaused,
  captureHeartbeat,
  captureStopCause,
  observationRecordSince,
  excludedBundleIDs,
  excludedAppAddedAt,
  retentionDays,
  modelUpdatedWeek,
  modelAbsorbedThrough,
  legacyJournalAdopted,
  streamModelRederived,
  streamLinkerInputFingerprint,
  streamLinkerInputsDirty,
  taskGroupsRederived,
  appearanceTheme,
  highlightColor,
  recapNotifiedDay,
  lastSettingsSection,
  workingSchedule,
  youProfileFeatureAdoptedAt,
  youProfileCivilTimeDiscontinuityDay,
  youProfileRawDetailSinceDay,
  youProfileAuthorityEpoch,
  youProfileEraseEpoch,
  youProfileFirstZoneFailureCount,
  youProfileFirstZoneFailureBuild,
  youProfileItemKeySalt,
  historyInsightGutterCollapsed,
  planLabelChartCollapsed,
  craftHiddenCalendars,
  craftHidesReminders,
  personalFolders,
  analyticsEnabled,
  crashSummaries,
  usageInstallID,
  usageScreenOpens,
  usageReportSentDay,
  historyShortcutPortalAsked,
};

inline constexpr std::size_t kMetaKeyCount = 53;

// The key's raw text, the `key` column of its row.
std::string_view metaKeyText(MetaKey key);
// The key whose raw text is exactly `text`.
std::optional<MetaKey> metaKeyFromText(std::string_view text);
// The key of a one-byte case index, as keys travel in closures.
std::optional<MetaKey> metaKeyFromIndex(std::uint8_t index);

}  // namespace orlune
