#include "profile/narration/you_profile_record_line_evidence.h"

#include <algorithm>

#include "profile/narration/you_profile_shared_copy.h"

namespace orlune {
namespace {

constexpr LocalizedString kRecordLineRationale{
    "What %lld recorded days hold, not a pattern", "What %lld recorded days hold, not a pattern",
    "YOU the evidence rationale of a Record line: placeholder is the recorded day count."};

}  // namespace

std::optional<YouProfileEvidenceCopy> youProfileRecordLineEvidence(
    const std::vector<std::string>& countedDays, RetentionPolicy policy, std::string summary,
    const Localizer& localizer) {
  if (countedDays.empty()) return std::nullopt;
  const auto [first, last] = std::minmax_element(countedDays.begin(), countedDays.end());
  YouProfileSourceRecord record;
  record.source = YouProfileEvidenceSource::recordedActivity;
  record.window = PeriodRange{*first, *last};
  record.observationCount = static_cast<int>(countedDays.size());
  record.contentClass = YouProfileContentClass::metadata;
  record.consent = {YouProfileConsent::recording};
  record.retention = YouProfileRetentionState{policy, true};
  record.tier = YouProfileClaimTier::record;
  record.tenure = std::nullopt;
  record.tierRationale =
      localizer.format(kRecordLineRationale, {static_cast<std::int64_t>(record.observationCount)});
  std::string periodLabel =
      YouProfileSharedCopy::youDayLabel(*first) + " \u2013 " + YouProfileSharedCopy::youDayLabel(*last);
  return YouProfileEvidenceCopy::make(std::move(record), {}, std::move(periodLabel), std::move(summary));
}

}  // namespace orlune
