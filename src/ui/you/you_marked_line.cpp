#include "ui/you/you_marked_line.h"

#include <type_traits>

namespace orlune {

std::vector<YouMarkedRun> youMarkedRuns(const std::vector<YouProfileMarkedText::Piece>& pieces) {
  std::vector<YouMarkedRun> runs;
  for (const auto& piece : pieces) {
    std::visit(
        [&runs](const auto& p) {
          using P = std::decay_t<decltype(p)>;
          if constexpr (std::is_same_v<P, YouProfileMarkedText::TextPiece>) {
            if (!p.text.empty()) runs.push_back({YouMarkedRun::Kind::text, p.text});
          } else {
            for (const auto entryPoint : p.entryPoints) {
              runs.push_back({YouMarkedRun::Kind::text, "\u2009"});
              runs.push_back({YouMarkedRun::Kind::icon, {}, entryPoint});
            }
          }
        },
        piece);
  }
  return runs;
}

YouMarkedLineContent youMarkedLine(std::string_view text, const std::vector<YouProfileToolMark>& marks,
                                   const Localizer& localizer) {
  const auto pieces = YouProfileMarkedText::pieces(text, marks);
  return {youMarkedRuns(pieces), YouProfileMarkedText::plainText(pieces, localizer)};
}

IconGlyph youEntryPointGlyph(YouProfileToolEntryPoint entryPoint) {
  switch (entryPoint) {
    case YouProfileToolEntryPoint::desktop:
      return IconGlyph::panelLeft;
    case YouProfileToolEntryPoint::web:
      return IconGlyph::globe;
    case YouProfileToolEntryPoint::terminal:
      return IconGlyph::squareTerminal;
  }
  return IconGlyph::panelLeft;
}

}  // namespace orlune
