#include <gtest/gtest.h>

#include <random>

#include "base/unicode_text.h"
#include "things/anchors.h"
#include "things/fake_focused_text_reading.h"
#include "things/focused_text_sieve.h"
#include "things/identifier_grammars.h"
#include "things/identifier_scanners.h"
#include "things/link_detector.h"
#include "things/personal_phrases.h"
#include "things/project_roots.h"
#include "things/slug.h"
#include "things/stored_anchors.h"
#include "things/text_characters.h"
#include "things/title_anchors.h"

namespace orlune {
namespace {

// Text built from pieces that steer the code into its interesting paths,
// mixed with arbitrary bytes (invalid UTF-8 included).
std::string randomText(std::mt19937& random) {
  static const std::vector<std::string> pieces = {"https://",
                                                  "http://",
                                                  "HTTP://",
                                                  "www.",
                                                  ".com",
                                                  ".us/j/",
                                                  "://",
                                                  "/",
                                                  "//",
                                                  "-",
                                                  "--",
                                                  ".",
                                                  "..",
                                                  "ENG-",
                                                  "A1-",
                                                  "42",
                                                  "3f2a9c1",
                                                  "deadbeef0",
                                                  "acme/",
                                                  "web",
                                                  " ",
                                                  "\t",
                                                  "\n",
                                                  "(",
                                                  ")",
                                                  "[",
                                                  "]",
                                                  "?",
                                                  "#",
                                                  "=",
                                                  "&",
                                                  "@",
                                                  ":",
                                                  "%",
                                                  "%2F",
                                                  "~",
                                                  "_",
                                                  "'",
                                                  "\"",
                                                  "<",
                                                  ">",
                                                  "repo-",
                                                  "tracker-4-",
                                                  "slack-",
                                                  "ABCDEFGHIJ",
                                                  "1234567",
                                                  "0123456789abcdef0123456789abcdef01234567",
                                                  "\xC2\xAD",
                                                  "\xE2\x80\x8B",
                                                  "\xE1\x84\x80",
                                                  "\xF0\x9F\x87\xA9",
                                                  "\r\n",
                                                  "e\xCC\x81",
                                                  "\xC3\xA9",
                                                  "\xE2\x80\x94",
                                                  "\xF0\x9F\x98\x80",
                                                  "\xE2\x80\x8D",
                                                  "\xCC\x81",
                                                  "\xC2\xA0",
                                                  "\xE3\x80\x82",
                                                  "\xFF",
                                                  "\xC3",
                                                  "\xED\xA0\x80",
                                                  "\xF4\x90\x80\x80",
                                                  "Users",
                                                  "home",
                                                  "code",
                                                  ".codex",
                                                  "worktrees",
                                                  ".claude",
                                                  "node_modules",
                                                  "~",
                                                  "job",
                                                  "board",
                                                  "W-2",
                                                  "tax"};
  std::uniform_int_distribution<int> count(0, 30);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> coin(0, 3);
  std::string text;
  const int n = count(random);
  for (int i = 0; i < n; ++i) {
    if (coin(random) == 0) {
      text.push_back(static_cast<char>(byte(random)));
    } else {
      text += pieces[pick(random)];
    }
  }
  return text;
}

std::vector<IdentifierSpan> regexSpans(const std::optional<Regex>& grammar, std::string_view text) {
  std::vector<IdentifierSpan> spans;
  if (!grammar) return spans;
  for (const Regex::Match& match : grammar->allMatches(text))
    spans.push_back({match.whole.begin, match.whole.end});
  return spans;
}

// The scanners must find exactly what the grammars' regular expressions find.
void expectScannersMatchTheGrammars(const std::string& text) {
  const IdentifierGrammars::Compiled& grammars = IdentifierGrammars::compiled();
  ASSERT_TRUE(grammars.ticketKey && grammars.repoReference && grammars.commitHash && grammars.absolutePath);
  EXPECT_EQ(scanTicketKeys(text), regexSpans(grammars.ticketKey, text));
  EXPECT_EQ(scanRepoReferences(text), regexSpans(grammars.repoReference, text));
  EXPECT_EQ(scanCommitHashes(text), regexSpans(grammars.commitHash, text));
  EXPECT_EQ(scanAbsolutePaths(text), regexSpans(grammars.absolutePath, text));
  EXPECT_EQ(isWholeTicketKey(text), grammars.ticketKey->fullMatch(text));
}

TEST(IdentifierScanners, AgreeWithTheGrammarsOnEdgeCases) {
  const std::vector<std::string> texts = {
      "ENG-1",
      "xENG-1",
      "_ENG-1",
      "\xC3\xA9"
      "ENG-1",
      "e\xCC\x81"
      "ENG-1",
      "\xCC\x81"
      "ENG-1",
      "ENG-1\xCC\x81",
      "ENG-1\xC2\xAD",
      "\xC2\xAD"
      "ENG-1",
      "a\xC2\xAD"
      "ENG-1",
      "ENG-1234567",
      "ENGINEERING-1",
      "E-1",
      "E1-1",
      "ENG--1",
      "ENG-1_",
      "ENG-1.",
      "3f2a9c1",
      "3f2a9c1\xCC\x81",
      "x3f2a9c1",
      "3f2a9c1_",
      "\xE2\x80\x8B"
      "3f2a9c1",
      std::string(41, 'a') + "1",
      std::string(39, 'a') + "1",
      "a/b",
      std::string(50, 'a') + "/b",
      "a/" + std::string(150, 'b'),
      "a/b/c/d",
      "/a/b",
      "//a//b",
      "/a/",
      "/a/b/",
      ".../...",
      "a/",
      "/b",
      "foo\xD9\xA0"
      "/bar",
      "ENG-1\xD9\xA0",
      "\xE2\x80\x8C"
      "ENG-1",
      "ENG-1\xE2\x80\x8D",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    expectScannersMatchTheGrammars(text);
  }
}

TEST(ThingsFuzz, ArbitraryBytesNeverBreakTheInvariants) {
  std::mt19937 random(20261216);
  testing::FakeFocusedTextReading reader;
  for (int iteration = 0; iteration < 2000; ++iteration) {
    const std::string text = randomText(random);
    SCOPED_TRACE(::testing::PrintToString(text));

    const std::string valid = sanitizeUtf8(text);
    expectScannersMatchTheGrammars(valid);
    EXPECT_EQ(characterEnds(valid).size(), graphemeCount(valid));

    const std::vector<ExtractedIdentifier> identifiers = IdentifierGrammars::extract(text);
    ASSERT_LE(identifiers.size(), IdentifierGrammars::kMaxIdentifiers);
    ASSERT_EQ(identifiers, IdentifierGrammars::extract(text));
    for (std::size_t i = 0; i < identifiers.size(); ++i) {
      const ExtractedIdentifier& identifier = identifiers[i];
      EXPECT_FALSE(identifier.value.empty());
      EXPECT_TRUE(isValidUtf8(identifier.value));
      for (std::size_t j = i + 1; j < identifiers.size(); ++j) EXPECT_NE(identifier, identifiers[j]);
      switch (identifier.kind) {
        case ExtractedIdentifier::Kind::ticketKey:
          EXPECT_EQ(IdentifierGrammars::ticketKey(identifier.value), identifier.value);
          break;
        case ExtractedIdentifier::Kind::commitHash:
          EXPECT_TRUE(IdentifierGrammars::isCommitHash(identifier.value));
          EXPECT_LE(identifier.value.size(), 40u);
          break;
        case ExtractedIdentifier::Kind::link:
          EXPECT_LE(identifier.value.size(), 200u);
          break;
        case ExtractedIdentifier::Kind::filePath:
          EXPECT_EQ(identifier.value.front(), '/');
          break;
        case ExtractedIdentifier::Kind::repoReference:
          EXPECT_NE(identifier.value.find('/'), std::string::npos);
          break;
      }
    }

    std::size_t previousEnd = 0;
    for (const DetectedLink& link : detectLinks(text)) {
      EXPECT_LE(previousEnd, link.begin);
      EXPECT_LT(link.begin, link.end);
      EXPECT_LE(link.end, text.size());
      EXPECT_FALSE(link.url.empty());
      previousEnd = link.end;
    }

    const std::string textSlug = slug(text);
    EXPECT_TRUE(isValidUtf8(textSlug));
    EXPECT_EQ(textSlug.find("--"), std::string::npos);
    if (!textSlug.empty()) {
      EXPECT_NE(textSlug.front(), '-');
      EXPECT_NE(textSlug.back(), '-');
    }

    const std::string other = randomText(random);
    const AnchorKind kind = static_cast<AnchorKind>(iteration % 3);
    if (const std::optional<std::string> anchor = makeAnchor(kind, text, other)) {
      EXPECT_EQ(anchorValue(*anchor, kind), slug(other));
      EXPECT_TRUE(isSignificantAnchor(*anchor));
      EXPECT_EQ(anchorTokens(*anchor), std::vector<std::string>{*anchor});
    }
    (void)anchorValue(text, AnchorKind::repo);
    for (const std::string& token : anchorTokens(text)) EXPECT_FALSE(token.empty());
    (void)isSignificantAnchor(text);
    (void)trackerProjectAnchor(text, other);

    (void)EntityResolver::projectRoot(text, other);
    (void)EntityResolver::projectRoot(std::nullopt, text);
    (void)EntityResolver::projectName(text);
    (void)containsPersonalPhrase(text);
    (void)pathLooksPersonal(text);
    const std::vector<std::string> anchors = EntityResolver::titleAnchors(other, text);
    if (const std::optional<std::string> stored = encodeStoredAnchors(anchors)) {
      EXPECT_EQ(stored->front(), '[');
      EXPECT_TRUE(isValidUtf8(*stored));
    } else {
      EXPECT_TRUE(anchors.empty());
    }

    reader.text = text;
    const SieveRead read = readSieveText(reader, 7, "com.googlecode.iterm2", {"web", "code", "acme"});
    for (const std::string& anchor : sieveAnchors(1, read)) EXPECT_FALSE(anchor.empty());
  }
}

}  // namespace
}  // namespace orlune
