#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlune {

// Removes credentials from URLs before they are stored or shown: the user and
// password of the URL itself, and those of URLs carried inside its query
// values and fragment (login redirects), down to a fixed nesting depth. The
// path is normalised too. Callers pass depth 0.

// The sanitised URL, or nothing when the text does not parse as a URL, has no
// or an empty host, or the cleaned components do not form a URL.
std::optional<std::string> sanitizedURL(std::string_view url, int depth = 0);

// The text with every URL it holds (an empty text stays empty) ("scheme://…" up to the next white space)
// replaced by its sanitised form. Invalid UTF-8 is replaced first.
std::string sanitizeURLsInText(std::string_view text, int depth = 0);

// The path cut at "/", empty pieces dropped, joined again behind one "/";
// a path without pieces becomes empty.
std::string normalizedURLPath(std::string_view path);

// A URL found in text: byte offsets [begin, end).
struct UrlTextMatch {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool operator==(const UrlTextMatch&) const = default;
};

// Every non-overlapping match of the URL recogniser
// "[a-zA-Z][\w+.-]*:\/\/\S+" (ICU classes), found in one linear pass.
// The text must be valid UTF-8.
std::vector<UrlTextMatch> findURLsInText(std::string_view text);

// The deepest nesting level that is still cleaned; a credentialed URL below
// it empties the value that holds it.
inline constexpr int kMaxURLNestingDepth = 3;

}  // namespace orlune
