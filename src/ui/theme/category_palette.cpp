#include "ui/theme/category_palette.h"

#include "model/day/stable_hash.h"
#include "ui/theme/theme_palettes.h"

namespace orlune {

namespace {

constexpr std::array<std::string_view, 30> kChartCategoryOrder{
    "Development", "AI Assistant",  "Project Management",
    "Reference",   "Communication", "Documentation",
    "Design",      "Web Browsing",  "Audio",
    "System",      "Personal",      "Social Media",
    "News",        "Communities",   "Shopping",
    "Gaming",      "Video",         "Work",
    "Health",      "Finances",      "Travel",
    "Meetings",    "Other",         "Technology",
    "Sports",      "Music",         "Entertainment",
    "Science",     "Arts",          "Culture",
};

}  // namespace

const std::array<std::string_view, 30>& chartCategoryOrder() { return kChartCategoryOrder; }

std::size_t categoryPaletteIndex(std::string_view categoryName) {
  const std::size_t n = kChartPalette.size();
  for (std::size_t i = 0; i < kChartCategoryOrder.size(); ++i) {
    if (kChartCategoryOrder[i] == categoryName) return i % n;
  }
  return static_cast<std::size_t>(stableHash(categoryName) % n);
}

}  // namespace orlune
