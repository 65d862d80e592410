#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

namespace orlune {

class Connection;

// The stored exclusions of recording, read so that a failure can never
// widen what is recorded: the result says whether the stored list could be
// read at all. Absent means nothing is excluded; text that is not a JSON
// array of strings, or a failed read, is `unreadable`, and then neither
// capture may start nor may anyone write a new list over the stored one.
struct RecordingExclusions {
  enum class Status { readable, unreadable };
  Status status = Status::readable;
  std::set<std::string> bundleIDs;  // empty when unreadable
  bool operator==(const RecordingExclusions&) const = default;

  bool readable() const { return status == Status::readable; }
  static RecordingExclusions unreadableList() { return {Status::unreadable, {}}; }
};

// Reads `excludedBundleIDs` inside the caller's access; SQL failures become
// `unreadable`, never an exception.
RecordingExclusions readRecordingExclusions(Connection& db);

// Reads `excludedAppAddedAt` inside the caller's access; absent, undecodable
// or a failed read give the empty map (the dates are not privacy-relevant).
std::map<std::string, double> readExclusionAddedAt(Connection& db);

}  // namespace orlune
