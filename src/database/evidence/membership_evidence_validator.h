#pragma once

#include <exception>
#include <string_view>

namespace orlune {

// Why a membership evidence text was refused.
enum class MembershipEvidenceError {
  linkInEvidence,
  pathInEvidence,
  domainInEvidence,
  queryStringInEvidence,
  commitHashInEvidence,
  halfOpenInterval,  // raised by the stream linker itself, never by the validator
};

class MembershipEvidenceFailure : public std::exception {
 public:
  explicit MembershipEvidenceFailure(MembershipEvidenceError error) : error_(error) {}
  MembershipEvidenceError error() const noexcept { return error_; }
  const char* what() const noexcept override { return "membership evidence refused"; }

 private:
  MembershipEvidenceError error_;
};

// Refuses evidence text that carries a link, a file path, a domain name, a
// query string or a commit hash, by throwing MembershipEvidenceFailure with
// the first failing check: "://" anywhere; then token by token (tokens split
// at white space, line breaks, ",", ";", "(" and ")"): "?" or "=", then for
// the token and its part after the first ":" a leading "/" or a domain shape,
// then the same two texts as a commit hash ("rev:abc1234" is refused). Pure;
// any Unicode input is safe.
void validateMembershipEvidence(std::string_view evidence);

}  // namespace orlune
