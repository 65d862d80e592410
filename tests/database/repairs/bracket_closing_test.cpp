#include "database/repairs/bracket_closing.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

namespace orlune {
namespace {

TEST(CloseUnbalancedBrackets, AppendsMissingClosersInnermostFirst) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"f(a[b", "f(a[b])"},            // round then square: square closes first
      {"f(a]b", "f(a]b)"},             // an unmatched closer stays and is ignored
      {"a)b", "a)b"},                  // closer with nothing open: left alone
      {"(a) [b] {c}", "(a) [b] {c}"},  // balanced
      {"", ""},
      {"{", "{}"},
      {"([{", "([{}])"},
      {"(]", "(])"},
      {"[(])", "[(])]"},  // "]" does not match "(", ")" closes it, "[" stays open
      {"Notes (draft – 📝", "Notes (draft – 📝)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(closeUnbalancedBrackets(std::string_view(c.text)), c.expected) << c.text;
  }
  EXPECT_EQ(closeUnbalancedBrackets(std::optional<std::string>()), std::nullopt);
  EXPECT_EQ(closeUnbalancedBrackets(std::optional<std::string>("(x")), std::optional<std::string>("(x)"));
}

TEST(CloseUnbalancedBrackets, ABracketCarryingACombiningMarkIsNoBracket) {
  // "(" followed by U+0301 is one user-perceived character.
  EXPECT_EQ(closeUnbalancedBrackets(std::string_view("a(\xCC\x81 b")), "a(\xCC\x81 b");
  // Invalid UTF-8 is scanned byte by byte and kept as it is.
  EXPECT_EQ(closeUnbalancedBrackets(std::string_view("\xFF(x")), "\xFF(x)");
}

TEST(CloseUnbalancedBrackets, KeepsTheTextAsPrefixAndIsIdempotent) {
  std::mt19937 random(1234);
  const std::string alphabet = "([{}]) ab";
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) text.push_back(alphabet[random() % alphabet.size()]);
    const std::string closed = closeUnbalancedBrackets(std::string_view(text));
    ASSERT_EQ(closed.substr(0, text.size()), text);
    ASSERT_EQ(closeUnbalancedBrackets(std::string_view(closed)), closed) << text;
  }
}

TEST(LikeBracketPredicate, FormsTheConditionForPlainColumnNamesOnly) {
  EXPECT_EQ(likeBracketPredicate("window_title"),
            "(window_title LIKE '%(%' OR window_title LIKE '%[%' OR window_title LIKE '%{%')");
  for (const char* bad : {"", "title; DROP TABLE blocks", "a b", "x'", "t.c"}) {
    EXPECT_THROW(likeBracketPredicate(bad), std::invalid_argument) << bad;
  }
}

}  // namespace
}  // namespace orlune
