#include "platform/calendar_folder_permission.h"

#include <dirent.h>

#include <system_error>

namespace orlune {

CalendarPermissionState calendarFolderPermission(const std::filesystem::path& root,
                                                 const std::filesystem::path& defaultRoot) {
  if (root.empty()) return CalendarPermissionState::notDetermined;
  std::error_code error;
  const bool exists = std::filesystem::exists(root, error);
  if (!exists && root == defaultRoot) return CalendarPermissionState::notDetermined;
  if (!exists || !std::filesystem::is_directory(root, error)) return CalendarPermissionState::denied;
  DIR* folder = ::opendir(root.c_str());
  if (folder == nullptr) return CalendarPermissionState::denied;
  ::closedir(folder);
  return CalendarPermissionState::granted;
}

CalendarPermissionState storedCalendarFolderPermission(const std::filesystem::path& settingsFile,
                                                       const std::filesystem::path& defaultRoot) {
  const CalendarFolderSettingsStore store(settingsFile, defaultRoot);
  return calendarFolderPermission(store.load().root, defaultRoot);
}

}  // namespace orlune
