#include <gtest/gtest.h>

#include "things/anchors.h"
#include "things/slug.h"

namespace orlune {
namespace {

TEST(Slug, LowerCasesAndJoinsLetterAndNumberRuns) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Acme App_beta", "acme-app-beta"},
      {"  --Hello, World!! 42 ", "hello-world-42"},
      {"", ""},
      {"---", ""},
      {"Caf\xC3\xA9 Menu", "caf\xC3\xA9-menu"},    // NFC é is a letter
      {"Cafe\xCC\x81 Menu", "cafe\xCC\x81-menu"},  // e + combining accent stays one letter
      {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE4\xB8\x96\xE7\x95\x8C",
       "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82-\xE4\xB8\x96\xE7\x95\x8C"},
      {"x\xC2\xB2y", "x\xC2\xB2y"},  // superscript two is a number
      {"a\xF0\x9F\x98\x80"
       "b",
       "a-b"},  // emoji separates
      {"Stra\xC3\x9F"
       "e",
       "stra\xC3\x9F"
       "e"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(slug(text), expected) << text;
}

TEST(Slug, InvalidUtf8IsReplacedNotTrusted) {
  EXPECT_EQ(slug("ab\xFF"
                 "cd"),
            "ab-cd");
}

TEST(SplitOnNonAlphanumerics, HonoursMaximumSplitsAndEmptyPieces) {
  using V = std::vector<std::string>;
  EXPECT_EQ(splitOnNonAlphanumerics("a--b c"), (V{"a", "b", "c"}));
  EXPECT_EQ(splitOnNonAlphanumerics("a--b c", 1), (V{"a", "-b c"}));
  EXPECT_EQ(splitOnNonAlphanumerics("--a--b", 1), (V{"a", "-b"}));  // empty pieces do not count
  EXPECT_EQ(splitOnNonAlphanumerics("a--b", SIZE_MAX, false), (V{"a", "", "b"}));
  EXPECT_EQ(splitOnNonAlphanumerics("-a-", SIZE_MAX, false), (V{"", "a", ""}));
  EXPECT_EQ(splitOnNonAlphanumerics("a b", 0), (V{"a b"}));
  EXPECT_EQ(splitOnNonAlphanumerics(""), V{});
  EXPECT_EQ(splitOnNonAlphanumerics("", SIZE_MAX, false), V{""});
  EXPECT_EQ(splitOnNonAlphanumerics("Keep Case"), (V{"Keep", "Case"}));
}

TEST(TypedAnchors, MakeAndReadBack) {
  EXPECT_EQ(makeAnchor(AnchorKind::repo, "Acme Corp", "Web-App"), "repo-9-acme-corp-web-app");
  EXPECT_EQ(anchorValue("repo-9-acme-corp-web-app", AnchorKind::repo), "web-app");
  EXPECT_EQ(anchorValue("repo-9-acme-corp-web-app", AnchorKind::tracker), std::nullopt);
  // The written length, not the dash, delimits the scope.
  const auto anchor = makeAnchor(AnchorKind::tracker, "my-linear-team", "ENG");
  ASSERT_TRUE(anchor);
  EXPECT_EQ(*anchor, "tracker-14-my-linear-team-eng");
  EXPECT_EQ(anchorValue(*anchor, AnchorKind::tracker), "eng");
  // Length counts characters, not bytes.
  const auto accented = makeAnchor(AnchorKind::slack, "\xC3\xA9quipe", "general");
  EXPECT_EQ(accented, "slack-6-\xC3\xA9quipe-general");
  EXPECT_EQ(anchorValue(*accented, AnchorKind::slack), "general");
}

TEST(TypedAnchors, RefusesEmptySlugsAndHexValues) {
  EXPECT_EQ(makeAnchor(AnchorKind::repo, "!!!", "app"), std::nullopt);
  EXPECT_EQ(makeAnchor(AnchorKind::repo, "acme", "..."), std::nullopt);
  EXPECT_EQ(makeAnchor(AnchorKind::repo, "acme", "build-a1b2c3"), std::nullopt);
  EXPECT_EQ(makeSlackAnchor("acme", "build-a1b2c3"), "slack-4-acme-build-a1b2c3");
  EXPECT_EQ(makeAnchor(AnchorKind::repo, "acme", "build-abcdef"), "repo-4-acme-build-abcdef");  // no digit
}

TEST(TypedAnchors, MalformedLengthsAreNotTyped) {
  const std::vector<std::string> malformed = {
      "repo-20-acme-app",  // length past the end
      "repo-3-acme-app",   // does not land on a dash
      "repo-0--app",       // length below one
      "repo-x-acme-app",   // no number
      "repo-4-acme-",      // empty value
      "repo-4-acme",       // nothing after the scope
      "repo",
      "repo-",
      "repos-4-acme-app",
      "repo-99999999999999999999999-a-b",
  };
  for (const std::string& anchor : malformed) {
    EXPECT_EQ(anchorValue(anchor, AnchorKind::repo), std::nullopt) << anchor;
  }
  EXPECT_EQ(anchorTokens("repo-20-acme-app"), (std::vector<std::string>{"repo", "20", "acme", "app"}));
  EXPECT_EQ(anchorTokens("repo-4-acme-app"), (std::vector<std::string>{"repo-4-acme-app"}));
  EXPECT_EQ(anchorTokens("--a--b-"), (std::vector<std::string>{"a", "b"}));
}

TEST(AnchorSignificance, FollowsTheRules) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"docs", false},
      {"team-docs", true},
      {"release-12345", false},
      {"release-123", true},
      {"", false},
      {"The", true},  // stop words are case-sensitive
      {"the", false},
      {"build-abcde1", false},
      {"abcde", true},
      {"repo-4-acme-a1b2c3", true},  // typed anchors are always significant
      {"---", true},                 // no tokens
      {"ABCDE1", true},              // upper case is not a hex token
  };
  for (const auto& [anchor, significant] : cases)
    EXPECT_EQ(isSignificantAnchor(anchor), significant) << anchor;
  EXPECT_TRUE(isHexToken("12345"));
  EXPECT_FALSE(isHexToken("1234"));
  EXPECT_FALSE(isHexToken("abcdef"));
  EXPECT_FALSE(isHexToken("1234g"));
}

TEST(TrackerProjectAnchor, UsesTheKeyPrefix) {
  EXPECT_EQ(trackerProjectAnchor("ENG-142", "acme.atlassian.net"), "tracker-18-acme-atlassian-net-eng");
  EXPECT_EQ(trackerProjectAnchor("---", "acme"), std::nullopt);
  EXPECT_EQ(trackerProjectAnchor("DOCS-1", "acme"),
            "tracker-4-acme-docs");  // "DOCS" is not the stop word "docs"
  EXPECT_EQ(trackerProjectAnchor("ENG-1", "!!"), std::nullopt);
  EXPECT_EQ(ticketProjectSlug("-ENG-142"), "eng");
}

}  // namespace
}  // namespace orlune
