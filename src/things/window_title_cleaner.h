#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orlune {

// Window titles carry decoration that says nothing about the work: browser
// product names, the application's own name, "Edited" markers, page and
// unread counters and a learned per-application tail. Titles longer than
// kMaxWindowTitleBytes are cut first; invalid UTF-8 is replaced.
inline constexpr std::size_t kMaxWindowTitleBytes = 4096;

// The cleaned title, possibly empty (the sample then has no title).
std::string cleanWindowTitle(std::string_view title, std::string_view appName,
                             const std::optional<std::string>& learnedSuffix);

// The text without a leading "(n)" counter (and the white space after it)
// and without a trailing one (and the white space around it).
std::string stripTitleCounters(std::string_view text);

// When `text` ends with `suffix` (compared as characters, canonically
// equivalent forms equal), the text without those characters; otherwise
// nothing.
std::optional<std::string> droppingCharacterSuffix(std::string_view text, std::string_view suffix);

}  // namespace orlune
