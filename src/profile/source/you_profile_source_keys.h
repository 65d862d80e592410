#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orlune {

// Statements that take a variable list of keys bind them in batches of at
// most this many placeholders, so any number of keys is read in a bounded
// number of statements of bounded size.
inline constexpr std::size_t kYouProfileKeyBatchSize = 500;

// "?,?,…,?" with `count` placeholders (empty for 0): the only text ever put
// into a generated IN list.
std::string youProfilePlaceholderList(std::size_t count);

// The id of an attribution identity key such as "stream:42" or "label:7":
// the rest after `prefix` read as a signed 64-bit decimal integer; nullopt
// for another prefix, an empty rest or a rest that is not such a number.
std::optional<std::int64_t> youProfilePrefixedID(std::string_view key, std::string_view prefix);

}  // namespace orlune
