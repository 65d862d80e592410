#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orlune {

class Connection;
struct Pin;

// A thing the user took out of a stream: one per usable unlink pin. Without
// `reopenedTs` the constraint is open and keeps the thing out of the stream;
// a reopened one (by the merge edit `reopenedByMergeID`) no longer does.
struct UnlinkConstraint {
  std::int64_t pinID = 0;
  std::string anchor;    // payload "anchor"
  std::string thingKey;  // payload "thing"
  std::optional<std::int64_t> reopenedTs;
  std::optional<std::int64_t> reopenedByMergeID;

  bool operator==(const UnlinkConstraint&) const = default;

  bool isOpen() const { return !reopenedTs.has_value(); }

  // The constraint of one pin: none for another kind, a quarantined pin or
  // one without "anchor" and "thing". A reopen value that is not a decimal
  // 64-bit integer reads as absent.
  static std::optional<UnlinkConstraint> fromPin(const Pin& pin);
  // The constraints of every usable unlink pin, in pin order.
  static std::vector<UnlinkConstraint> fetchAll(Connection& db);
};

}  // namespace orlune
