#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orlune {

// The category type an application declares for itself, as one of the
// "public.app-category.…" texts. On Linux an application's path is its
// desktop entry; the first of its `Categories=` (group "[Desktop Entry]")
// that has a counterpart decides ("Development" gives
// "public.app-category.developer-tools", "Game" "public.app-category.games", …).
// Any failure (no such file, not a desktop entry, no key, no known category)
// gives none; nothing is reported.
std::optional<std::string> readApplicationCategoryType(std::string_view appPath);

// The same over the text of a desktop entry.
std::optional<std::string> applicationCategoryTypeOfDesktopEntry(std::string_view text);

// The desktop-entry category's counterpart, or none.
std::optional<std::string_view> applicationCategoryTypeOfDesktopCategory(std::string_view desktopCategory);

// Desktop entries larger than this are not read.
inline constexpr std::size_t kMaxDesktopEntryBytes = 256 * 1024;

}  // namespace orlune
