#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/streams/anchored_thing.h"
#include "model/streams/continuity_runs.h"
#include "model/streams/copy_edge.h"

namespace orlune {

class Connection;

namespace linker {

// What the stream linker knows of every recorded block, by thing.
struct BlockIndex {
  std::unordered_map<std::int64_t, std::vector<ContinuityRuns::Span>> spansByThing;  // in row order
  std::vector<ContinuityRuns::Span> allSpans;  // every block, with or without a thing
  std::unordered_map<std::int64_t, std::set<std::string>> daysByThing;
  std::unordered_map<std::int64_t, std::int64_t> trackedMsByThing;  // sum of max(0, end - start)
  std::unordered_map<std::int64_t, std::set<std::string>> contextKeysByThing;
  std::unordered_map<std::int64_t, std::int64_t> lastEndByThing;
  bool operator==(const BlockIndex&) const = default;
};

// "site:<domain>" for a block with a site, else "app:<bundle id>", else none.
std::optional<std::string> contextKey(const std::optional<std::string>& bundleID,
                                      const std::optional<std::string>& siteDomain);

// Every thing with at least one anchor. Rows without an id or kind, and
// things whose anchors are not a non-empty JSON array of strings, are left
// out. Throws the database error.
std::vector<AnchoredThing> loadAnchoredThings(Connection& db);

// One pass over every block; rows without start, end or day are skipped.
// Throws the database error.
BlockIndex loadBlockIndex(Connection& db);

// The copy edges whose two ends name things, ascending by id. Throws the
// database error.
std::vector<CopyEdge> loadCopyEdges(Connection& db);

}  // namespace linker
}  // namespace orlune
