#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "base/logger.h"
#include "database/evidence/membership_evidence_validator.h"

namespace orlune {

// Reports the evidence rows a relink left out because the evidence check
// refused their text. The relink goes on without them; this keeps the
// system log to one line per distinct outcome instead of one per relink.
// Only counts and error kinds are written, never the refused text.
class RefusedEvidenceLog {
 public:
  explicit RefusedEvidenceLog(Logger logger) : logger_(std::move(logger)) {}

  // Logs when the refusals differ from those last reported (an empty list
  // resets, so a later refusal is reported again).
  void report(const std::vector<MembershipEvidenceError>& refused);

  // Logs the number of stored values of an unexpected type the linker's
  // loaders skipped, when it differs from the number last reported.
  void reportWrongTypedInputs(std::size_t count);

 private:
  Logger logger_;
  std::map<MembershipEvidenceError, std::size_t> lastReported_;
  std::size_t lastWrongTypedInputs_ = 0;
};

}  // namespace orlune
