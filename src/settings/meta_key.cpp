#include "settings/meta_key.h"

#include <array>

namespace orlune {

namespace {

constexpr std::array<std::string_view, kMetaKeyCount> kKeyTexts = {
    "idleMinutes",
    "mergeSeconds",
    "notifyRecap",
    "notifyNudges",
    "categoryOverrides",
    "categoryTaxonomy",
    "categoryRenameMigration",
    "subjectCategoryRefile",
    "personalCategoryRefile",
    "calendarEnabled",
    "peopleEnabled",
    "dayRollupBackfill",
    "loginConfigured",
    "onboardingCompleted",
    "recordingConsented",
    "recordingPaused",
    "captureHeartbeat",
    "captureStopCause",
    "observationRecordSince",
    "excludedBundleIDs",
    "excludedAppAddedAt",
    "retentionDays",
    "modelUpdatedWeek",
    "modelAbsorbedThrough",
    "legacyJournalAdopted",
    "streamModelRederived",
    "streamLinkerInputFingerprint",
    "streamLinkerInputsDirty",
    "taskGroupsRederived",
    "appearanceTheme",
    "highlightColor",
    "recapNotifiedDay",
    "lastSettingsSection",
    "workingSchedule",
    "youProfileFeatureAdoptedAt",
    "youProfileCivilTimeDiscontinuityDay",
    "youProfileRawDetailSinceDay",
    "youProfileAuthorityEpoch",
    "youProfileEraseEpoch",
    "youProfileFirstZoneFailureCount",
    "youProfileFirstZoneFailureBuild",
    "youProfileItemKeySalt",
    "historyInsightGutterCollapsed",
    "planLabelChartCollapsed",
    "craftHiddenCalendars",
    "craftHidesReminders",
    "personalFolders",
    "analyticsEnabled",
    "crashSummaries",
    "usageInstallID",
    "usageScreenOpens",
    "usageReportSentDay",
    "historyShortcutPortalAsked",
};

static_assert(static_cast<std::size_t>(MetaKey::historyShortcutPortalAsked) + 1 == kMetaKeyCount);

}  // namespace

std::string_view metaKeyText(MetaKey key) { return kKeyTexts[static_cast<std::size_t>(key)]; }

std::optional<MetaKey> metaKeyFromText(std::string_view text) {
  for (std::size_t i = 0; i < kKeyTexts.size(); ++i) {
    if (kKeyTexts[i] == text) return static_cast<MetaKey>(i);
  }
  return std::nullopt;
}

std::optional<MetaKey> metaKeyFromIndex(std::uint8_t index) {
  if (index >= kMetaKeyCount) return std::nullopt;
  return static_cast<MetaKey>(index);
}

}  // namespace orlune
