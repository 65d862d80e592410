#pragma once

#include <memory>
#include <string>

#include "app/launch_plan.h"
#include "database/orlune_database.h"
#include "settings/recording_settings_store.h"

namespace orlune {

// What the launch's open hands back to the main thread.
struct LaunchOpening {
  std::unique_ptr<OrluneDatabase> database;
  LaunchMarkers markers;
  // What wiring's steps would otherwise read on the main thread, read here
  // while the database is still quiet.
  RecordingSettingsStore::Stored recordingSettings;
  bool peopleEnabled = false;
  std::string failureTitle;
  std::string failureBody;
  std::string failureLogLine;
};

}  // namespace orlune
