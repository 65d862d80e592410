#pragma once

#include <filesystem>
#include <string>

namespace orlune {

// An application found on disk. On Linux the identifier is the desktop-file
// id and the location is the desktop entry's file.
struct InstalledApplication {
  std::string bundleID;
  std::string name;
  std::filesystem::path url;
  bool operator==(const InstalledApplication&) const = default;
};

}  // namespace orlune
