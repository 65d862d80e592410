#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/records/you_profile_claim_tier.h"
#include "model/streams/period_range.h"
#include "profile/engine/you_profile_claim_tenure.h"
#include "profile/narration/you_profile_evidence_source.h"
#include "settings/retention_policy.h"

namespace orlune {

// The most revealing kind of content read to make a statement. Raw values
// equal the case names.
enum class YouProfileContentClass { metadata, titleAttendee, bodyText };
inline constexpr std::array<YouProfileContentClass, 3> kAllYouProfileContentClasses = {
    YouProfileContentClass::metadata, YouProfileContentClass::titleAttendee,
    YouProfileContentClass::bodyText};
std::string_view youProfileContentClassText(YouProfileContentClass contentClass);
// Exact, case-sensitive.
std::optional<YouProfileContentClass> youProfileContentClassFromText(std::string_view text);

// A permission a statement depends on. Raw values equal the case names.
enum class YouProfileConsent { recording, calendar, people };
inline constexpr std::array<YouProfileConsent, 3> kAllYouProfileConsents = {
    YouProfileConsent::recording, YouProfileConsent::calendar, YouProfileConsent::people};
std::string_view youProfileConsentText(YouProfileConsent consent);
// Exact, case-sensitive: "Recording" is no consent.
std::optional<YouProfileConsent> youProfileConsentFromText(std::string_view text);

// How the retention setting bears on a statement: the policy in force when
// the profile was loaded, and whether the statement rests on per-day facts
// that survive the pruning of the raw history behind them.
struct YouProfileRetentionState {
  RetentionPolicy policy = RetentionPolicy::forever;
  bool outlivesRawHistoryPruning = false;
  bool operator==(const YouProfileRetentionState&) const = default;
};

// The provenance of one statement of the You article: what it rests on, over
// which days, on how many observations, what content was read, which
// permissions it needs, how retention bears on it, how strongly and since
// when it is held, and why it has that strength.
struct YouProfileSourceRecord {
  YouProfileEvidenceSource source = YouProfileEvidenceSource::recordedActivity;
  PeriodRange window;
  int observationCount = 0;
  YouProfileContentClass contentClass = YouProfileContentClass::metadata;
  std::vector<YouProfileConsent> consent;  // starts with recording, enumeration order
  YouProfileRetentionState retention;
  YouProfileClaimTier tier = YouProfileClaimTier::record;
  std::optional<YouProfileClaimTenure> tenure;  // recent and recurring only
  std::string tierRationale;
  bool operator==(const YouProfileSourceRecord&) const = default;
};

}  // namespace orlune
