#include "things/absolute_paths.h"

#include "base/unicode_text.h"
#include "things/pattern_characters.h"

namespace orlune {
namespace {

constexpr std::size_t kMaxPathBytes = 16 * 1024;

std::vector<std::string_view> pieces(std::string_view path) {
  std::vector<std::string_view> result;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
    if (end > start) result.push_back(path.substr(start, end - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return result;
}

}  // namespace

std::optional<std::string> normalizedAbsolutePath(std::string_view rawPath) {
  const std::string path = trimWhitespaceAndNewlines(boundedText(rawPath, kMaxPathBytes));
  if (path.empty() || path.front() != '/') return std::nullopt;
  std::vector<std::string_view> kept;
  for (std::string_view component : pieces(path)) {
    if (component == ".") continue;
    if (component == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(component);
  }
  if (kept.empty()) return std::nullopt;
  std::string result;
  for (std::string_view component : kept) {
    result += '/';
    result += component;
  }
  return result;
}

std::vector<std::string> folderComponents(std::string_view path) {
  std::vector<std::string> folders;
  const std::optional<std::string> normalized = normalizedAbsolutePath(path);
  if (!normalized) return folders;
  std::vector<std::string_view> components = pieces(*normalized);
  if (!components.empty()) components.pop_back();
  std::size_t first = 0;
  if (!components.empty() && (components[0] == "Users" || components[0] == "home")) {
    first = std::min<std::size_t>(2, components.size());
  }
  for (std::size_t i = first; i < components.size(); ++i) folders.emplace_back(components[i]);
  return folders;
}

}  // namespace orlune
