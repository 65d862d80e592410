#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlune {

// JSON as this program stores it: compact (no spaces or new lines), object
// keys in the order they were inserted (nlohmann::ordered_json), UTF-8 kept
// as is, control characters as lower-case "\u001f" escapes, and — where the
// stored form needs it — "/" inside strings written as "\/".
//
// Stored text is compared byte for byte (by triggers, for example), so every
// writer of one column must go through the same function here.

// ["a","src\/b"]: a compact array of strings with "/" escaped.
std::string encodeCompactStringArray(const std::vector<std::string>& values);

// The strings of a JSON array of strings; nullopt for anything else.
std::optional<std::vector<std::string>> decodeStringArray(std::string_view json);

// Escapes every "/" inside the strings of compact JSON text as "\/". Text
// outside strings and existing escapes (including "\/" and "\\") are left
// as they are, so applying it twice changes nothing.
std::string escapeSlashes(std::string_view json);

// Compact text of a value; with escapeSlash, "/" inside strings becomes "\/".
// Invalid UTF-8 inside strings is replaced by U+FFFD.
std::string dumpCompact(const nlohmann::ordered_json& value, bool escapeSlash = false);

// Parses JSON text; nullopt when it is not valid JSON (including invalid
// UTF-8), longer than maxBytes or nested deeper than kMaxJsonDepth.
inline constexpr int kMaxJsonDepth = 256;
std::optional<nlohmann::ordered_json> parseJson(std::string_view text, std::size_t maxBytes = 16u << 20);

}  // namespace orlune
