#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/streams/stream_name_rung.h"

namespace orlune {

class Connection;

// One member thing of a stream as the automatic naming sees it.
struct NamingMember {
  std::string label;
  std::optional<std::string> projectRoot;
  bool operator==(const NamingMember&) const = default;
};

// The text side of the automatic stream naming.
namespace StreamNamer {

using Rung = StreamNameRung;

// A token needs at least this score to name a stream.
inline constexpr double kTokenThreshold = 0.3;

// The lower-cased words of the labels (split at every character that is not
// a letter, mark or number) of at least three characters that are neither a
// stop word nor a signed 64-bit integer; repetitions kept.
std::vector<std::string> tokens(const std::vector<std::string>& labels);
// A token's share of the member tokens less its share of the background
// tokens (whose total counts as at least 1).
double tokenScore(std::size_t memberCount, std::size_t memberTotal, std::size_t backgroundCount,
                  std::size_t backgroundTotal);
// The member token with the highest score (the last in order among equals),
// when that score reaches the threshold.
std::optional<std::string> topToken(const std::vector<std::string>& labels,
                                    const std::vector<std::vector<std::string>>& background);
// The token as the labels spell it most often (the first in order among
// equals), or capitalized when no label holds it.
std::string displayForm(const std::string& token, const std::vector<std::string>& labels);
// "Untitled stream", one of the two, or "primary · secondary".
std::string composite(const std::optional<std::string>& primary, const std::optional<std::string>& secondary);
// The anchor's name (the value of a typed anchor, else the anchor) when one
// member's project root matches it: the root, ".codex" shown as "Codex".
std::optional<std::string> anchorName(const std::string& anchorKey, const std::vector<NamingMember>& members);

}  // namespace StreamNamer

namespace linker {

// Names every stream the user has not named and that has members: by its
// anchor when a member's project root confirms it, else by its members'
// most distinctive word, else by its top application and site. Inside the
// caller's write; throws the database error.
void nameStreams(Connection& db);

}  // namespace linker
}  // namespace orlune
