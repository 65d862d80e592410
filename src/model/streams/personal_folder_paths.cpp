#include "model/streams/personal_folder_paths.h"

#include <filesystem>
#include <system_error>

#include "things/absolute_paths.h"

namespace orlune {

std::optional<std::string> comparablePersonalPath(std::string_view path) {
  auto normalized = normalizedAbsolutePath(path);
  if (!normalized) return std::nullopt;
  // The longest part of the path that exists is resolved and the rest kept
  // as written, so a link on the way to a file that is gone still counts.
  std::error_code failed;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(*normalized, failed);
  if (failed || resolved.empty()) return normalized;
  std::string real = resolved.lexically_normal().string();
  while (real.size() > 1 && real.back() == '/') real.pop_back();
  if (real == "/") return normalized;  // never let a folder stand for the whole disk
  return real;
}

bool isInsidePersonalFolder(std::string_view path, std::string_view folder) {
  return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

}  // namespace orlune
