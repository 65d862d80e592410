#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlune {

// Which folders and files under a vdir root hold the user's calendars, and
// which roots cannot be used at all.
//
// A calendar is a visible folder directly inside the root. It may be a
// symbolic link, but only to a folder that really lies inside the root:
// a link out of the root (to /dev, to the home folder) is no calendar.
// Inside a calendar only visible `.ics` files (any case) and the
// `displayname` and `color` files are read.

struct VdirCalendarFolder {
  std::string name;              // the entry's name in the root
  std::filesystem::path folder;  // where it really is (links resolved)
  bool operator==(const VdirCalendarFolder&) const = default;
};

// The calendars of a root, sorted by name, at most `limit` of them; none
// when the root cannot be read.
std::vector<VdirCalendarFolder> vdirCalendarFolders(const std::filesystem::path& root, std::size_t limit);

// Whether a file of this name inside a calendar folder is one its events,
// name or colour are read from.
bool isVdirCalendarEntryName(std::string_view name);

// Why a root is refused.
enum class VdirRootRefusal {
  // The root holds this system's own data folder: the system's own writes
  // would look like calendar changes, and a calendar could be made of its
  // files.
  holdsOwnData,
};

// Refuses a root that is the data folder or holds it (links resolved on
// both sides); nothing for any other root, and for a root that does not
// exist yet.
std::optional<VdirRootRefusal> vdirRootRefusal(const std::filesystem::path& root,
                                               const std::filesystem::path& ownDataFolder);

// The message for a refused root, for the log and the calendar settings.
std::string_view vdirRootRefusalMessage(VdirRootRefusal refusal);

}  // namespace orlune
