#include "base/regex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace orlune {
namespace {

TEST(RegexTest, WordClassIsUnicode) {
  const Regex word = Regex::literal("^\\w+$");
  EXPECT_TRUE(word.fullMatch("caf\u00e9_\u0436\u0443\u043a\u0646\u0639\u0645\u0661"));
  EXPECT_TRUE(word.fullMatch("e\u0301"));  // combining mark
  EXPECT_FALSE(word.fullMatch("a-b"));
  // \S is "not Unicode white space": NBSP ends a run.
  const auto match = Regex::literal("\\S+").firstMatch("x\u00a0yz");
  ASSERT_TRUE(match.has_value());
  EXPECT_EQ(match->whole, (Regex::Span{0, 1}));
}

TEST(RegexTest, OffsetsAreUtf8Bytes) {
  const Regex url = Regex::literal("[a-zA-Z][\\w+.-]*:\\/\\/\\S+");
  const std::string text = "\U0001F600 see https://\u00e9.example/\u6f22 and ftp://x \U0001F600";
  const auto matches = url.allMatches(text);
  ASSERT_EQ(matches.size(), 2u);
  EXPECT_EQ(text.substr(matches[0].whole.begin, matches[0].whole.end - matches[0].whole.begin),
            "https://\u00e9.example/\u6f22");
  EXPECT_EQ(text.substr(matches[1].whole.begin, matches[1].whole.end - matches[1].whole.begin), "ftp://x");
  EXPECT_EQ(matches[0].whole.begin, 9u);  // emoji (4 bytes) + " see "

  const auto groups = Regex::literal("(\U0001F600)(x)?(\u00e9+)").firstMatch("ab\U0001F600\u00e9\u00e9!");
  ASSERT_TRUE(groups.has_value());
  EXPECT_EQ(groups->whole, (Regex::Span{2, 10}));
  ASSERT_EQ(groups->groups.size(), 3u);
  EXPECT_EQ(groups->groups[0], (Regex::Span{2, 6}));
  EXPECT_FALSE(groups->groups[1].has_value());
  EXPECT_EQ(groups->groups[2], (Regex::Span{6, 10}));
}

TEST(RegexTest, ReplaceAllWithGroups) {
  const Regex pair = Regex::literal("(\\w+)=(\\w+)");
  EXPECT_EQ(pair.replaceAll("a=1, \u00fc=\u00e9", "$2:$1"), "1:a, \u00e9:\u00fc");
  EXPECT_EQ(pair.replaceAll("a=1", "\\$1 costs $$ $0 $7"), "$1 costs $$ a=1 $7");
  EXPECT_EQ(pair.replaceAll("nothing here", "$1"), "nothing here");
  // Replacement text is data: its own "$" sequences are not re-read.
  EXPECT_EQ(Regex::literal("x").replaceAll("xx", "$0$0"), "xxxx");
  // Empty matches between characters.
  EXPECT_EQ(Regex::literal("(?=b)").replaceAll("abab", "-"), "a-ba-b");
}

TEST(RegexTest, CompileOptionsAndErrors) {
  EXPECT_FALSE(Regex::compile("(unclosed").has_value());
  EXPECT_THROW(Regex::literal("[z-a]"), std::invalid_argument);
  EXPECT_TRUE(Regex::literal("hello", {.caseInsensitive = true}).contains("Say HELLO"));
  EXPECT_FALSE(Regex::literal("hello").contains("Say HELLO"));
  EXPECT_TRUE(Regex::literal("^b$", {.multiline = true}).contains("a\nb\nc"));
  EXPECT_FALSE(Regex::literal("^b$").contains("a\nb\nc"));
  EXPECT_TRUE(Regex::literal("a.b", {.dotAll = true}).contains("a\nb"));
  EXPECT_FALSE(Regex::literal("a.b").contains("a\nb"));
  // Invalid input bytes read as U+FFFD but keep their byte positions.
  const auto match = Regex::literal("b").firstMatch(
      "a\xff"
      "b");
  ASSERT_TRUE(match.has_value());
  EXPECT_EQ(match->whole, (Regex::Span{2, 3}));
}

TEST(RegexTest, CatastrophicBacktrackingIsCutShort) {
  const Regex evil = Regex::literal("^(a+)+$");
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(evil.contains(std::string(40, 'a') + "!"));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

TEST(RegexTest, SharedAcrossThreads) {
  const Regex digits = Regex::literal("\\d+");
  std::vector<std::thread> threads;
  std::atomic<int> found{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) found += static_cast<int>(digits.allMatches("a1 b22 c333").size());
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(found.load(), 4 * 200 * 3);
}

}  // namespace
}  // namespace orlune
