#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace orlune {

// The limits of the four free-text fields of a crash summary, in Unicode
// scalars.
inline constexpr std::size_t kCrashMessageLimit = 1000;
inline constexpr std::size_t kCrashTerminationReasonLimit = 500;
inline constexpr std::size_t kCrashThreadNameLimit = 100;
inline constexpr std::size_t kCrashQueueNameLimit = 100;

inline constexpr std::string_view kCrashRedactionMarker = "[redacted]";

// Makes a free text of a crash fit to keep and share: control characters
// (Cc, Cf) become spaces, white space runs collapse to one space and the
// ends are trimmed, then web addresses, e-mail addresses and file paths are
// replaced by "[redacted]" (in that order, again until nothing is left to
// replace), the text is cut to its first
// maxScalars Unicode scalars and spaces and tabs are trimmed from both ends.
// An absent or empty result is absent. Invalid UTF-8 reads as U+FFFD.
std::optional<std::string> scrubCrashText(const std::optional<std::string>& text, std::size_t maxScalars);

}  // namespace orlune
