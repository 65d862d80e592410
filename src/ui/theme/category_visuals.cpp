#include "ui/theme/category_visuals.h"

#include <algorithm>
#include <array>
#include <functional>
#include <unordered_map>
#include <utility>

#include "base/unicode_text.h"
#include "settings/localized_text_order.h"

namespace orlune {

namespace {

using G = IconGlyph;

constexpr std::array<std::pair<std::string_view, IconGlyph>, 42> kCategoryIcons{{
    {"AI Assistant", G::sparkles},
    {"Development", G::codeXml},
    {"Communication", G::messagesSquare},
    {"Social Media", G::thumbsUp},
    {"Shopping", G::shoppingCart},
    {"System", G::wrench},
    {"Gaming", G::gamepad2},
    {"News", G::newspaper},
    {"Work", G::fileChartPie},
    {"Project Management", G::notebookPen},
    {"Design", G::palette},
    {"Health", G::squareActivity},
    {"Documentation", G::fileText},
    {"Reference", G::bookType},
    {"Audio", G::music},
    {"Video", G::film},
    {"Communities", G::users},
    {"Personal", G::user},
    {"Finances", G::badgeDollarSign},
    {"Travel", G::planeTakeoff},
    {"Meetings", G::video},
    {"Technology", G::cpu},
    {"Sports", G::volleyball},
    {"Music", G::guitar},
    {"Entertainment", G::popcorn},
    {"Science", G::flaskConical},
    {"Arts", G::paintbrush},
    {"Culture", G::landmark},
    {"Web Browsing", G::globe},
    {"Other", G::circleQuestionMark},
    {"Docs", G::fileText},
    {"Data", G::codeXml},
    {"Uncategorized", G::circleQuestionMark},
    {"Social", G::thumbsUp},
    {"Media", G::film},
    {"Video Streaming", G::film},
    {"Coding", G::codeXml},
    {"Terminal", G::squareTerminal},
    {"Productivity", G::fileChartPie},
    {"Reading", G::bookOpenText},
    {"Web", G::globe},
    {"Utilities", G::wrench},
}};

const std::unordered_map<std::string_view, IconGlyph>& categoryIconTable() {
  static const std::unordered_map<std::string_view, IconGlyph> table(kCategoryIcons.begin(),
                                                                     kCategoryIcons.end());
  return table;
}

// The category display names in the order the choosers start from.
constexpr std::array<std::string_view, 30> kCategoryChooserNames{
    "Development",   "Design",       "Documentation", "Communication", "Project Management",
    "Reference",     "AI Assistant", "Audio",         "System",        "Personal",
    "Web Browsing",  "Social Media", "News",          "Communities",   "Shopping",
    "Gaming",        "Video",        "Work",          "Health",        "Finances",
    "Travel",        "Meetings",     "Technology",    "Sports",        "Music",
    "Entertainment", "Science",      "Arts",          "Culture",       "Other",
};

}  // namespace

IconGlyph categoryIcon(std::string_view name) {
  const auto& table = categoryIconTable();
  const auto found = table.find(name);
  return found == table.end() ? kFallbackIconGlyph : found->second;
}

bool categoryIconTableContains(std::string_view name) { return categoryIconTable().contains(name); }

std::vector<std::string> sortCategoryNames(
    const std::function<int(std::string_view, std::string_view)>& compare) {
  std::vector<std::string> names;
  for (const std::string_view name : kCategoryChooserNames) {
    if (name != "Other") names.emplace_back(name);
  }
  std::stable_sort(names.begin(), names.end(),
                   [&](const std::string& a, const std::string& b) { return compare(a, b) < 0; });
  return names;
}

const std::vector<std::string>& sortedCategoryNames() {
  static const std::vector<std::string> names = [] {
    const LocalizedCaseInsensitiveOrder order;
    return sortCategoryNames([&](std::string_view a, std::string_view b) { return order.compare(a, b); });
  }();
  return names;
}

std::uint32_t stablePaletteHash(std::string_view text) {
  std::uint32_t hash = 0;
  const auto add = [&](std::uint32_t unit) { hash = hash * 31u + unit; };
  std::size_t offset = 0;
  while (offset < text.size()) {
    const char32_t c = decodeUtf8(text, offset);
    if (c >= 0x10000) {
      const char32_t v = c - 0x10000;
      add(0xD800u + static_cast<std::uint32_t>(v >> 10));
      add(0xDC00u + static_cast<std::uint32_t>(v & 0x3FF));
    } else {
      add(static_cast<std::uint32_t>(c));
    }
  }
  // The magnitude of the signed 32-bit value, as an unsigned number.
  return (hash & 0x80000000u) != 0 ? 0u - hash : hash;
}

}  // namespace orlune
