#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "database/records/membership_evidence_method.h"

namespace orlune {

// A thing tied to a stream's anchor for one span of time by a copy edge or
// by co-occurrence.
struct WidenedLink {
  std::string anchor;
  std::int64_t thingID = 0;
  MembershipEvidenceMethod method = MembershipEvidenceMethod::coOccurrence;
  std::optional<std::int64_t> intervalStart;
  std::optional<std::int64_t> intervalEnd;
  std::string intervalDay;  // carried along, never stored
  std::string evidence;
  std::int64_t ts = 0;
  bool operator==(const WidenedLink&) const = default;
};

// Identifies one stream_membership row.
struct MembershipKey {
  std::int64_t streamID = 0;
  std::int64_t thingID = 0;
  auto operator<=>(const MembershipKey&) const = default;
};

}  // namespace orlune
