#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orlune {

// Lightness (0–1, HSL) of waybar's bar as its style sheet paints it: the
// last background-color (or background) of a rule for `window#waybar` or
// `#waybar` itself, a colour given as #rgb, #rrggbb, #rrggbbaa, rgb(),
// rgba(), black, white or an @define-color name. nullopt when the sheet
// names none, or a transparent or otherwise unreadable one.
std::optional<double> waybarBarLightness(std::string_view styleSheet);

// Reads a style sheet by its path; nullopt when it cannot.
using WaybarSheetReader = std::function<std::optional<std::string>(const std::filesystem::path&)>;

// The sheet read from `file`, without its comments, each top-level
// `@import "name";` or `@import url(name);` replaced by the sheet it names
// (with its own imports), as GTK reads them: a relative name from the
// importing sheet's folder, a file: URL by its path. An import that cannot
// be read, names a sheet already on its chain of imports (a loop), another
// kind of URL, or goes past 8 deep or 64 imports in all is left out.
std::string waybarSheetWithImports(std::string_view sheet, const std::filesystem::path& file,
                                   const WaybarSheetReader& read);

}  // namespace orlune
