#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/localization.h"
#include "profile/claims/you_profile_tool_loop_finding.h"

namespace orlune {

// A sentence split around the tools it names: runs of its text, and after
// each marked name the places the tool was used. Byte ranges are of the
// UTF-8 sentence.
namespace YouProfileMarkedText {

struct TextPiece {
  std::string text;
  bool operator==(const TextPiece&) const = default;
};
struct MarksPiece {
  std::vector<YouProfileToolEntryPoint> entryPoints;
  bool operator==(const MarksPiece&) const = default;
};
using Piece = std::variant<TextPiece, MarksPiece>;

// [begin, end) in bytes of the sentence.
struct Range {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool operator==(const Range&) const = default;
};

// The first occurrence of `name` at or after `start` that no letter or
// number touches on either side. Precomposed and decomposed letters match.
std::optional<Range> wordBoundedRange(std::string_view name, std::string_view sentence, std::size_t start);
// The sentence cut after each mark's name; unplaceable marks are dropped.
std::vector<Piece> pieces(std::string_view sentence, const std::vector<YouProfileToolMark>& marks);
// The sentence with each marks piece spoken as " " + entryPointsPhrase.
std::string plainText(const std::vector<Piece>& pieces, const Localizer& localizer);
// One chunk per word: the word, the whitespace after it and the marks that
// follow it.
std::vector<std::vector<Piece>> wordPieces(const std::vector<Piece>& pieces);

}  // namespace YouProfileMarkedText

// "in the app", "on the web and in the terminal", …; empty for no entry points.
std::string entryPointsPhrase(const std::vector<YouProfileToolEntryPoint>& entryPoints,
                              const Localizer& localizer);

// The mark of the loop tool at `position` of a stored tool-loop claim's
// values ("tool<n>", "entries<n>"); none when the tool is absent.
std::optional<YouProfileToolMark> youProfileToolMarkFromTemplate(
    int position, const std::map<std::string, std::string>& values);
// The tool marks of a stored claim: up to four, positions 0 to 3, for the
// key "toolLoop"; none for any other key.
std::vector<YouProfileToolMark> youProfileToolMarkTemplateMarks(
    std::string_view templateKey, const std::map<std::string, std::string>& values);

}  // namespace orlune
