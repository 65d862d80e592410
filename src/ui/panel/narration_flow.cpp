#include "ui/panel/narration_flow.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace orlune {

namespace {

// Whether a grapheme cluster counts as whitespace: its first code point has
// the Unicode White_Space property.
bool narrationClusterIsWhitespace(std::string_view cluster) {
  if (cluster.empty()) return false;
  UChar32 c = 0;
  std::int32_t i = 0;
  U8_NEXT(reinterpret_cast<const std::uint8_t*>(cluster.data()), i, static_cast<std::int32_t>(cluster.size()),
          c);
  return c >= 0 && u_isUWhiteSpace(c);
}

// The byte offsets of the grapheme cluster boundaries of UTF-8 text.
std::vector<std::size_t> narrationClusterBounds(const std::string& text) {
  std::vector<std::size_t> bounds;
  UErrorCode status = U_ZERO_ERROR;
  thread_local std::unique_ptr<icu::BreakIterator> iterator(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(text.size()), &status);
  if (U_FAILURE(status) || !iterator) {
    if (utext) utext_close(utext);
    for (std::size_t i = 0; i <= text.size(); ++i) bounds.push_back(i);
    return bounds;
  }
  iterator->setText(utext, status);
  for (std::int32_t at = iterator->first(); at != icu::BreakIterator::DONE; at = iterator->next())
    bounds.push_back(static_cast<std::size_t>(at));
  utext_close(utext);
  return bounds;
}

std::string_view narrationTrimSpacesAndTabs(std::string_view text) {
  // Horizontal whitespace only (spaces and tabs, Unicode's Zs included
  // through the common ASCII forms and U+00A0 / U+3000 as UTF-8).
  auto isBlank = [](std::string_view s, std::size_t at, bool fromEnd, std::size_t& length) {
    static constexpr std::string_view kBlanks[] = {
        " ",      "\t",     "\u00A0", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005",
        "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u202F", "\u205F", "\u3000", "\u1680"};
    for (auto blank : kBlanks) {
      if (fromEnd ? (at >= blank.size() && s.substr(at - blank.size(), blank.size()) == blank)
                  : s.substr(at, blank.size()) == blank) {
        length = blank.size();
        return true;
      }
    }
    return false;
  };
  std::size_t length = 0;
  while (!text.empty() && isBlank(text, 0, false, length)) text.remove_prefix(length);
  while (!text.empty() && isBlank(text, text.size(), true, length)) text.remove_suffix(length);
  return text;
}

}  // namespace

std::vector<std::string> narrationWordPieces(const std::string& text) {
  std::vector<std::string> pieces;
  if (text.empty()) return pieces;
  const auto bounds = narrationClusterBounds(text);
  std::string current;
  bool previousWasWhitespace = false;
  for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
    const std::string_view cluster(text.data() + bounds[i], bounds[i + 1] - bounds[i]);
    const bool whitespace = narrationClusterIsWhitespace(cluster);
    if (!whitespace && previousWasWhitespace) {
      pieces.push_back(std::move(current));
      current.clear();
    }
    current.append(cluster);
    previousWasWhitespace = whitespace;
  }
  if (!current.empty()) pieces.push_back(std::move(current));
  return pieces;
}

std::vector<NarrationWord> narrationWords(const TodayNarrationText& text) {
  std::vector<NarrationWord> words;
  for (const auto& span : text.spans) {
    for (auto& piece : narrationWordPieces(span.text)) words.push_back({std::move(piece), span});
  }
  return words;
}

std::vector<std::size_t> narrationSentenceEnds(const std::vector<NarrationWord>& words) {
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const auto trimmed = narrationTrimSpacesAndTabs(words[i].text);
    if (!trimmed.empty() && (trimmed.back() == '.' || trimmed.back() == '?')) ends.push_back(i);
  }
  return ends;
}

std::optional<TodayPanelDestination> narrationDestination(
    const TodayNarrationText::Span& span, const std::map<std::int64_t, TodayPanelStreamInfo>& streams) {
  if (span.kind == TodayNarrationText::Span::Case::stream) {
    if (const auto found = streams.find(span.value); found != streams.end())
      return TodayPanelDestination::stream(found->second.anchorKey);
    return std::nullopt;
  }
  if (span.kind == TodayNarrationText::Span::Case::item) return TodayPanelDestination::thing(span.value);
  return std::nullopt;
}

std::vector<NarrationLink> narrationLinks(const TodayNarrationText& text,
                                          const std::map<std::int64_t, TodayPanelStreamInfo>& streams) {
  std::vector<NarrationLink> links;
  for (const auto& span : text.spans) {
    if (auto destination = narrationDestination(span, streams))
      links.push_back({span.text, std::move(*destination)});
  }
  return links;
}

FlowArrangement arrangeFlow(const std::vector<FlowSize>& sizes, std::optional<double> width,
                            double lineHeight) {
  FlowArrangement out;
  if (sizes.empty()) return out;
  double limit = 0;
  if (width) {
    limit = *width;
  } else {
    for (const auto& size : sizes) limit += size.width;
  }
  out.origins.reserve(sizes.size());
  out.lines.reserve(sizes.size());
  double x = 0;
  double widest = 0;
  int line = 0;
  for (const auto& size : sizes) {
    if (x > 0 && x + size.width > limit) {
      widest = std::max(widest, x);
      ++line;
      x = 0;
    }
    out.origins.push_back({x, lineHeight * line + (lineHeight - size.height) * 0.5});
    out.lines.push_back(line);
    x += size.width;
  }
  out.size = {std::max(widest, x), lineHeight * (line + 1)};
  return out;
}

std::vector<FlowSize> NarrationFlowLayout::wordSizes(const std::vector<FlowSize>& sizes) const {
  if (endsWithEllipsis && !sizes.empty()) return {sizes.begin(), sizes.end() - 1};
  return sizes;
}

FlowVisibleWords NarrationFlowLayout::visibleWordCount(const FlowArrangement& arrangement,
                                                       const std::vector<FlowSize>& sizes,
                                                       std::optional<double> width) const {
  const std::size_t wordCount = arrangement.origins.size();
  if (!maxLines || wordCount == 0 || arrangement.lines.back() < *maxLines) return {wordCount, false};
  std::optional<std::size_t> lastSentence;
  for (const auto end : sentenceEnds) {
    if (end < wordCount && arrangement.lines[end] < *maxLines)
      lastSentence = std::max(lastSentence.value_or(0), end);
  }
  if (lastSentence) return {*lastSentence + 1, false};
  std::size_t k = 0;
  for (const int line : arrangement.lines) {
    if (line < *maxLines) ++k;
  }
  if (endsWithEllipsis && !sizes.empty() && width) {
    const double ellipsis = sizes.back().width;
    while (k >= 2 && arrangement.origins[k - 1].x + sizes[k - 1].width + ellipsis > *width) --k;
  }
  return {k, true};
}

FlowSize NarrationFlowLayout::sizeThatFits(const std::vector<FlowSize>& sizes,
                                           std::optional<double> width) const {
  const auto words = wordSizes(sizes);
  const auto arrangement = arrangeFlow(words, width, lineHeight);
  const auto visible = visibleWordCount(arrangement, sizes, width);
  int lines = 1;
  if (visible.count >= 1) {
    lines = arrangement.lines[visible.count - 1] + 1;
    if (maxLines) lines = std::min(lines, *maxLines);
  }
  return {width.value_or(arrangement.size.width), lineHeight * lines};
}

std::vector<FlowPoint> NarrationFlowLayout::place(const std::vector<FlowSize>& sizes, double minX,
                                                  double minY, double width) const {
  const auto words = wordSizes(sizes);
  const auto arrangement = arrangeFlow(words, width, lineHeight);
  const auto visible = visibleWordCount(arrangement, sizes, width);
  const double hidden = maxLines ? lineHeight * *maxLines : std::numeric_limits<double>::infinity();
  const FlowPoint park{minX, minY + hidden + lineHeight};
  std::vector<FlowPoint> out(sizes.size(), park);
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i < visible.count) out[i] = {minX + arrangement.origins[i].x, minY + arrangement.origins[i].y};
  }
  if (endsWithEllipsis && !sizes.empty() && visible.cut && visible.count > 0) {
    const std::size_t last = visible.count - 1;
    out.back() = {minX + arrangement.origins[last].x + words[last].width, minY + arrangement.origins[last].y};
  }
  return out;
}

}  // namespace orlune
