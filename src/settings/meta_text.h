#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orlune {

// How `meta` texts read back. Every reader takes the stored text or absent.

// The integer rule: an optional single "+" or "-", then one or more ASCII
// digits and nothing else, within the signed 64-bit range. Anything else
// (spaces, a lone sign, "4.0", twenty digits) is unreadable: nullopt.
std::optional<std::int64_t> readMetaInteger(const std::optional<std::string>& text);

// A flag is on only for exactly "1".
bool readMetaFlag(const std::optional<std::string>& text);

// A user switch is off only for exactly "0"; absent and any other text are on.
bool readMetaSwitch(const std::optional<std::string>& text);

// The stored text of a flag or switch value.
inline std::string_view metaBooleanText(bool on) { return on ? "1" : "0"; }

}  // namespace orlune
