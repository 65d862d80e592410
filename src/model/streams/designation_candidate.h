#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "model/streams/designation_overrides.h"

namespace orlune {

// Something the user can designate work or personal: a web site, an
// application or a calendar, with its recent time.
struct DesignationCandidate {
  DesignationOverrides::Kind kind = DesignationOverrides::Kind::site;
  std::string key;  // site domain, bundle identifier or calendar identifier
  std::optional<std::string> name;
  std::int64_t durationMs = 0;          // recorded time in the window; 0 for an override alone
  std::optional<std::string> category;  // sites and applications only

  bool operator==(const DesignationCandidate&) const = default;

  // The kind's raw value, ":" and the key ("site:example.com").
  std::string id() const;
};

// Candidate identity → category name.
using CandidateCategories = std::map<std::string, std::string>;

// The identity of a candidate of kind and key.
std::string designationCandidateID(DesignationOverrides::Kind kind, std::string_view key);

}  // namespace orlune
