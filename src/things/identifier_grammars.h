#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/regex.h"

namespace orlune {

// A work-item reference found in free text.
struct ExtractedIdentifier {
  enum class Kind : std::uint8_t {
    ticketKey,      // "ENG-142" as written
    repoReference,  // "owner/name" as written
    commitHash,     // lower-case hexadecimal hash as written
    link,           // the cleaned absolute URL
    filePath,       // the absolute path as written
  };

  Kind kind = Kind::ticketKey;
  std::string value;

  bool operator==(const ExtractedIdentifier&) const = default;
};

namespace IdentifierGrammars {

inline constexpr std::size_t kMaxIdentifiers = 8;
// Longest text searched; longer text is cut first (the focused-text sieve
// passes at most 65,536 characters).
inline constexpr std::size_t kMaxTextBytes = 512 * 1024;

// The four grammars as regular expressions: the reference definition of what
// each finds. Extraction runs the scanners of identifier_scanners.h, which
// find exactly the same matches without a matcher per call; tests hold the
// two to each other. A field is empty when its pattern did not compile.
struct Compiled {
  std::optional<Regex> ticketKey;
  std::optional<Regex> repoReference;
  std::optional<Regex> commitHash;
  std::optional<Regex> absolutePath;
};

// Compiled once per process on first use.
const Compiled& compiled();

// Links, then ticket keys, file paths, repository references and commit
// hashes found in text: at most 8, without duplicates. Safe on any input.
std::vector<ExtractedIdentifier> extract(std::string_view text);

// The text itself when it is at most 20 characters and wholly a ticket key.
std::optional<std::string> ticketKey(std::string_view text);

// At least 7 characters, all hexadecimal digits in either case, at least one
// digit and one letter. No upper length limit.
bool isCommitHash(std::string_view text);

}  // namespace IdentifierGrammars
}  // namespace orlune

template <>
struct std::hash<orlune::ExtractedIdentifier> {
  std::size_t operator()(const orlune::ExtractedIdentifier& identifier) const noexcept {
    const std::size_t payload = std::hash<std::string>{}(identifier.value);
    return payload ^ (static_cast<std::size_t>(identifier.kind) + 0x9e3779b97f4a7c15ULL + (payload << 6) +
                      (payload >> 2));
  }
};
