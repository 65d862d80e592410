#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/capture_thresholds.h"
#include "settings/appearance.h"

namespace orlune {

class OrluneDatabase;

// The stored markers and flags the launch decides on, read once the database
// is open. A value that cannot be read counts as absent (the appearance as
// none, onboarding as not completed).
struct LaunchMarkers {
  std::optional<std::string> streamModel;  // meta "streamModelRederived"
  std::optional<std::string> taskGroups;   // meta "taskGroupsRederived"
  bool legacyAdoptionPending = false;      // a file at the older location waits to be adopted
  bool daysAwaitingRefresh = false;        // an open left day rollups to rewrite (a rules change)
  bool reclassificationPending = false;    // an open left the whole history's work types to re-file
  std::optional<AppearanceTheme> appearance;
  bool onboardingCompleted = false;
  // What wiring needs of the stored settings, read here while the database
  // is still quiet rather than behind the launch's background writes.
  std::optional<std::string> lastSettingsSection;  // meta "lastSettingsSection"
  CaptureThresholds captureThresholds;             // the defaults when unreadable
  // The desktop portal was given Ctrl+Shift+H at an earlier start (meta
  // "historyShortcutPortalAsked").
  bool historyShortcutPortalAsked = false;
  bool operator==(const LaunchMarkers&) const = default;
};

inline constexpr std::string_view kCurrentStreamModelMarker = "8";
inline constexpr std::string_view kCurrentTaskGroupMarker = "3";

// True exactly when the stream model is current ("8") and the task groups
// are not (absent or other than "3").
bool needsTaskGroupRederivation(const std::optional<std::string>& taskGroups,
                                const std::optional<std::string>& streamModel);
// The stream model is rebuilt when its marker is not "8" and no legacy file
// waits to be adopted (the adoption comes first).
bool needsStreamRederivation(const LaunchMarkers& markers);
// Launch catches up (the start-up item shows and the services are wired
// afterwards) when the stream model or the task groups must be rebuilt, or
// when days wait for their rollups, or when the open left the re-filing of
// the whole history's work types for later.
bool needsCatchUp(const LaunchMarkers& markers);
// The start-up window shows at once while catching up only before onboarding
// has completed; otherwise a click on the start-up item opens it.
bool showsStartupWindowAtOnce(const LaunchMarkers& markers);

// What a reopen (a second launch, an activation) does.
enum class ReopenAction {
  nothing,            // a window is visible: answered yes
  showStartupWindow,  // launch is still catching up (no environment yet)
  openHistory,        // the main window, at the latest recorded day
};
ReopenAction reopenAction(bool hasVisibleWindows, bool environmentExists);

// Reads the markers; never throws.
LaunchMarkers readLaunchMarkers(OrluneDatabase& database, const std::filesystem::path& legacyFile);

}  // namespace orlune
