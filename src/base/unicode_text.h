#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orlune {

// Unicode helpers over UTF-8 text. "Characters" are extended grapheme
// clusters; comparisons that must match what a person sees use NFC.

// Invalid UTF-8 sequences become U+FFFD; valid text is returned unchanged.
std::string sanitizeUtf8(std::string_view text);
// True when text is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF). Linear, without copying.
bool isValidUtf8(std::string_view text);
// The text itself when it is valid UTF-8, else its repaired copy (invalid
// sequences replaced by U+FFFD) kept in storage.
std::string_view checkedUtf8(std::string_view text, std::string& storage);

std::string toNfc(std::string_view text);
bool nfcEqual(std::string_view a, std::string_view b);
// Byte order of the NFC forms: negative, zero or positive.
int nfcCompare(std::string_view a, std::string_view b);

std::size_t graphemeCount(std::string_view text);
// The first `count` grapheme clusters of text (all of it when shorter).
std::string graphemePrefix(std::string_view text, std::size_t count);

// White space as the platform's "whitespaces" set: Unicode Zs plus TAB.
bool isWhitespace(char32_t c);
// "whitespacesAndNewlines": Zs, Zl, Zp, U+0009–U+000D and U+0085 (NBSP included).
bool isWhitespaceOrNewline(char32_t c);
// The platform's "letters" set: general categories L* and M* (so combining
// marks count, letter numbers such as "Ⅻ" do not).
bool isLetter(char32_t c);
// The platform's "decimalDigits" set: general category Nd, any script
// ("٣" counts, "½" and "²" do not).
bool isDecimalDigit(char32_t c);
// Trims isWhitespaceOrNewline characters from both ends.
std::string trimWhitespaceAndNewlines(std::string_view text);
// The same as a view into the text when it is valid UTF-8 (no copy), else
// into its repaired, trimmed copy kept in storage.
std::string_view trimWhitespaceAndNewlines(std::string_view text, std::string& storage);

// Case mapping with the root locale (no Turkish dotless-i surprises).
std::string toLowercase(std::string_view text);
std::string toUppercase(std::string_view text);
// The first character (grapheme) upper-cased, the rest unchanged.
std::string capitalizedFirstCharacter(std::string_view text);

// Length in UTF-16 code units (the platform's NSString length).
std::size_t utf16Length(std::string_view text);

// Decodes one code point at `offset`, advancing it; invalid bytes give U+FFFD.
char32_t decodeUtf8(std::string_view text, std::size_t& offset);
void appendUtf8(std::string& out, char32_t c);

}  // namespace orlune
