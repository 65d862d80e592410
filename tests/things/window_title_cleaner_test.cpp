#include "things/window_title_cleaner.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/regex.h"
#include "things/title_suffix_learner.h"

namespace orlune {
namespace {

struct CleanCase {
  std::string title;
  std::string appName;
  std::optional<std::string> suffix;
  std::string expected;
};

TEST(CleanWindowTitleTest, Examples) {
  const CleanCase cases[] = {
      {"Pull requests \u00B7 repo - Google Chrome", "Google Chrome", std::nullopt,
       "Pull requests \u00B7 repo"},
      {"Design - Mozilla Firefox Private Browsing", "Firefox", std::nullopt, "Design"},
      {"Notes.txt - TextEdit", "TextEdit", std::nullopt, "Notes.txt"},
      {"Notes.txt - TextEdit", "Text", std::nullopt, "Notes.txt - TextEdit"},
      {"Budget.xlsx [Compatibility Mode]", "Excel", std::nullopt, "Budget.xlsx"},
      {"Untitled \u2014 Edited", "Pages", std::nullopt, "Untitled"},
      {"Paper.pdf \u2013 12 pages", "Preview", std::nullopt, "Paper.pdf"},
      {"Paper.pdf - 1 page", "Preview", std::nullopt, "Paper.pdf"},
      {"Inbox | 1 new item", "Mail", std::nullopt, "Inbox"},
      {"Inbox - 30 new items", "Mail", std::nullopt, "Inbox"},
      {"general \u2013 Team Chat", "Chat", std::string(" \u2013 Team Chat"), "general"},
      {" \u2013 Team Chat", "Chat", std::string(" \u2013 Team Chat"), "\u2013 Team Chat"},
      {"(2) Inbox (5)", "Mail", std::nullopt, "Inbox"},
      {" - Safari", "Safari", std::nullopt, ""},
      // The first occurrence of a browser name cuts, even mid-title.
      {"a - Brave b - Brave", "Brave", std::nullopt, "a"},
      // Case matters for the browser and application names.
      {"x - google chrome", "Google Chrome", std::nullopt, "x - google chrome"},
      // "Mozilla Firefox" is tried before "Firefox".
      {"Page \u2014 Mozilla Firefox", "Firefox", std::nullopt, "Page"},
      // Decorations peel in order: application name, then "Edited", then the suffix.
      {"Doc - Edited - Word", "Word", std::string(" - Docs"), "Doc"},
      // Only spaces and tabs are trimmed.
      {"\t Title \t", "App", std::nullopt, "Title"},
      {"Title\n", "App", std::nullopt, "Title\n"},
      // "$" also matches before a final line break.
      {"Budget.xlsx [Compatibility Mode]\n", "Excel", std::nullopt, "Budget.xlsx"},
      {"Report \u2013 \u0663 pages", "Preview", std::nullopt, "Report"},  // Arabic-Indic digit
      {"Notes - 12 pagesx", "Preview", std::nullopt, "Notes - 12 pagesx"},
      {"", "App", std::nullopt, ""},
      {"\xFF\xFE title - App", "App", std::nullopt, "\xEF\xBF\xBD\xEF\xBF\xBD title"},
  };
  for (const CleanCase& c : cases) {
    EXPECT_EQ(cleanWindowTitle(c.title, c.appName, c.suffix), c.expected) << c.title;
  }
}

TEST(CleanWindowTitleTest, SuffixesCompareAsCharacters) {
  // Decomposed "é" in the title, composed in the learned suffix.
  EXPECT_EQ(cleanWindowTitle("Plan - Caf\x65\xCC\x81", "App", std::string(" - Caf\xC3\xA9")), "Plan");
  // A suffix that would split a character (the accent belongs to the "e");
  // cleaned titles come out composed.
  EXPECT_EQ(cleanWindowTitle("Plan - Cafe\xCC\x81", "Cafe", std::nullopt), "Plan - Caf\xC3\xA9");
  EXPECT_EQ(cleanWindowTitle("Plan - Cafe\xCC\x81\xCC\xA3", "Cafe", std::nullopt),
            "Plan - Caf\xE1\xBA\xB9\xCC\x81");
  EXPECT_EQ(droppingCharacterSuffix("abc", "bc"), "a");
  EXPECT_EQ(droppingCharacterSuffix("abc", "x"), std::nullopt);
  // U+20DD has no composed form: it stays joined to the "a" before it.
  EXPECT_EQ(droppingCharacterSuffix("a\u20DDb", "\u20DDb"), std::nullopt);
  EXPECT_EQ(droppingCharacterSuffix("x a\u20DDb", "a\u20DDb"), "x ");
}

TEST(CleanWindowTitleTest, HugeTitlesAreBounded) {
  std::string huge(1'000'000, ' ');
  huge += "(1)";
  const std::string cleaned = cleanWindowTitle(huge, "App", std::nullopt);
  EXPECT_LE(cleaned.size(), kMaxWindowTitleBytes);
  std::string accents = "a";
  for (int i = 0; i < 5000; ++i) accents += "\xCC\x81";
  EXPECT_LE(cleanWindowTitle(accents, "App", std::nullopt).size(), kMaxWindowTitleBytes);
}

TEST(StripTitleCountersTest, Examples) {
  EXPECT_EQ(stripTitleCounters("(3) Inbox"), "Inbox");
  EXPECT_EQ(stripTitleCounters("Inbox (12)"), "Inbox");
  EXPECT_EQ(stripTitleCounters("Page (draft)"), "Page (draft)");
  EXPECT_EQ(stripTitleCounters("(2) Inbox (5)"), "Inbox");
  EXPECT_EQ(stripTitleCounters("  Inbox  "), "  Inbox  ");
  EXPECT_EQ(stripTitleCounters("(12)"), "");
  EXPECT_EQ(stripTitleCounters("()"), "()");
}

// The hand-written matchers must agree with the patterns they stand for.
TEST(StripTitleCountersTest, AgreesWithTheRegularExpressions) {
  const Regex leading = Regex::literal("^\\(\\d+\\)\\s*");
  const Regex trailing = Regex::literal("\\s*\\(\\d+\\)\\s*$");
  const std::string alphabet[] = {
      "(", ")", "1", "\xD9\xA3", " ", "\t", "\n", "\r", "\xE2\x80\xA8", "a", "\xC2\xA0", "\xC2\x85"};
  std::uint32_t state = 99;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (int i = 0; i < 4000; ++i) {
    std::string text;
    const std::size_t length = next() % 12;
    for (std::size_t k = 0; k < length; ++k) text += alphabet[next() % std::size(alphabet)];
    const std::string expected = trailing.replaceAll(leading.replaceAll(text, ""), "");
    ASSERT_EQ(stripTitleCounters(text), expected) << text;
  }
}

TEST(CleanWindowTitleTest, DecorationsAgreeWithTheRegularExpressions) {
  const Regex patterns[] = {
      Regex::literal(" \\[Compatibility Mode\\]$"),
      Regex::literal(" [\u2013\u2014-] \\d+ pages?$"),
      Regex::literal(" [\u2013\u2014-] Edited$"),
      Regex::literal(" [\u2013\u2014|-] \\d+ new items?$"),
  };
  const std::string alphabet[] = {" ",  "-",         "\u2013",  "|",
                                  "1",  "22",        " page",   " pages",
                                  "s",  " new item", " Edited", " [Compatibility Mode]",
                                  "\n", "\r\n",      "x",       "\xE2\x80\xA9"};
  std::uint32_t state = 7;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (int i = 0; i < 4000; ++i) {
    std::string text;
    const std::size_t length = next() % 9;
    for (std::size_t k = 0; k < length; ++k) text += alphabet[next() % std::size(alphabet)];
    std::string expected = text;
    for (const Regex& pattern : patterns) {
      if (auto match = pattern.firstMatch(expected)) expected.resize(match->whole.begin);
    }
    expected = stripTitleCounters(expected);
    while (!expected.empty() && (expected.front() == ' ' || expected.front() == '\t')) expected.erase(0, 1);
    while (!expected.empty() && (expected.back() == ' ' || expected.back() == '\t')) expected.pop_back();
    // An application name that cannot occur keeps step 2 out of the way.
    ASSERT_EQ(cleanWindowTitle(text, "\x01", std::nullopt), expected) << text;
  }
}

TEST(LearnTitleSuffixTest, SharesAndThresholds) {
  EXPECT_EQ(learnTitleSuffix({"a - Docs", "b - Docs", "c - Docs", "d"}, 5, 0.6), std::nullopt);
  EXPECT_EQ(learnTitleSuffix({"a - Docs", "b - Docs", "c - Docs", "d", "e"}, 5, 0.6), " - Docs");
  EXPECT_EQ(learnTitleSuffix({"a - Docs", "b - Docs", "c - Docs", "d", "e", "f", "g"}, 5, 0.6), std::nullopt);
  EXPECT_EQ(learnTitleSuffix({"a - Docs", "b - Docs", "c - Docs", "d - Docs", "e", "f", "g"}, 5, 0.6),
            " - Docs");
  // Duplicates count once.
  EXPECT_EQ(learnTitleSuffix({"a - Docs", "a - Docs", "a - Docs", "b", "c", "d"}, 5, 0.6), std::nullopt);
  EXPECT_EQ(learnTitleSuffix({"a \u00B7 b \u00B7 Wiki", "c \u00B7 Wiki", "d \u00B7 e \u00B7 Wiki",
                              "f \u00B7 Wiki", "g \u00B7 Wiki"},
                             5, 0.6),
            " \u00B7 Wiki");
  EXPECT_EQ(learnTitleSuffix({"a - Alpha", "b - Alpha", "c - Alpha", "d - Omega", "e - Omega", "f - Omega"},
                             5, 0.6),
            " - Omega");
  // The longest shared tail wins over a shorter one shared more widely.
  EXPECT_EQ(
      learnTitleSuffix({"a - X | Team", "b - X | Team", "c - X | Team", "d | Team", "e | Team"}, 5, 0.6),
      " - X | Team");
  EXPECT_EQ(learnTitleSuffix({"a", "b", "c", "d", "e"}, 5, 0.6), std::nullopt);
  EXPECT_EQ(learnTitleSuffix({"a - X", "b - X", "c - X", "d", "e"}, 5, std::nan("")), std::nullopt);
}

TEST(LearnTitleSuffixTest, PerApplicationRowsAndMinimumLength) {
  std::vector<RecordedWindowTitle> rows;
  for (const char* t : {"a - Docs", "b - Docs", "c - Docs", "d", "e"}) rows.push_back({"com.docs", t});
  // The bare separator (3 characters) wins here and is too short to keep.
  for (const char* t : {"a - ", "b - ", "c - ", "d", "e"}) rows.push_back({"com.x", t});
  for (const char* t : {"a | Zed", "b | Zed", "c | Zed", "d", "e"}) rows.push_back({"com.alpha", t});
  rows.push_back({std::nullopt, "f - Docs"});
  rows.push_back({"com.docs", std::nullopt});
  rows.push_back({"com.docs", ""});
  const std::vector<LearnedTitleSuffix> expected = {{"com.alpha", " | Zed"}, {"com.docs", " - Docs"}};
  EXPECT_EQ(learnTitleSuffixes(rows), expected);
}

TEST(LearnTitleSuffixTest, HostileTitlesStayBounded) {
  std::vector<std::string> titles;
  for (int i = 0; i < 60; ++i) {
    std::string title = std::to_string(i);
    for (int k = 0; k < 2000; ++k) title += " - ";
    titles.push_back(title);
  }
  const auto suffix = learnTitleSuffix(titles, 5, 0.6);
  ASSERT_TRUE(suffix);
  EXPECT_LE(suffix->size(), kMaxLearnedSuffixBytes);
}

}  // namespace
}  // namespace orlune
