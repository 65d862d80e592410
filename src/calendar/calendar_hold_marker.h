#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orlune {

// The scheme and host of the URL that marks a hold event:
// "orlune-hold://v1/" followed by the nonce.
inline constexpr std::string_view kHoldMarkerPrefix = "orlune-hold://v1/";

// The nonce a hold marker URL carries, lower-cased: only "orlune-hold" (as
// written, case-sensitive) with the host "v1" and a path that is one UUID
// once "/" characters are trimmed from both ends. Nothing for anything else,
// including no URL at all.
std::optional<std::string> parseHoldMarkerURL(const std::optional<std::string>& url);

// The marker URL of a nonce, or nothing when that URL would not give the same
// nonce back (a nonce that is not a lower-case UUID could never be found).
std::optional<std::string> holdMarkerURL(std::string_view nonce);

// The canonical lower-case text of a UUID written as 8-4-4-4-12 hexadecimal
// digits in any case, or nothing.
std::optional<std::string> canonicalLowercaseUuid(std::string_view text);

// A new random (version 4) UUID, lower-case.
std::string randomLowercaseUuid();

}  // namespace orlune
