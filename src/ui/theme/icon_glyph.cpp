#include "ui/theme/icon_glyph.h"

namespace orlune {

namespace {

constexpr std::array<std::string_view, kIconGlyphCount> kIconGlyphNames{
    "calendar-range",
    "settings",
    "settings-2",
    "rotate-cw",
    "chevron-down",
    "chevron-right",
    "chevron-left",
    "arrow-left",
    "clock-fading",
    "crosshair",
    "circle-check",
    "info",
    "check",
    "circle-x",
    "circle-minus",
    "x",
    "star",
    "arrow-right",
    "arrow-up-right",
    "panel-left",
    "calendar",
    "clock",
    "list-sort-descending",
    "power",
    "zap",
    "trophy",
    "triangle-alert",
    "bell",
    "bell-off",
    "lightbulb",
    "pause",
    "play",
    "layers",
    "users",
    "chart-line",
    "receipt-text",
    "sparkles",
    "code-xml",
    "messages-square",
    "thumbs-up",
    "shopping-cart",
    "wrench",
    "gamepad-2",
    "newspaper",
    "file-chart-pie",
    "notebook-pen",
    "palette",
    "square-activity",
    "file-text",
    "book-type",
    "music",
    "film",
    "user",
    "user-round",
    "folder",
    "users-round",
    "badge-dollar-sign",
    "plane-takeoff",
    "circle-question-mark",
    "video",
    "globe",
    "message-square-warning",
    "book-open-text",
    "pencil",
    "headphones",
    "monitor-play",
    "presentation",
    "square-terminal",
    "search",
    "swatch-book",
    "projector",
    "message-circle-more",
    "cpu",
    "volleyball",
    "guitar",
    "popcorn",
    "flask-conical",
    "paintbrush",
    "landmark",
};

constexpr std::array<IconGlyph, kIconGlyphCount> makeAllIconGlyphs() {
  std::array<IconGlyph, kIconGlyphCount> all{};
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<IconGlyph>(i);
  return all;
}

static_assert(static_cast<std::size_t>(IconGlyph::landmark) + 1 == kIconGlyphCount);

}  // namespace

const std::array<IconGlyph, kIconGlyphCount>& allIconGlyphs() {
  static constexpr auto all = makeAllIconGlyphs();
  return all;
}

std::string_view iconGlyphName(IconGlyph glyph) { return kIconGlyphNames[static_cast<std::size_t>(glyph)]; }

std::optional<IconGlyph> iconGlyphNamed(std::string_view name) {
  for (std::size_t i = 0; i < kIconGlyphNames.size(); ++i) {
    if (kIconGlyphNames[i] == name) return static_cast<IconGlyph>(i);
  }
  return std::nullopt;
}

}  // namespace orlune
