#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace orlune {

// Hand-written scanners for the four identifier grammars. Each finds exactly
// the non-overlapping, leftmost-first matches that the regular-expression
// engine finds for its pattern (word boundaries included, with the engine's
// rule that combining marks and format characters never start a boundary),
// in linear time and without setting up a matcher:
//   ticket keys      \b[A-Z][A-Z0-9]{1,9}-[0-9]{1,6}\b
//   repo references  [A-Za-z0-9_.-]{1,39}/[A-Za-z0-9_.-]{1,100}
//   commit hashes    \b(?=[0-9a-f]*[0-9])(?=[0-9a-f]*[a-f])[0-9a-f]{7,40}\b
//   absolute paths   (?:/[A-Za-z0-9._~-]+){2,}
// Text must be valid UTF-8; spans are byte offsets.

struct IdentifierSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool operator==(const IdentifierSpan&) const = default;
};

std::vector<IdentifierSpan> scanTicketKeys(std::string_view text);
std::vector<IdentifierSpan> scanRepoReferences(std::string_view text);
std::vector<IdentifierSpan> scanCommitHashes(std::string_view text);
std::vector<IdentifierSpan> scanAbsolutePaths(std::string_view text);

// Whether the whole text is one ticket key.
bool isWholeTicketKey(std::string_view text);

}  // namespace orlune
