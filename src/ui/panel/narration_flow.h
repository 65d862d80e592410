#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/today/today_narration_text.h"
#include "ui/panel/today_panel_destination.h"
#include "ui/panel/today_panel_presentation.h"

namespace orlune {

// The narration card's words: every span's shown text cut into pieces of
// non-whitespace followed by their whitespace, each remembering its span.
struct NarrationWord {
  std::string text;
  TodayNarrationText::Span span;
  bool operator==(const NarrationWord&) const = default;
};

// A named stream or item of the narration and where it leads.
struct NarrationLink {
  std::string name;
  TodayPanelDestination destination;
  bool operator==(const NarrationLink&) const = default;
};

// Pieces of one text, walking grapheme clusters: a run of non-whitespace
// and the whitespace after it; leading whitespace is a piece of its own.
std::vector<std::string> narrationWordPieces(const std::string& text);
std::vector<NarrationWord> narrationWords(const TodayNarrationText& text);
// Indices of the words that end with "." or "?" once spaces and tabs are
// trimmed, ascending.
std::vector<std::size_t> narrationSentenceEnds(const std::vector<NarrationWord>& words);
// Known streams and every item lead somewhere; nothing else does.
std::optional<TodayPanelDestination> narrationDestination(
    const TodayNarrationText::Span& span, const std::map<std::int64_t, TodayPanelStreamInfo>& streams);
// One link per known stream span and per item span, in span order.
std::vector<NarrationLink> narrationLinks(const TodayNarrationText& text,
                                          const std::map<std::int64_t, TodayPanelStreamInfo>& streams);

struct FlowSize {
  double width = 0;
  double height = 0;
  bool operator==(const FlowSize&) const = default;
};
struct FlowPoint {
  double x = 0;
  double y = 0;
  bool operator==(const FlowPoint&) const = default;
};

// Words laid left to right, wrapping before a word that would pass the
// width (a word that starts a line never wraps), each centred in its line.
struct FlowArrangement {
  std::vector<FlowPoint> origins;
  std::vector<int> lines;
  FlowSize size;  // natural size
  bool operator==(const FlowArrangement&) const = default;
};
FlowArrangement arrangeFlow(const std::vector<FlowSize>& sizes, std::optional<double> width,
                            double lineHeight);

struct FlowVisibleWords {
  std::size_t count = 0;
  bool cut = false;  // an ellipsis follows the last shown word
  bool operator==(const FlowVisibleWords&) const = default;
};

// The flow's rules: at most `maxLines` lines, cut at the last whole
// sentence that fits, else at the last word leaving room for the ellipsis.
struct NarrationFlowLayout {
  double lineHeight = 19;
  std::optional<int> maxLines = 4;
  std::vector<std::size_t> sentenceEnds;
  bool endsWithEllipsis = true;  // the last size is the ellipsis's

  // `sizes` holds every subview's, the ellipsis last when it ends with one.
  FlowVisibleWords visibleWordCount(const FlowArrangement& arrangement, const std::vector<FlowSize>& sizes,
                                    std::optional<double> width) const;
  // The flow's size for a proposed width (none: one line of all words).
  FlowSize sizeThatFits(const std::vector<FlowSize>& sizes, std::optional<double> width) const;
  // Where every subview goes inside bounds at (minX, minY) of a width: shown
  // words at their origins, the ellipsis after the last shown word when cut,
  // the rest parked below the last allowed line.
  std::vector<FlowPoint> place(const std::vector<FlowSize>& sizes, double minX, double minY,
                               double width) const;

 private:
  std::vector<FlowSize> wordSizes(const std::vector<FlowSize>& sizes) const;
};

// The panel's narration line height: 19 points scaled by the text size and
// the preview scale.
inline double narrationLineHeight(double textScale, double previewScale) {
  return 19.0 * textScale * previewScale;
}

}  // namespace orlune
