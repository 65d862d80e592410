#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orlune {

// A web link found in free text.
struct DetectedLink {
  std::size_t begin = 0;  // byte range of the matched text in the input
  std::size_t end = 0;
  // The absolute URL: the matched text with characters a URL cannot hold
  // percent-encoded; links written without a scheme get "http://".
  std::string url;

  bool operator==(const DetectedLink&) const = default;
};

// Finds the links in text, in text order, without overlaps:
// - a scheme, "://" and what follows ("https://example.com/a", "ftp://h/x");
// - a host without a scheme, either "www." and a domain or a domain whose
//   top-level label is a well-known one ("example.com", "zoom.us/j/123"),
//   optionally with a port and a path, query or fragment.
// A link ends at white space, control characters, quotes and angle brackets;
// trailing sentence punctuation and unbalanced closing brackets are left out.
// Host-like words inside e-mail addresses, paths or longer words are not links.
// Invalid UTF-8 ends a link; offsets always refer to the input as given.
// Pure and linear in the length of the text.
std::vector<DetectedLink> detectLinks(std::string_view text);

}  // namespace orlune
