#include "app/launch_plan.h"

#include <exception>

#include "database/meta_table.h"
#include "database/orlune_database.h"
#include "database/upkeep/deferred_day_refresh.h"
#include "database/upkeep/startup_repairs.h"
#include "settings/meta_store.h"

namespace orlune {

bool needsTaskGroupRederivation(const std::optional<std::string>& taskGroups,
                                const std::optional<std::string>& streamModel) {
  return streamModel == std::optional<std::string>(std::string(kCurrentStreamModelMarker)) &&
         taskGroups != std::optional<std::string>(std::string(kCurrentTaskGroupMarker));
}

bool needsStreamRederivation(const LaunchMarkers& markers) {
  return markers.streamModel != std::optional<std::string>(std::string(kCurrentStreamModelMarker)) &&
         !markers.legacyAdoptionPending;
}

bool needsCatchUp(const LaunchMarkers& markers) {
  return needsStreamRederivation(markers) ||
         needsTaskGroupRederivation(markers.taskGroups, markers.streamModel) || markers.daysAwaitingRefresh ||
         markers.reclassificationPending;
}

bool showsStartupWindowAtOnce(const LaunchMarkers& markers) { return !markers.onboardingCompleted; }

ReopenAction reopenAction(bool hasVisibleWindows, bool environmentExists) {
  if (hasVisibleWindows) return ReopenAction::nothing;
  if (!environmentExists) return ReopenAction::showStartupWindow;
  return ReopenAction::openHistory;
}

LaunchMarkers readLaunchMarkers(OrluneDatabase& database, const std::filesystem::path& legacyFile) {
  LaunchMarkers markers;
  auto read = [&](std::string_view key) -> std::optional<std::string> {
    try {
      return database.writer().read([&](Connection& c) { return readMetaValue(c, key); });
    } catch (const std::exception&) {
      return std::nullopt;
    }
  };
  markers.streamModel = read("streamModelRederived");
  markers.taskGroups = read("taskGroupsRederived");
  markers.lastSettingsSection = read("lastSettingsSection");
  markers.historyShortcutPortalAsked = read("historyShortcutPortalAsked") == std::optional<std::string>("1");
  markers.captureThresholds = readCaptureThresholds(database.writer());
  markers.legacyAdoptionPending = legacyAdoptionPending(database, legacyFile);
  try {
    markers.daysAwaitingRefresh =
        database.writer().read([](Connection& c) { return !daysAwaitingRefresh(c).empty(); });
  } catch (const std::exception&) {
    markers.daysAwaitingRefresh = false;
  }
  try {
    markers.reclassificationPending =
        database.writer().read([](Connection& c) { return OrluneStartupRepairs::deferredRepairsPending(c); });
  } catch (const std::exception&) {
    markers.reclassificationPending = false;
  }
  const MetaStore meta(database.writer());
  try {
    markers.appearance = meta.appearanceTheme();
  } catch (const std::exception&) {
    markers.appearance.reset();
  }
  try {
    markers.onboardingCompleted = meta.onboardingCompleted();
  } catch (const std::exception&) {
    markers.onboardingCompleted = false;
  }
  return markers;
}

}  // namespace orlune
