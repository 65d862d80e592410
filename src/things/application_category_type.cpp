#include "things/application_category_type.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "base/bounded_file.h"

namespace orlune {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kDesktopCategoryTypes = {{
    {"Development", "public.app-category.developer-tools"},
    {"Graphics", "public.app-category.graphics-design"},
    {"Photography", "public.app-category.photography"},
    {"Audio", "public.app-category.music"},
    {"Music", "public.app-category.music"},
    {"Video", "public.app-category.video"},
    {"News", "public.app-category.news"},
    {"Game", "public.app-category.games"},
    {"Education", "public.app-category.education"},
    {"Dictionary", "public.app-category.reference"},
    {"Documentation", "public.app-category.reference"},
    {"Finance", "public.app-category.finance"},
    {"MedicalSoftware", "public.app-category.medical"},
}};

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<std::string_view> applicationCategoryTypeOfDesktopCategory(std::string_view desktopCategory) {
  for (const auto& [category, type] : kDesktopCategoryTypes) {
    if (category == desktopCategory) return type;
  }
  return std::nullopt;
}

std::optional<std::string> applicationCategoryTypeOfDesktopEntry(std::string_view text) {
  bool inEntry = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trimmed(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    if (!inEntry) continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || trimmed(line.substr(0, eq)) != "Categories") continue;
    std::string_view list = trimmed(line.substr(eq + 1));
    while (!list.empty()) {
      const std::size_t semi = list.find(';');
      const std::string_view item = trimmed(list.substr(0, semi));
      if (auto type = applicationCategoryTypeOfDesktopCategory(item)) return std::string(*type);
      if (semi == std::string_view::npos) break;
      list.remove_prefix(semi + 1);
    }
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> readApplicationCategoryType(std::string_view appPath) {
  if (appPath.empty() || !appPath.ends_with(".desktop")) return std::nullopt;
  const std::filesystem::path path{std::string(appPath)};
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error) || error) return std::nullopt;
  const auto text = readFileAtMost(path, kMaxDesktopEntryBytes);
  if (!text) return std::nullopt;
  return applicationCategoryTypeOfDesktopEntry(*text);
}

}  // namespace orlune
