#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace orlune {

// Splits text at every character that is neither a letter nor a number
// (Unicode letters and numbers, judged per grapheme cluster). At most
// `maxSplits` splits are made; the rest of the text then forms the last piece.
// With `omitEmpty`, empty pieces are dropped and do not count as splits.
std::vector<std::string> splitOnNonAlphanumerics(
    std::string_view text, std::size_t maxSplits = std::numeric_limits<std::size_t>::max(),
    bool omitEmpty = true);

// The text lower-cased, split into its runs of letters and numbers and joined
// with "-". Empty when the text has no letters or numbers.
std::string slug(std::string_view text);

}  // namespace orlune
