#include "things/legacy_category_names.h"

#include <array>

namespace orlune {
namespace {

constexpr std::array<std::pair<std::string_view, Category>, 10> kLegacyNames = {{
    {"Writing", Category::work},
    {"Docs", Category::work},
    {"Uncategorized", Category::other},
    {"Data", Category::development},
    {"Planning", Category::projectManagement},
    {"Research", Category::reference},
    {"Utilities & System", Category::system},
    {"Social", Category::socialMedia},
    {"Media", Category::audio},
    {"Video Streaming", Category::video},
}};

}  // namespace

std::span<const std::pair<std::string_view, Category>> legacyCategoryNames() { return kLegacyNames; }

std::optional<Category> legacyCategory(std::string_view name) {
  for (const auto& [old, category] : kLegacyNames) {
    if (old == name) return category;
  }
  return std::nullopt;
}

}  // namespace orlune
