#include "profile/narration/you_profile_record_line_over_days.h"

#include "profile/narration/you_profile_record_line_evidence.h"

namespace orlune {

std::optional<YouProfileRecordLine> youProfileRecordLineOverDays(std::string id,
                                                                 std::optional<std::string> text,
                                                                 const std::vector<std::string>& days,
                                                                 std::string summary, RetentionPolicy policy,
                                                                 const Localizer& localizer) {
  if (!text || days.empty()) return std::nullopt;
  std::optional<YouProfileEvidenceCopy> evidence =
      youProfileRecordLineEvidence(days, policy, std::move(summary), localizer);
  if (!evidence) return std::nullopt;
  return YouProfileRecordLine{std::move(id), std::move(*text), std::move(evidence), {}};
}

}  // namespace orlune
