#include "database/evidence/membership_evidence_validator.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

std::optional<MembershipEvidenceError> check(std::string_view text) {
  try {
    validateMembershipEvidence(text);
    return std::nullopt;
  } catch (const MembershipEvidenceFailure& e) {
    return e.error();
  }
}

TEST(MembershipEvidenceValidatorTest, RefusesIdentifyingText) {
  using E = MembershipEvidenceError;
  const std::pair<const char*, std::optional<E>> cases[] = {
      {"", std::nullopt},
      {" ,;()\n\t", std::nullopt},
      {"shared anchor ENG-142", std::nullopt},
      {"xhttps://yz", E::linkInEvidence},
      {"/usr/bin https://a", E::linkInEvidence},
      {"fixed (abc1234)", E::commitHashInEvidence},
      {"fixed ABC1234", E::commitHashInEvidence},
      {"abc123", std::nullopt},    // six characters
      {"abcdefab", std::nullopt},  // no digit
      {"1234567", std::nullopt},   // no letter
      // The hash test takes the token and its part after the first ":".
      {"rev:abc1234", E::commitHashInEvidence},
      {"token:ABC1234 anchors:a,b", E::commitHashInEvidence},
      {"a:b:abc1234", std::nullopt},  // only the first ":" splits
      {"rev:abc123", std::nullopt},
      {"edge:1234567 ts:1710000000000", std::nullopt},
      {"runs:12 days:3", std::nullopt},
      {"see /etc/hosts", E::pathInEvidence},
      {"file:/tmp/x", E::pathInEvidence},
      {"work:notes", std::nullopt},
      {"example.com", E::domainInEvidence},
      {"copied from notes.md", E::domainInEvidence},
      {"ref:github.io", E::domainInEvidence},
      {"bücher.de", E::domainInEvidence},
      {"version 1.2.3", std::nullopt},
      {"v2.10", std::nullopt},
      {"etc.", std::nullopt},
      {".hidden", std::nullopt},
      {"word", std::nullopt},
      {"done.x", std::nullopt},   // one-letter last part
      {"a..bc", std::nullopt},    // empty middle part
      {"wow.hi!", std::nullopt},  // "!" stays in the token
      {"\"quoted.text\"", std::nullopt},
      {"a=b", E::queryStringInEvidence},
      {"/search?q", E::queryStringInEvidence},
      {"what?", E::queryStringInEvidence},
      // The first failing token wins; within a token, the query check first.
      {"example.com abc1234", E::domainInEvidence},
      {"abc1234 example.com", E::commitHashInEvidence},
      {"x.com?y", E::queryStringInEvidence},
      // Invalid UTF-8 is safe.
      {"\xff\xfe.\xc3", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(check(text), expected) << text;
}

TEST(MembershipEvidenceValidatorTest, SeparatorsIncludeUnicodeSpaces) {
  // A no-break space separates tokens like any white space.
  EXPECT_EQ(check("note\u00a0example.org"), MembershipEvidenceError::domainInEvidence);
  EXPECT_EQ(check("note\u00a0abc"), std::nullopt);
}

}  // namespace
}  // namespace orlune
