#include "ui/plan/craft_block_title.h"

namespace orlune {

std::optional<std::vector<IconGlyph>> craftBlockKindIcons(const CraftCanvasBlockModel& block) {
  std::vector<IconGlyph> icons;
  switch (block.kind) {
    case CraftCanvasBlockKind::oneOnOne:
      icons.push_back(IconGlyph::userRound);
      break;
    case CraftCanvasBlockKind::group:
      icons.push_back(IconGlyph::usersRound);
      break;
    case CraftCanvasBlockKind::reminder:
      icons.push_back(IconGlyph::bell);
      break;
    case CraftCanvasBlockKind::orluneHold:
      return std::nullopt;
  }
  if (block.hasVideoLink) icons.push_back(IconGlyph::video);
  return icons;
}

CraftBlockTitleLine craftBlockTitleText(const CraftCanvasBlockModel& block) {
  return {craftBlockKindIcons(block).value_or(std::vector<IconGlyph>{}), block.title};
}

}  // namespace orlune
