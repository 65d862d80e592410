#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orlune {

// Characters as a person sees them: extended grapheme clusters of valid
// UTF-8 text. The letter and number tests look at the first code point of a
// cluster, so "e" followed by a combining accent is one letter.

// End offsets (bytes) of each grapheme cluster of `text`, in order. The text
// must be valid UTF-8 (sanitize first).
std::vector<std::size_t> characterEnds(std::string_view text);

// Unicode Alphabetic property of the code point.
bool isLetterCodePoint(char32_t c);
// Any Unicode numeric type (decimal, digit or numeric).
bool isNumberCodePoint(char32_t c);

// Letter or number test of a whole character (its first code point).
bool isLetterOrNumberCharacter(std::string_view character);

// Start offset of the character that ends at `end` (a cluster boundary):
// walks back over combining marks and joiners to the cluster's first code
// point. Cheap approximation used for neighbour tests; text must be valid.
std::size_t characterStartBefore(std::string_view text, std::size_t end);

// The text itself when it is plain ASCII, else its sanitised copy kept in
// `storage`: a cheap way to get valid UTF-8 on hot paths.
std::string_view validUtf8(std::string_view text, std::string& storage);

}  // namespace orlune
