#include "base/unicode_text.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

TEST(UnicodeTextTest, NfcEqualityAndOrder) {
  const std::string composed = "caf\u00e9";     // é as one code point
  const std::string decomposed = "cafe\u0301";  // e + combining acute
  EXPECT_NE(composed, decomposed);
  EXPECT_TRUE(nfcEqual(composed, decomposed));
  EXPECT_EQ(nfcCompare(composed, decomposed), 0);
  EXPECT_EQ(toNfc(decomposed), composed);
  EXPECT_FALSE(nfcEqual("cafe", composed));
  EXPECT_LT(nfcCompare("a", "b"), 0);
  EXPECT_GT(nfcCompare("b", "a"), 0);
  // Byte order of the NFC forms: "é" (C3 A9) sorts after "f".
  EXPECT_GT(nfcCompare(decomposed, "caff"), 0);
  // Hangul jamo compose into a syllable.
  EXPECT_TRUE(nfcEqual("\u1100\u1161", "\uac00"));
}

TEST(UnicodeTextTest, GraphemeClusters) {
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // one cluster
  const std::string flag = "\U0001F1E9\U0001F1EA";                          // one cluster
  const std::string accented = "e\u0301\u0323";                             // one cluster
  const std::string text = "a" + family + accented + flag + "\r\nz";
  EXPECT_EQ(graphemeCount(text), 6u);  // a, family, é̩, flag, CRLF, z
  EXPECT_EQ(graphemePrefix(text, 0), "");
  EXPECT_EQ(graphemePrefix(text, 1), "a");
  EXPECT_EQ(graphemePrefix(text, 2), "a" + family);
  EXPECT_EQ(graphemePrefix(text, 3), "a" + family + accented);
  EXPECT_EQ(graphemePrefix(text, 5), "a" + family + accented + flag + "\r\n");
  EXPECT_EQ(graphemePrefix(text, 100), text);
  EXPECT_EQ(graphemeCount(""), 0u);
  // Invalid bytes count as replacement characters rather than being cut apart.
  EXPECT_EQ(graphemePrefix("a\xff"
                           "b",
                           2),
            "a\uFFFD");
}

TEST(UnicodeTextTest, WhitespaceSets) {
  struct Case {
    char32_t c;
    bool whitespace;
    bool whitespaceOrNewline;
  };
  const Case cases[] = {
      {U' ', true, true},    {U'\t', true, true},      {U'\n', false, true},   {U'\r', false, true},
      {0x0B, false, true},   {0x0C, false, true},      {0x85, false, true},    {0xA0, true, true},
      {0x2007, true, true},  {0x202F, true, true},     {0x3000, true, true},   {0x2028, false, true},
      {0x2029, false, true}, {0x200B, false, false},   {0xFEFF, false, false}, {0x1C, false, false},
      {U'a', false, false},  {0x110000, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isWhitespace(c.c), c.whitespace) << std::hex << static_cast<unsigned>(c.c);
    EXPECT_EQ(isWhitespaceOrNewline(c.c), c.whitespaceOrNewline) << std::hex << static_cast<unsigned>(c.c);
  }
  EXPECT_EQ(trimWhitespaceAndNewlines("\u00a0\t Hello world \n\u2028\u0085"), "Hello world");
  EXPECT_EQ(trimWhitespaceAndNewlines(" \n "), "");
  EXPECT_EQ(trimWhitespaceAndNewlines("\u200bx\u200b"), "\u200bx\u200b");
  // The view form points into valid text and repairs only invalid text.
  std::string storage;
  const std::string valid = "\u00a0 Caf\u00e9 \n";
  const std::string_view trimmed = trimWhitespaceAndNewlines(valid, storage);
  EXPECT_EQ(trimmed, "Caf\u00e9");
  EXPECT_EQ(trimmed.data(), valid.data() + 3);
  EXPECT_TRUE(storage.empty());
  EXPECT_EQ(trimWhitespaceAndNewlines(" a\xff ", storage), "a\ufffd");
  EXPECT_EQ(trimWhitespaceAndNewlines(" \t ", storage), "");
}

TEST(UnicodeTextTest, TrimKeepsEverythingBetweenTheOuterCharacters) {
  struct Case {
    std::string_view text;
    std::string_view trimmed;
  };
  const Case cases[] = {
      {"", ""},
      {"x", "x"},
      {" a \u3000 b ", "a \u3000 b"},
      {"\u3000\u00e9t\u00e9\u3000", "\u00e9t\u00e9"},
      {"\u2029\U0001F600\u2028", "\U0001F600"},
      {"\u3000\u2028\u00a0", ""},
      {"  \xff ", "\ufffd"},
      {"a\xe2\x80", "a\ufffd"},
      {"\t\u00e9", "\u00e9"},
      {"\u4e2d\n", "\u4e2d"},
  };
  for (const Case& c : cases) EXPECT_EQ(trimWhitespaceAndNewlines(c.text), c.trimmed) << c.text;
}

TEST(UnicodeTextTest, LetterAndDigitClasses) {
  struct Case {
    char32_t c;
    bool letter;
    bool digit;
  };
  const Case cases[] = {
      {U'a', true, false},    {0x00E9, true, false},  {0x0301, true, false},  // combining acute
      {0x6F22, true, false},  {0x216B, false, false},                         // Roman numeral twelve (Nl)
      {U'7', false, true},    {0x0663, false, true},                          // Arabic-Indic three
      {0x00BD, false, false}, {0x00B2, false, false},                         // one half, superscript two
      {U'_', false, false},   {U' ', false, false},   {0x1F600, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isLetter(c.c), c.letter) << std::hex << static_cast<unsigned>(c.c);
    EXPECT_EQ(isDecimalDigit(c.c), c.digit) << std::hex << static_cast<unsigned>(c.c);
  }
  EXPECT_EQ(utf16Length("a\u00e9\U0001F600"), 4u);
  EXPECT_EQ(utf16Length("\xff"), 1u);
}

TEST(UnicodeTextTest, SanitizeReplacesInvalidSequences) {
  struct Case {
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"caf\u00e9 \U0001F600 \uFFFD", "caf\u00e9 \U0001F600 \uFFFD"},  // valid text unchanged
      {"a\xff"
       "b",
       "a\uFFFD"
       "b"},
      {"\xc0\xaf", "\uFFFD\uFFFD"},                      // overlong "/"
      {"\xe0\x80\xaf", "\uFFFD\uFFFD\uFFFD"},            // overlong 3-byte
      {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},            // UTF-16 surrogate
      {"\xf4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xe2\x82", "\uFFFD"},                            // truncated: one replacement
      {"\xe2\x82x", "\uFFFDx"},
      {"\xf0\x9f\x98", "\uFFFD"},
      {"\x80\x80", "\uFFFD\uFFFD"},  // stray continuation bytes
  };
  for (const Case& c : cases) EXPECT_EQ(sanitizeUtf8(c.input), c.expected);

  std::size_t offset = 0;
  EXPECT_EQ(decodeUtf8("\U0001F600", offset), U'\U0001F600');
  EXPECT_EQ(offset, 4u);
  std::string out;
  appendUtf8(out, 0xD800);
  appendUtf8(out, 0x110000);
  appendUtf8(out, U'\u00e9');
  EXPECT_EQ(out, "\uFFFD\uFFFD\u00e9");
}

TEST(UnicodeTextTest, CaseMappingUsesTheRootLocale) {
  EXPECT_EQ(toLowercase("ISTANBUL \u00c9T\u00c9"), "istanbul \u00e9t\u00e9");
  EXPECT_EQ(toUppercase("stra\u00dfe i"), "STRASSE I");
}

}  // namespace
}  // namespace orlune
