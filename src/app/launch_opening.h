#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/launch_plan.h"
#include "capture/recording/recording_controller.h"
#include "database/orlune_database.h"
#include "model/sites/site_category_caches.h"
#include "platform/application_identity.h"
#include "settings/appearance.h"
#include "settings/recording_settings_store.h"
#include "stores/stream_history_file.h"

namespace orlune {

// What the launch's open hands back to the main thread.
struct LaunchOpening {
  std::unique_ptr<OrluneDatabase> database;
  LaunchMarkers markers;
  // What wiring's steps would otherwise read on the main thread, read here
  // while the database is still quiet.
  RecordingSettingsStore::Stored recordingSettings;
  bool peopleEnabled = false;
  // The stored theme and highlight colour; none when they could not be read
  // (the environment reads them again).
  std::optional<std::pair<AppearanceTheme, HighlightColor>> appearance;
  RecordingController::StoredState recordingState;
  // The site and page categories stored, for the resolver's caches; not
  // loaded when the read failed.
  std::shared_ptr<SiteCategoryCache> siteCategories = std::make_shared<SiteCategoryCache>();
  std::shared_ptr<PageCategoryCache> pageCategories = std::make_shared<PageCategoryCache>();
  bool siteCategoriesLoaded = false;
  // The desktop's applications, for capture.
  std::optional<ApplicationIdentityResolver> applications;
  // Whether the desktop trusts accessibility reads, for capture; absent
  // when the bus could not be asked.
  std::optional<bool> accessibilityTrusted;
  // What the read of the streams' history the last run kept found; none
  // without a cache folder, or when the read failed.
  std::optional<StreamHistoryFile::Read> streamHistory;
  std::string failureTitle;
  std::string failureBody;
  std::string failureLogLine;
};

}  // namespace orlune
