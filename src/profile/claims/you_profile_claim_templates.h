#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "profile/claims/you_profile_claim_template.h"
#include "profile/engine/you_profile_finding_payloads.h"
#include "profile/engine/you_profile_observation_finding.h"

namespace orlune {

// How a claim is kept to be phrased again: its finding family and the
// template of the facts the narration needs. Pure.
namespace you_profile_claim_template {

struct Made {
  std::string family;  // the finding kind's case name
  YouProfileClaimTemplate claimTemplate;
  bool operator==(const Made&) const = default;
};

// The family and template of a finding. Never fails.
Made make(const YouProfileObservationFinding& finding);

// "label" (the name) and "labelID" (the id in decimal); empty without a label.
std::map<std::string, std::string> labelValues(const std::optional<YouProfileClaimPlanLabel>& label);

// The integer stored under `name`: an optional "+" or "-" and one or more
// ASCII digits, nothing else, within 64 bits; nullopt otherwise.
std::optional<std::int64_t> integerValue(const YouProfileClaimTemplate& claimTemplate, std::string_view name);

// The values as a compact JSON object of strings, members in name order.
std::string encodeValues(const std::map<std::string, std::string>& values);
// Nullopt unless the text is a JSON object whose members are all strings.
std::optional<std::map<std::string, std::string>> decodeValues(std::string_view json);

// {"key":…,"values":{…}}; both members are required when decoding, a
// missing or mistyped one gives nullopt.
std::string encodeJson(const YouProfileClaimTemplate& claimTemplate);
std::optional<YouProfileClaimTemplate> decodeJson(std::string_view json);

}  // namespace you_profile_claim_template
}  // namespace orlune
