#pragma once

// The history of `blocks` blocks the app made, linked and settled under
// <temp>/orlune-bench (bench/settled_history.sh), if there is one.
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace orlune::bench {

inline std::optional<std::filesystem::path> settledHistoryFile(const std::string& blocks) {
  std::error_code ec;
  const auto folder = std::filesystem::temp_directory_path() / "orlune-bench";
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("year-" + blocks + "-") && name.ends_with("-settled-by-app.db")) return entry.path();
  }
  return std::nullopt;
}

}  // namespace orlune::bench
