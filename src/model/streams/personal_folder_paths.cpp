#include "model/streams/personal_folder_paths.h"

#include <climits>
#include <cstdlib>
#include <memory>

#include "things/absolute_paths.h"

namespace orlune {

std::optional<std::string> comparablePersonalPath(std::string_view path) {
  auto normalized = normalizedAbsolutePath(path);
  if (!normalized) return std::nullopt;
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(normalized->c_str(), nullptr),
                                                             &std::free);
  if (resolved == nullptr) return normalized;
  std::string real(resolved.get());
  if (real == "/") return normalized;  // never let a folder stand for the whole disk
  return real;
}

bool isInsidePersonalFolder(std::string_view path, std::string_view folder) {
  return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

}  // namespace orlune
