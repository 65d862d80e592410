#include "model/streams/refused_evidence_log.h"

#include <string>

namespace orlune {

namespace {

std::string_view refusedEvidenceReason(MembershipEvidenceError error) {
  switch (error) {
    case MembershipEvidenceError::linkInEvidence:
      return "link";
    case MembershipEvidenceError::pathInEvidence:
      return "path";
    case MembershipEvidenceError::domainInEvidence:
      return "domain";
    case MembershipEvidenceError::queryStringInEvidence:
      return "query string";
    case MembershipEvidenceError::commitHashInEvidence:
      return "commit hash";
    case MembershipEvidenceError::halfOpenInterval:
      return "half-open interval";
  }
  return "unknown";
}

}  // namespace

void RefusedEvidenceLog::report(const std::vector<MembershipEvidenceError>& refused) {
  std::map<MembershipEvidenceError, std::size_t> counts;
  for (auto error : refused) ++counts[error];
  if (counts == lastReported_) return;
  lastReported_ = counts;
  if (counts.empty()) return;
  std::string message = "stream linker left out " + std::to_string(refused.size()) +
                        " evidence rows the evidence check refused:";
  bool first = true;
  for (const auto& [error, count] : counts) {
    message += first ? " " : ", ";
    first = false;
    message += std::string(refusedEvidenceReason(error)) + " " + std::to_string(count);
  }
  logger_.warning(LogCategory::Model, message);
}

void RefusedEvidenceLog::reportWrongTypedInputs(std::size_t count) {
  if (count == lastWrongTypedInputs_) return;
  lastWrongTypedInputs_ = count;
  if (count == 0) return;
  logger_.warning(LogCategory::Model, "stream linker skipped " + std::to_string(count) +
                                          " stored values of an unexpected type while loading its inputs");
}

}  // namespace orlune
