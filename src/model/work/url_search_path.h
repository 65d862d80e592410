#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orlune {

// The path of a visited page as the roster search indexes it: the URL parsed
// by libcurl (any scheme; the path kept as written, not normalised), its
// path percent-decoded, query and fragment left out. Nothing for text that
// does not parse as an absolute URL (relative references and text without a
// scheme included), for a path that is empty or just "/", or for a path that
// does not decode to valid UTF-8.
std::optional<std::string> urlSearchPath(std::string_view url);

}  // namespace orlune
