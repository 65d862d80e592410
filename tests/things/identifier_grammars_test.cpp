#include "things/identifier_grammars.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace orlune {
namespace {

using Kind = ExtractedIdentifier::Kind;
using IdentifierGrammars::extract;
using List = std::vector<ExtractedIdentifier>;

ExtractedIdentifier ticket(std::string v) { return {Kind::ticketKey, std::move(v)}; }
ExtractedIdentifier repo(std::string v) { return {Kind::repoReference, std::move(v)}; }
ExtractedIdentifier hash(std::string v) { return {Kind::commitHash, std::move(v)}; }
ExtractedIdentifier link(std::string v) { return {Kind::link, std::move(v)}; }
ExtractedIdentifier path(std::string v) { return {Kind::filePath, std::move(v)}; }

TEST(IdentifierGrammars, ExtractsEachKindInOrder) {
  const std::vector<std::pair<std::string, List>> cases = {
      {"", {}},
      {"Quarterly planning notes", {}},
      {"ENG-142 Fix login", {ticket("ENG-142")}},
      {"eng-142 fix login", {}},
      {"ABCDEFGHIJ-1 ten letters", {ticket("ABCDEFGHIJ-1")}},
      {"ABCDEFGHIJK-1 eleven letters", {}},
      {"A1-1234567 seven digits", {}},
      {"ENG-12 and ENG-12 again, then ENG-13", {ticket("ENG-12"), ticket("ENG-13")}},
      {"Review acme/web-app #12", {repo("acme/web-app")}},
      {"x/acme/web-app", {path("/acme/web-app")}},  // the reference is part of a longer path
      {"fooacme/web", {repo("fooacme/web")}},       // glued words are one reference
      {"\xC3\xA9"
       "acme/web",
       {}},  // glued to a letter
      {"acme/web\xC3\xA9", {}},
      {"acme/web/", {}},
      {"acme/web\xCC\x81 x", {}},  // the accent joins the last letter
      {"acme/web-\xCC\x81 x", {repo("acme/web-")}},
      {"open /usr/local/bin now", {path("/usr/local/bin")}},
      {"/single", {}},
      {"commit 3f2a9c1 landed", {hash("3f2a9c1")}},
      {"commit 3F2A9C1 landed", {}},
      {"deadbeef is a word", {}},   // no digit
      {"1234567 is a number", {}},  // no letter
      {"0123456789abcdef0123456789abcdef01234567 forty", {hash("0123456789abcdef0123456789abcdef01234567")}},
      {"0123456789abcdef0123456789abcdef012345678 forty-one", {}},
      {"ENG-7 in acme/app at /srv/app/main.go, 9c1f2e3",
       {ticket("ENG-7"), path("/srv/app/main.go"), repo("acme/app"), hash("9c1f2e3")}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(extract(text), expected) << text;
}

TEST(IdentifierGrammars, LinksComeFirstAndHideTheirInsides) {
  EXPECT_EQ(extract("see https://example.com/srv/app/main.go for ENG-1"),
            (List{link("https://example.com/srv/app/main.go"), ticket("ENG-1")}));
  EXPECT_EQ(extract("PR https://github.com/acme/web/pull/12 and 3f2a9c1"),
            (List{link("https://github.com/acme/web/pull/12"), hash("3f2a9c1")}));
  // Credentials never leave the extractor.
  EXPECT_EQ(extract("HTTPS://ann:secret@Example.com/a"), (List{link("HTTPS://Example.com/a")}));
  // Scheme-less links count once a scheme appears somewhere in the text.
  const List both = extract("https://a.example.com/x and www.example.org/y");
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[1], link("http://www.example.org/y"));
  // Without "http(s)://" no link detection runs at all.
  EXPECT_EQ(extract("www.example.org/srv/app"), (List{path("/srv/app")}));
  // Other schemes are ignored and their text stays.
  EXPECT_EQ(extract("ftp://host/srv/pub and https://x.com"),
            (List{link("https://x.com"), path("/host/srv/pub")}));
}

TEST(IdentifierGrammars, StopsAtEightIdentifiers) {
  std::string nine;
  for (int i = 1; i <= 9; ++i) nine += "https://example.com/p" + std::to_string(i) + " ";
  nine += "ENG-1 /a/b";
  const List found = extract(nine);
  ASSERT_EQ(found.size(), 8u);
  for (const ExtractedIdentifier& identifier : found) EXPECT_EQ(identifier.kind, Kind::link);
  EXPECT_EQ(found.back().value, "https://example.com/p8");
}

TEST(IdentifierGrammars, DropsOverlongIdentifiers) {
  const std::string longPath = "/" + std::string(120, 'a') + "/" + std::string(90, 'b');
  EXPECT_EQ(extract("at " + longPath), List{});
  const std::string longLink = "https://example.com/" + std::string(190, 'x');
  EXPECT_EQ(extract(longLink), List{});  // dropped, and its path is not reported either way
}

TEST(IdentifierGrammars, TicketKeyWholeText) {
  EXPECT_EQ(IdentifierGrammars::ticketKey("ENG-42"), "ENG-42");
  EXPECT_EQ(IdentifierGrammars::ticketKey("eng-42"), std::nullopt);
  EXPECT_EQ(IdentifierGrammars::ticketKey("ENG-42 "), std::nullopt);
  EXPECT_EQ(IdentifierGrammars::ticketKey("ABCDEFGHIJ-123456"), "ABCDEFGHIJ-123456");
  EXPECT_EQ(IdentifierGrammars::ticketKey(""), std::nullopt);
}

TEST(IdentifierGrammars, CommitHashTest) {
  EXPECT_TRUE(IdentifierGrammars::isCommitHash("3f2a9c1"));
  EXPECT_TRUE(IdentifierGrammars::isCommitHash("3F2A9C1"));
  EXPECT_TRUE(IdentifierGrammars::isCommitHash(std::string(60, 'a') + "1"));
  EXPECT_FALSE(IdentifierGrammars::isCommitHash("3f2a9c"));
  EXPECT_FALSE(IdentifierGrammars::isCommitHash("deadbeef"));
  EXPECT_FALSE(IdentifierGrammars::isCommitHash("12345678"));
  EXPECT_FALSE(IdentifierGrammars::isCommitHash("3f2a9c1g"));
}

TEST(IdentifierGrammars, IdentifiersHashByKindAndValue) {
  std::unordered_set<ExtractedIdentifier> set = {ticket("ENG-1"), ticket("ENG-1"), path("ENG-1")};
  EXPECT_EQ(set.size(), 2u);
}

}  // namespace
}  // namespace orlune
