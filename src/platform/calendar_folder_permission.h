#pragma once

#include <filesystem>

#include "capture/recording/permission_monitor.h"
#include "settings/calendar_folder_settings.h"

namespace orlune {

// Calendar access on this desktop is the calendar folder being readable: not
// determined while none is chosen (no root, or the default root that no sync
// tool has made yet), granted when the root is a folder this process can
// list, denied when a chosen root is missing, not a folder or unreadable.
CalendarPermissionState calendarFolderPermission(const std::filesystem::path& root,
                                                 const std::filesystem::path& defaultRoot);

// The same for the root stored in `settingsFile` (read afresh, so a folder
// chosen since start counts).
CalendarPermissionState storedCalendarFolderPermission(const std::filesystem::path& settingsFile,
                                                       const std::filesystem::path& defaultRoot);

}  // namespace orlune
