#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "settings/appearance.h"
#include "ui/theme/theme_color.h"

namespace orlune {

// The stream palette, in order.
enum class StreamColor { blue, terracotta, teal, purple, ochre, magenta };
inline constexpr std::array<StreamColor, 6> kAllStreamColors{StreamColor::blue,  StreamColor::terracotta,
                                                             StreamColor::teal,  StreamColor::purple,
                                                             StreamColor::ochre, StreamColor::magenta};
// The colour of a stream for normal or increased contrast.
ColorRef streamColor(StreamColor stream, bool increasedContrast);

// The five colours of category shares in charts, in slot order.
inline constexpr std::array<ThemeColor, 5> kChartPalette{
    ThemeColor::chart0, ThemeColor::chart1, ThemeColor::chart2, ThemeColor::chart3, ThemeColor::chart4};

// Nine named hues, in order.
enum class Hue { red, orange, yellow, lime, green, blue, indigo, purple, magenta };
inline constexpr std::array<Hue, 9> kAllHues{Hue::red,  Hue::orange, Hue::yellow, Hue::lime,   Hue::green,
                                             Hue::blue, Hue::indigo, Hue::purple, Hue::magenta};
// The hue's colour at an opacity of `percent` / 100.
ColorRef hueColor(Hue hue, int percent);

// The work-type palette, in order; each case names an ink and a fill.
enum class WorkTypeColor {
  poppy,
  apricot,
  honey,
  meadowGrass,
  sage,
  duskSlate,
  eveningBlue,
  heather,
  wildRose,
  orchid,
  wheat,
  warmGray,
};
inline constexpr std::array<WorkTypeColor, 12> kAllWorkTypeColors{
    WorkTypeColor::poppy,    WorkTypeColor::apricot,   WorkTypeColor::honey,       WorkTypeColor::meadowGrass,
    WorkTypeColor::sage,     WorkTypeColor::duskSlate, WorkTypeColor::eveningBlue, WorkTypeColor::heather,
    WorkTypeColor::wildRose, WorkTypeColor::orchid,    WorkTypeColor::wheat,       WorkTypeColor::warmGray};
// "Poppy", "MeadowGrass", …: the stem of the two asset names.
std::string_view workTypeColorAssetStem(WorkTypeColor color);
ThemeColor workTypeInk(WorkTypeColor color);
ThemeColor workTypeFill(WorkTypeColor color);

// The user's highlight colour as three opaque sRGB colours, the same in
// every appearance.
struct HighlightPalette {
  Rgba accent;
  Rgba ink;   // a deeper shade of the accent
  Rgba fill;  // a pale tint of it

  bool operator==(const HighlightPalette&) const = default;
};
HighlightPalette highlightPalette(HighlightColor color);

}  // namespace orlune
