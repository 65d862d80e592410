#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orlune {

// The value rules every crash summary passes through, whichever road it came
// by (built from a crash, decoded from stored or received JSON, sanitized,
// recorded). Patterns are ICU regular expressions, compiled once.

inline constexpr std::string_view kUnknownCrashValue = "unknown";

// A version or build text when a search with "^[0-9]{1,6}(\.[0-9]{1,6}){0,3}$"
// finds it; absent or anything else gives "unknown".
std::string validatedCrashVersion(const std::optional<std::string>& text);
// True when the text passes the version pattern (a search, as above).
bool isCrashVersionText(std::string_view text);

// The whole text must read "[macOS |Mac OS X ]major.minor[.patch][ (build)]"
// with numbers of one to three digits; gives "major.minor.patch" (patch "0"
// when missing), digits as written. Absent or anything else: "unknown".
std::string normalizedMacOSVersion(const std::optional<std::string>& text);

// "0x" and one to sixteen lower-case hexadecimal digits, written back
// without leading zeros ("0x0001f" → "0x1f", "0x0" stays); else absent.
std::optional<std::string> normalizedExceptionCode(const std::optional<std::string>& text);

// "YYYY-MM-DDTHH:MM:SSZ" in UTC of an instant in epoch milliseconds
// (fractions of a second dropped); an instant that cannot be written gives
// an empty text.
std::string crashTimestamp(double epochMs);
// The text when it reads "^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z$".
std::optional<std::string> validCrashTimestamp(const std::optional<std::string>& text);
// validCrashTimestamp(crashTimestamp(epochMs)).
std::optional<std::string> crashTimestampText(double epochMs);

// Range rules of the two numbers.
std::optional<std::int64_t> validExceptionType(std::optional<std::int64_t> value);  // 0…255
std::optional<std::int64_t> validCrashSignal(std::optional<std::int64_t> value);    // 1…64

// The largest frame offset kept: 2^48.
inline constexpr std::uint64_t kMaxCrashFrameOffset = std::uint64_t{1} << 48;
// The image name when it reads "^[A-Za-z0-9_][A-Za-z0-9_.+-]{0,99}$"; else "unknown".
std::string validatedCrashImage(const std::optional<std::string>& image);

}  // namespace orlune
