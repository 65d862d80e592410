#include "database/evidence/membership_evidence_validator.h"

#include <string>
#include <vector>

#include "base/unicode_text.h"
#include "things/identifier_grammars.h"

namespace orlune {
namespace {

[[noreturn]] void refuse(MembershipEvidenceError error) { throw MembershipEvidenceFailure(error); }

bool isSeparator(char32_t c) {
  return c == U',' || c == U';' || c == U'(' || c == U')' || isWhitespaceOrNewline(c);
}

std::vector<std::string_view> tokens(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t offset = 0;
  std::size_t tokenStart = 0;
  while (offset < text.size()) {
    const std::size_t at = offset;
    const char32_t c = decodeUtf8(text, offset);
    if (isSeparator(c)) {
      if (at > tokenStart) out.push_back(text.substr(tokenStart, at - tokenStart));
      tokenStart = offset;
    }
  }
  if (text.size() > tokenStart) out.push_back(text.substr(tokenStart));
  return out;
}

// A non-empty run of letters, digits (any script) and "-".
bool isDomainLabel(std::string_view part) {
  if (part.empty()) return false;
  std::size_t offset = 0;
  while (offset < part.size()) {
    const char32_t c = decodeUtf8(part, offset);
    if (c != U'-' && !isLetter(c) && !isDecimalDigit(c)) return false;
  }
  return true;
}

// At least two characters, all letters.
bool isTopLevelLabel(std::string_view part) {
  std::size_t offset = 0;
  while (offset < part.size()) {
    if (!isLetter(decodeUtf8(part, offset))) return false;
  }
  return graphemeCount(part) >= 2;
}

bool hasDomainShape(std::string_view candidate) {
  std::vector<std::string_view> parts;
  std::size_t from = 0;
  while (true) {
    const std::size_t dot = candidate.find('.', from);
    if (dot == std::string_view::npos) {
      parts.push_back(candidate.substr(from));
      break;
    }
    parts.push_back(candidate.substr(from, dot - from));
    from = dot + 1;
  }
  if (parts.size() < 2) return false;
  for (auto part : parts) {
    if (!isDomainLabel(part)) return false;
  }
  return isTopLevelLabel(parts.back());
}

}  // namespace

void validateMembershipEvidence(std::string_view evidence) {
  if (evidence.find("://") != std::string_view::npos) refuse(MembershipEvidenceError::linkInEvidence);
  for (auto token : tokens(evidence)) {
    if (token.find('?') != std::string_view::npos || token.find('=') != std::string_view::npos) {
      refuse(MembershipEvidenceError::queryStringInEvidence);
    }
    std::vector<std::string_view> candidates{token};
    if (auto colon = token.find(':'); colon != std::string_view::npos)
      candidates.push_back(token.substr(colon + 1));
    for (auto candidate : candidates) {
      if (!candidate.empty() && candidate.front() == '/') refuse(MembershipEvidenceError::pathInEvidence);
      if (hasDomainShape(candidate)) refuse(MembershipEvidenceError::domainInEvidence);
    }
    for (auto candidate : candidates) {
      if (IdentifierGrammars::isCommitHash(candidate)) refuse(MembershipEvidenceError::commitHashInEvidence);
    }
  }
}

}  // namespace orlune
