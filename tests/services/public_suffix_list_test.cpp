#include "services/public_suffix_list.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "testing/temp_dir.h"

namespace orlune {
namespace {

TEST(PublicSuffixListTest, ExactRules) {
  PublicSuffixRules rules;
  rules.exact = {"c", "b.c"};
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"w.a.b.c", "a.b.c"}, {"a.b.c", "a.b.c"},  {"b.c", std::nullopt}, {"c", std::nullopt},
      {"W.A.B.C", "a.b.c"}, {"a.b.c.", "a.b.c"}, {"x.y.z", "y.z"},      {"single", std::nullopt},
      {"", std::nullopt},   {"a..b.c", "a.b.c"},
  };
  for (const auto& [host, expected] : cases) EXPECT_EQ(registrableDomain(host, rules), expected) << host;
  EXPECT_EQ(publicSuffix("w.a.b.c", rules), "b.c");
  EXPECT_EQ(publicSuffix("x.y.z", rules), "z");
}

TEST(PublicSuffixListTest, WildcardAndExceptionRules) {
  auto rules = parsePublicSuffixRules("*.d\n!w.d\n");
  EXPECT_EQ(publicSuffix("w.d", rules), "d");
  EXPECT_EQ(registrableDomain("w.d", rules), "w.d");
  EXPECT_EQ(registrableDomain("v.w.d", rules), "w.d");
  EXPECT_EQ(publicSuffix("x.y.d", rules), "y.d");
  EXPECT_EQ(registrableDomain("x.y.d", rules), "x.y.d");
  EXPECT_EQ(registrableDomain("y.d", rules), std::nullopt);
}

TEST(PublicSuffixListTest, HostsLongerThanDnsAllowsHaveNoAnswer) {
  PublicSuffixRules rules;
  rules.exact = {"com"};
  // 253 bytes: the longest name DNS allows, with or without a trailing full stop.
  std::string longest;
  while (longest.size() < 248) longest += "a.";
  longest += "b.com";
  ASSERT_EQ(longest.size(), 253u);
  EXPECT_EQ(registrableDomain(longest, rules), "b.com");
  EXPECT_EQ(registrableDomain(longest + ".", rules), "b.com");
  EXPECT_EQ(publicSuffix(longest, rules), "com");
  EXPECT_EQ(registrableDomain("a" + longest, rules), std::nullopt);
  EXPECT_EQ(publicSuffix("a" + longest, rules), std::nullopt);

  // A 64 KiB host of one-letter labels is refused before any label is looked up.
  std::string huge;
  while (huge.size() < (64u << 10)) huge += "a.";
  huge += "com";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(registrableDomain(huge, rules), std::nullopt);
  EXPECT_EQ(publicSuffix(huge, rules), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));  // a backstop only
}

TEST(PublicSuffixListTest, Parsing) {
  auto rules = parsePublicSuffixRules("// comment\n\n  com  \n\tCO.UK\n*\n*.ck\n!www.ck\nnet\r\n");
  EXPECT_EQ(rules.exact, (std::unordered_set<std::string>{"com", "co.uk", "*", "net\r"}));
  EXPECT_EQ(rules.wildcards, (std::unordered_set<std::string>{"ck"}));
  EXPECT_EQ(rules.exceptions, (std::unordered_set<std::string>{"www.ck"}));
}

TEST(PublicSuffixListTest, DebianListAnswers) {
  PublicSuffixList list;  // the file the publicsuffix package installs
  ASSERT_TRUE(list.rules()) << "publicsuffix is not installed";
  EXPECT_GT(list.rules()->exact.size(), 5000u);
  EXPECT_EQ(list.registrableDomain("www.bbc.co.uk"), "bbc.co.uk");
  EXPECT_EQ(list.registrableDomain("example.com"), "example.com");
  EXPECT_EQ(list.registrableDomain("co.uk"), std::nullopt);
  EXPECT_EQ(list.registrableDomain("user.github.io"), "user.github.io");
  EXPECT_EQ(list.registrableDomain("www.ck"), "www.ck");
  EXPECT_EQ(list.registrableDomain("a.b.ck"), "a.b.ck");
  // "公司.cn" is a rule; hosts arrive in punycode.
  EXPECT_EQ(list.registrableDomain("www.shop.xn--55qx5d.cn"), "shop.xn--55qx5d.cn");
}

TEST(PublicSuffixListTest, MissingOrUnreadableFileGivesNoAnswers) {
  testing::TempDir dir;
  auto function = defaultRegistrableDomain(dir / "absent.dat");
  EXPECT_EQ(function("www.example.com"), std::nullopt);
  {
    std::ofstream(dir / "absent.dat") << "com\n";  // appears later: not loaded again
  }
  EXPECT_EQ(function("www.example.com"), std::nullopt);

  { std::ofstream(dir / "bad.dat", std::ios::binary) << "com\n\xFF\xFE\n"; }
  EXPECT_EQ(loadPublicSuffixRules(dir / "bad.dat"), std::nullopt);
  auto fromFile = defaultRegistrableDomain(dir / "absent.dat");
  EXPECT_EQ(fromFile("www.example.com"), "example.com");
}

}  // namespace
}  // namespace orlune
