#include "things/category.h"

namespace orlune {
namespace {

constexpr std::array<std::string_view, kCategoryCount> kCategoryRawValues = {
    "Development", "Design",       "Documentation", "Communication", "Project Management",
    "Reference",   "AI Assistant", "Audio",         "Social Media",  "News",
    "Communities", "Shopping",     "Gaming",        "Video",         "System",
    "Personal",    "Work",         "Health",        "Finances",      "Travel",
    "Meetings",    "Technology",   "Sports",        "Music",         "Entertainment",
    "Science",     "Arts",         "Culture",       "Web Browsing",  "Other",
};

}  // namespace

const std::array<Category, kCategoryCount>& allCategories() {
  static const std::array<Category, kCategoryCount> categories = [] {
    std::array<Category, kCategoryCount> out{};
    for (std::size_t i = 0; i < kCategoryCount; ++i) out[i] = static_cast<Category>(i);
    return out;
  }();
  return categories;
}

std::string_view categoryRawValue(Category category) {
  const auto index = static_cast<std::size_t>(category);
  return index < kCategoryCount ? kCategoryRawValues[index] : std::string_view("Other");
}

std::optional<Category> categoryFromRawValue(std::string_view rawValue) {
  for (std::size_t i = 0; i < kCategoryCount; ++i) {
    if (kCategoryRawValues[i] == rawValue) return static_cast<Category>(i);
  }
  return std::nullopt;
}

}  // namespace orlune
