#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace orlune {

class Connection;

// The identity-key changes of one re-derivation run, for the copy edges that
// name things by key. Each rename remembers the thing row that now holds the
// renamed thing; a copy edge takes the key that row holds when the run ends.
// Renames therefore do not chain: when one thing moves from a to b and another
// from b to c, edges that named a follow the first thing to b, and only edges
// that named b go on to c.
class ThingKeyRenames {
 public:
  // oldKey now lives in row `holder` (recorded under newKey).
  void record(const std::string& oldKey, const std::string& newKey, std::int64_t holder);
  // Row `removed` was deleted after its blocks moved to row `holder`.
  void forward(std::int64_t removed, std::int64_t holder);

  // Renames the keys of every copy edge (each key at most once), then deletes
  // the edges whose two keys are equal; the deletion runs on every call.
  void applyToCopyEdges(Connection& connection) const;

 private:
  struct Target {
    std::string newKey;
    std::int64_t holder = 0;
  };
  std::string finalKey(Connection& connection, const Target& target) const;

  std::map<std::string, Target> renames_;
  std::map<std::int64_t, std::int64_t> forwards_;
};

// Deletes the stored summaries of the days, in ascending order.
void deleteDaySummaries(Connection& connection, const std::set<std::string>& days);

}  // namespace orlune
