#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orlune {

// How the stream linker tied a thing to a stream; stored by its raw value in
// stream_membership_evidence.method and stream_membership.evidence. One byte,
// so that the tables of candidates that hold it stay small.
enum class MembershipEvidenceMethod : std::uint8_t { anchor, wordMatch, copyEdge, sieve, coOccurrence };

constexpr std::string_view rawValue(MembershipEvidenceMethod m) {
  switch (m) {
    case MembershipEvidenceMethod::anchor:
      return "anchor";
    case MembershipEvidenceMethod::wordMatch:
      return "word-match";
    case MembershipEvidenceMethod::copyEdge:
      return "copy-edge";
    case MembershipEvidenceMethod::sieve:
      return "sieve";
    case MembershipEvidenceMethod::coOccurrence:
      return "co-occurrence";
  }
  return {};
}

// Exact, case-sensitive match; nullopt for any other text.
constexpr std::optional<MembershipEvidenceMethod> membershipEvidenceMethodFromRaw(std::string_view raw) {
  for (auto m : {MembershipEvidenceMethod::anchor, MembershipEvidenceMethod::wordMatch,
                 MembershipEvidenceMethod::copyEdge, MembershipEvidenceMethod::sieve,
                 MembershipEvidenceMethod::coOccurrence}) {
    if (rawValue(m) == raw) return m;
  }
  return std::nullopt;
}

// The derived methods (wordMatch, copyEdge, coOccurrence) as one SQL list text
// of constant literals, for an IN list: "'word-match', 'copy-edge', 'co-occurrence'".
inline constexpr std::string_view kDerivedMembershipEvidenceMethodsSql =
    "'word-match', 'copy-edge', 'co-occurrence'";

}  // namespace orlune
