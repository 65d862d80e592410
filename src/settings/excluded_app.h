#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace orlune {

// One application the user excluded from recording.
struct ExcludedApp {
  std::string bundleID;
  std::string name;  // installed name, running application's name, or made from the identifier
  std::optional<std::filesystem::path> url;
  std::optional<double> addedAtMs;  // epoch milliseconds, when known
  bool operator==(const ExcludedApp&) const = default;
};

}  // namespace orlune
