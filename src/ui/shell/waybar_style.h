#pragma once

#include <optional>
#include <string_view>

namespace orlune {

// Lightness (0–1, HSL) of waybar's bar as its style sheet paints it: the
// last background-color (or background) of a rule for `window#waybar` or
// `#waybar` itself, a colour given as #rgb, #rrggbb, #rrggbbaa, rgb(),
// rgba(), black, white or an @define-color name. nullopt when the sheet
// names none, or a transparent or otherwise unreadable one.
std::optional<double> waybarBarLightness(std::string_view styleSheet);

}  // namespace orlune
