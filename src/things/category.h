#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace orlune {

// The coarse label of what kind of thing a block was; the raw value is the
// display name, which is what the blocks' category column stores.
enum class Category {
  development,
  design,
  documentation,
  communication,
  projectManagement,
  reference,
  aiAssistant,
  audio,
  socialMedia,
  news,
  communities,
  shopping,
  gaming,
  video,
  system,
  personal,
  work,
  health,
  finances,
  travel,
  meetings,
  technology,
  sports,
  music,
  entertainment,
  science,
  arts,
  culture,
  webBrowsing,
  other,
};

inline constexpr std::size_t kCategoryCount = 30;

// Every category in declaration order.
const std::array<Category, kCategoryCount>& allCategories();

std::string_view categoryRawValue(Category category);
inline std::string_view categoryDisplayName(Category category) { return categoryRawValue(category); }
// Exactly one of the 30 display names; nothing otherwise.
std::optional<Category> categoryFromRawValue(std::string_view rawValue);

}  // namespace orlune
