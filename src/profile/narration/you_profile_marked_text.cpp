#include "profile/narration/you_profile_marked_text.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <array>

#include "base/unicode_text.h"

namespace orlune {
namespace {

// One run of the sentence that normalises on its own: a character that
// starts a composition with whatever follows it up to the next such start.
struct MarkedTextSegment {
  std::size_t originalBegin = 0;
  std::size_t normalizedBegin = 0;
  char32_t first = 0;
};

// The sentence in composed form with the segment table that maps it back.
// The last segment is a sentinel at the end of both texts.
struct MarkedTextSegments {
  std::string normalized;
  std::vector<MarkedTextSegment> segments;

  std::size_t count() const { return segments.size() - 1; }
};

MarkedTextSegments markedTextSegments(std::string_view sentence) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  MarkedTextSegments result;
  std::vector<std::size_t> starts;
  std::vector<char32_t> firsts;
  std::size_t offset = 0;
  while (offset < sentence.size()) {
    const std::size_t at = offset;
    const char32_t c = decodeUtf8(sentence, offset);
    if (offset <= at) offset = at + 1;
    if (starts.empty() || U_FAILURE(status) || nfc->hasBoundaryBefore(static_cast<UChar32>(c))) {
      starts.push_back(at);
      firsts.push_back(c);
    }
  }
  starts.push_back(sentence.size());
  for (std::size_t index = 0; index + 1 < starts.size(); ++index) {
    result.segments.push_back({starts[index], result.normalized.size(), firsts[index]});
    result.normalized += toNfc(sentence.substr(starts[index], starts[index + 1] - starts[index]));
  }
  result.segments.push_back({sentence.size(), result.normalized.size(), 0});
  return result;
}

bool markedTextIsLetterOrNumber(char32_t c) {
  return (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

// Index of the segment starting exactly at `normalizedOffset`, if any.
std::optional<std::size_t> markedTextSegmentAt(const MarkedTextSegments& s, std::size_t normalizedOffset) {
  const auto it = std::lower_bound(
      s.segments.begin(), s.segments.end(), normalizedOffset,
      [](const MarkedTextSegment& segment, std::size_t value) { return segment.normalizedBegin < value; });
  if (it == s.segments.end() || it->normalizedBegin != normalizedOffset) return std::nullopt;
  return static_cast<std::size_t>(it - s.segments.begin());
}

// Forward search of `needle` from the original byte offset `start`,
// matching whole characters in composed form; optionally only where no
// letter or number touches the match.
std::optional<YouProfileMarkedText::Range> markedTextFind(const MarkedTextSegments& s,
                                                          std::string_view needle, std::size_t start,
                                                          bool wordBounded) {
  const std::string target = toNfc(needle);
  if (target.empty()) return std::nullopt;
  const auto first = std::lower_bound(
      s.segments.begin(), s.segments.end(), start,
      [](const MarkedTextSegment& segment, std::size_t value) { return segment.originalBegin < value; });
  if (first == s.segments.end()) return std::nullopt;
  std::size_t position = first->normalizedBegin;
  while (position < s.normalized.size()) {
    const std::size_t found = s.normalized.find(target, position);
    if (found == std::string::npos) return std::nullopt;
    const std::optional<std::size_t> begin = markedTextSegmentAt(s, found);
    const std::optional<std::size_t> end = markedTextSegmentAt(s, found + target.size());
    if (begin && end) {
      const bool touchedBefore = *begin > 0 && markedTextIsLetterOrNumber(s.segments[*begin - 1].first);
      const bool touchedAfter = *end < s.count() && markedTextIsLetterOrNumber(s.segments[*end].first);
      if (!wordBounded || (!touchedBefore && !touchedAfter)) {
        return YouProfileMarkedText::Range{s.segments[*begin].originalBegin, s.segments[*end].originalBegin};
      }
    }
    // Again from one character after the candidate's start.
    const auto next = std::upper_bound(
        s.segments.begin(), s.segments.end(), found,
        [](std::size_t value, const MarkedTextSegment& segment) { return value < segment.normalizedBegin; });
    if (next == s.segments.end()) return std::nullopt;
    position = next->normalizedBegin;
  }
  return std::nullopt;
}

constexpr std::array<LocalizedString, 3> kEntryPointWords = {{
    {"you.tool.entry.desktop", "in the app", "YOU where a tool was used, after its name: its desktop app."},
    {"you.tool.entry.web", "on the web", "YOU where a tool was used, after its name: its website."},
    {"you.tool.entry.terminal", "in the terminal", "YOU where a tool was used, after its name: a terminal."},
}};
constexpr LocalizedString kEntryPointsTwo{"you.tool.entry.two", "%@ and %@",
                                          "YOU two places a tool was used: placeholders are \u201cin the "
                                          "app\u201d, \u201con the web\u201d or \u201cin the "
                                          "terminal\u201d."};
constexpr LocalizedString kEntryPointsThree{"you.tool.entry.three", "%@, %@, and %@",
                                            "YOU three places a tool was used: placeholders are \u201cin the "
                                            "app\u201d, \u201con the web\u201d or \u201cin "
                                            "the terminal\u201d."};

std::optional<YouProfileToolEntryPoint> markedTextEntryPointFromText(std::string_view text) {
  if (text == "desktop") return YouProfileToolEntryPoint::desktop;
  if (text == "web") return YouProfileToolEntryPoint::web;
  if (text == "terminal") return YouProfileToolEntryPoint::terminal;
  return std::nullopt;
}

}  // namespace

namespace YouProfileMarkedText {

std::optional<Range> wordBoundedRange(std::string_view name, std::string_view sentence, std::size_t start) {
  if (name.empty()) return std::nullopt;
  return markedTextFind(markedTextSegments(sentence), name, start, true);
}

std::vector<Piece> pieces(std::string_view sentence, const std::vector<YouProfileToolMark>& marks) {
  std::vector<Piece> result;
  std::size_t cursor = 0;
  std::size_t searchStart = 0;
  const MarkedTextSegments segments = markedTextSegments(sentence);
  for (const YouProfileToolMark& mark : marks) {
    if (mark.within && !mark.within->empty()) {
      if (std::optional<Range> phrase = markedTextFind(segments, *mark.within, searchStart, false)) {
        searchStart = phrase->begin;
      }
    }
    if (mark.entryPoints.empty() || mark.name.empty()) continue;
    const std::optional<Range> found = markedTextFind(segments, mark.name, searchStart, true);
    if (!found) continue;
    // A phrase may move the search before text already given out.
    if (found->end < cursor) continue;
    result.emplace_back(std::in_place_type<TextPiece>,
                        std::string(sentence.substr(cursor, found->end - cursor)));
    result.emplace_back(std::in_place_type<MarksPiece>, MarksPiece{mark.entryPoints});
    cursor = found->end;
    searchStart = found->end;
  }
  if (cursor < sentence.size() || result.empty())
    result.emplace_back(std::in_place_type<TextPiece>, std::string(sentence.substr(cursor)));
  return result;
}

std::string plainText(const std::vector<Piece>& pieces, const Localizer& localizer) {
  std::string text;
  for (const Piece& piece : pieces) {
    if (const TextPiece* run = std::get_if<TextPiece>(&piece)) {
      text += run->text;
    } else {
      text += " ";
      text += entryPointsPhrase(std::get<MarksPiece>(piece).entryPoints, localizer);
    }
  }
  return text;
}

std::vector<std::vector<Piece>> wordPieces(const std::vector<Piece>& pieces) {
  std::vector<std::vector<Piece>> chunks;
  std::vector<Piece> chunk;
  std::string word;
  bool afterSpace = false;
  for (const Piece& piece : pieces) {
    if (const MarksPiece* marks = std::get_if<MarksPiece>(&piece)) {
      if (!word.empty()) {
        chunk.emplace_back(std::in_place_type<TextPiece>, word);
        word.clear();
      }
      chunk.emplace_back(std::in_place_type<MarksPiece>, marks->entryPoints);
      continue;
    }
    const std::string& text = std::get<TextPiece>(piece).text;
    std::size_t offset = 0;
    while (offset < text.size()) {
      const std::size_t at = offset;
      const char32_t c = decodeUtf8(text, offset);
      if (offset <= at) offset = at + 1;
      const bool whitespace = isWhitespaceOrNewline(c);
      if (!whitespace && afterSpace) {
        if (!word.empty()) chunk.emplace_back(std::in_place_type<TextPiece>, word);
        word.clear();
        chunks.push_back(std::move(chunk));
        chunk.clear();
      }
      word.append(text, at, offset - at);
      afterSpace = whitespace;
    }
  }
  if (!word.empty()) chunk.emplace_back(std::in_place_type<TextPiece>, word);
  if (!chunk.empty()) chunks.push_back(std::move(chunk));
  return chunks;
}

}  // namespace YouProfileMarkedText

std::string entryPointsPhrase(const std::vector<YouProfileToolEntryPoint>& entryPoints,
                              const Localizer& localizer) {
  std::vector<FormatArgument> words;
  for (YouProfileToolEntryPoint entryPoint : entryPoints) {
    words.emplace_back(localizer.text(kEntryPointWords[static_cast<std::size_t>(entryPoint)]));
  }
  if (words.empty()) return {};
  if (words.size() == 1) return std::get<std::string>(words.front());
  if (words.size() == 2) return localizer.format(kEntryPointsTwo, words);
  words.resize(3);
  return localizer.format(kEntryPointsThree, words);
}

std::optional<YouProfileToolMark> youProfileToolMarkFromTemplate(
    int position, const std::map<std::string, std::string>& values) {
  const std::string suffix = std::to_string(position);
  const auto tool = values.find("tool" + suffix);
  if (tool == values.end()) return std::nullopt;
  YouProfileToolMark mark{tool->second, {}, std::nullopt};
  const auto entries = values.find("entries" + suffix);
  if (entries != values.end()) {
    std::string_view rest(entries->second);
    while (true) {
      const std::size_t comma = rest.find(',');
      const std::string_view part = rest.substr(0, comma);
      if (std::optional<YouProfileToolEntryPoint> entryPoint = markedTextEntryPointFromText(part)) {
        mark.entryPoints.push_back(*entryPoint);
      }
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
  return mark;
}

std::vector<YouProfileToolMark> youProfileToolMarkTemplateMarks(
    std::string_view templateKey, const std::map<std::string, std::string>& values) {
  std::vector<YouProfileToolMark> marks;
  if (templateKey != "toolLoop") return marks;
  for (int position = 0; position < 4; ++position) {
    if (std::optional<YouProfileToolMark> mark = youProfileToolMarkFromTemplate(position, values)) {
      marks.push_back(std::move(*mark));
    }
  }
  return marks;
}

}  // namespace orlune
