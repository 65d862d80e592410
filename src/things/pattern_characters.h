#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orlune {

// Character tests with the meaning the regular-expression engine gives its
// classes, for the few fixed patterns that are matched by hand (linear time,
// no matcher set-up on hot paths).

bool isPatternDigit(char32_t c);          // \d: decimal numbers (Nd)
bool isPatternWhitespace(char32_t c);     // \s: the White_Space property
bool isPatternWordCharacter(char32_t c);  // \w
bool isLineTerminator(char32_t c);        // \n \v \f \r U+0085 U+2028 U+2029

// The positions where "$" matches in text without the multi-line option:
// the end, and the start of a line terminator that ends the text ("\r\n"
// counts as one terminator). The first entry is the smaller one.
struct EndAnchors {
  std::size_t positions[2] = {0, 0};
  std::size_t count = 0;
  const std::size_t* begin() const { return positions; }
  const std::size_t* end() const { return positions + count; }
};
EndAnchors endAnchors(std::string_view text);

// Decodes the code point that ends at `end` (valid UTF-8), setting `start`.
char32_t decodeUtf8Before(std::string_view text, std::size_t end, std::size_t& start);

// True when the code point starting at `offset` joins the grapheme cluster
// before it (combining marks, spacing marks, joiners).
bool continuesCluster(std::string_view text, std::size_t offset);

// The NFC form of valid UTF-8 text; text already in NFC is returned without
// conversion.
std::string composedText(std::string_view text);

// Valid UTF-8 (invalid sequences replaced) of at most maxBytes bytes, cut at a
// character boundary.
std::string boundedText(std::string_view text, std::size_t maxBytes);

}  // namespace orlune
