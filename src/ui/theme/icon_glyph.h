#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace orlune {

// Every line icon of the user interface. The name of a glyph is the name of
// its picture in the application's icon set: the case name in lower-case
// words joined by hyphens ("circle-question-mark", "settings-2").
enum class IconGlyph {
  calendarRange,
  settings,
  settings2,
  rotateCw,
  chevronDown,
  chevronRight,
  chevronLeft,
  arrowLeft,
  clockFading,
  crosshair,
  circleCheck,
  info,
  check,
  circleX,
  circleMinus,
  x,
  star,
  arrowRight,
  arrowUpRight,
  panelLeft,
  calendar,
  clock,
  listSortDescending,
  power,
  zap,
  trophy,
  triangleAlert,
  bell,
  bellOff,
  lightbulb,
  pause,
  play,
  layers,
  users,
  chartLine,
  receiptText,
  sparkles,
  codeXml,
  messagesSquare,
  thumbsUp,
  shoppingCart,
  wrench,
  gamepad2,
  newspaper,
  fileChartPie,
  notebookPen,
  palette,
  squareActivity,
  fileText,
  bookType,
  music,
  film,
  user,
  userRound,
  folder,
  usersRound,
  badgeDollarSign,
  planeTakeoff,
  circleQuestionMark,
  video,
  globe,
  messageSquareWarning,
  bookOpenText,
  pencil,
  headphones,
  monitorPlay,
  presentation,
  squareTerminal,
  search,
  swatchBook,
  projector,
  messageCircleMore,
  cpu,
  volleyball,
  guitar,
  popcorn,
  flaskConical,
  paintbrush,
  landmark,
};

inline constexpr std::size_t kIconGlyphCount = 79;

// Every glyph in declaration order.
const std::array<IconGlyph, kIconGlyphCount>& allIconGlyphs();

// The picture name ("book-open-text").
std::string_view iconGlyphName(IconGlyph glyph);
// The glyph whose name is exactly `name` (letter case and hyphens count).
std::optional<IconGlyph> iconGlyphNamed(std::string_view name);

// Shown wherever no icon is found for a name.
inline constexpr IconGlyph kFallbackIconGlyph = IconGlyph::circleQuestionMark;

}  // namespace orlune
