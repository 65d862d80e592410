#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/localization.h"
#include "profile/narration/you_profile_marked_text.h"
#include "ui/theme/icon_glyph.h"

namespace orlune {

// One run of a marked line: verbatim text, or the inline icon of one place
// a tool was used (drawn in MutedInk, hidden from screen readers).
struct YouMarkedRun {
  enum class Kind { text, icon };
  Kind kind = Kind::text;
  std::string text;                                                         // text runs only
  YouProfileToolEntryPoint entryPoint = YouProfileToolEntryPoint::desktop;  // icon runs only
  bool operator==(const YouMarkedRun&) const = default;
};

// Text pieces as they are; each entry point of a marks piece as a thin
// space (U+2009) and its icon. A marks piece without entry points adds
// nothing.
std::vector<YouMarkedRun> youMarkedRuns(const std::vector<YouProfileMarkedText::Piece>& pieces);

// A sentence with its marks: the runs drawn and the text spoken.
struct YouMarkedLineContent {
  std::vector<YouMarkedRun> runs;
  std::string spoken;
  bool operator==(const YouMarkedLineContent&) const = default;
};
YouMarkedLineContent youMarkedLine(std::string_view text, const std::vector<YouProfileToolMark>& marks,
                                   const Localizer& localizer);

// The inline icon of an entry point: a window for the desktop app, a globe
// for the web, a terminal.
IconGlyph youEntryPointGlyph(YouProfileToolEntryPoint entryPoint);

}  // namespace orlune
