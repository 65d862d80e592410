#include "ui/theme/work_type_visuals.h"

#include <array>
#include <unordered_map>
#include <utility>

namespace orlune {

namespace {

using W = WorkTypeColor;
using G = IconGlyph;

constexpr std::array<std::pair<std::string_view, WorkTypeColor>, 13> kWorkTypeColorRows{{
    {"Reading", W::poppy},
    {"Writing", W::honey},
    {"Listening", W::wheat},
    {"Watching", W::duskSlate},
    {"Planning", W::heather},
    {"Coding", W::eveningBlue},
    {"Searching", W::orchid},
    {"Designing", W::apricot},
    {"Meeting", W::sage},
    {"Chatting", W::wildRose},
    {"Browsing", W::meadowGrass},
    {"Meetings", W::sage},
    {"Video meeting", W::sage},
}};

constexpr std::array<std::pair<std::string_view, IconGlyph>, 14> kWorkTypeIconRows{{
    {"Reading", G::bookOpenText},
    {"Writing", G::pencil},
    {"Listening", G::headphones},
    {"Watching", G::monitorPlay},
    {"Planning", G::presentation},
    {"Coding", G::squareTerminal},
    {"Searching", G::search},
    {"Designing", G::swatchBook},
    {"Meeting", G::projector},
    {"Chatting", G::messageCircleMore},
    {"Browsing", G::globe},
    {"Meetings", G::projector},
    {"Video meeting", G::projector},
    {"Unclassified", G::circleQuestionMark},
}};

const std::unordered_map<std::string_view, WorkTypeColor>& workTypeColorTable() {
  static const std::unordered_map<std::string_view, WorkTypeColor> table(kWorkTypeColorRows.begin(),
                                                                         kWorkTypeColorRows.end());
  return table;
}

const std::unordered_map<std::string_view, IconGlyph>& workTypeIconTable() {
  static const std::unordered_map<std::string_view, IconGlyph> table(kWorkTypeIconRows.begin(),
                                                                     kWorkTypeIconRows.end());
  return table;
}

}  // namespace

WorkTypeColor workTypePaletteColor(std::string_view workTypeName) {
  const auto& table = workTypeColorTable();
  const auto found = table.find(workTypeName);
  return found == table.end() ? WorkTypeColor::warmGray : found->second;
}

WorkTypeColors workTypeColors(std::string_view workTypeName) {
  const WorkTypeColor color = workTypePaletteColor(workTypeName);
  return {{workTypeInk(color)}, {workTypeFill(color)}, {workTypeInk(color)}};
}

IconGlyph workTypeIcon(std::string_view workTypeName) {
  const auto& table = workTypeIconTable();
  const auto found = table.find(workTypeName);
  return found == table.end() ? kFallbackIconGlyph : found->second;
}

}  // namespace orlune
