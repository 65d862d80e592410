#pragma once

#include <filesystem>
#include <optional>

namespace orlune {

// Where the user's data lives. The application-support folder is
// $XDG_DATA_HOME, else ~/.local/share; the cache folder, for what can be made
// again, $XDG_CACHE_HOME, else ~/.cache; each absent when it cannot be found.
// Tests build the value by hand with temporary folders.
struct UserFolders {
  std::optional<std::filesystem::path> applicationSupport;
  std::optional<std::filesystem::path> home;
  std::optional<std::filesystem::path> cache;

  static UserFolders fromEnvironment();
  bool operator==(const UserFolders&) const = default;
};

}  // namespace orlune
