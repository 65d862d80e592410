#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "database/records/thing.h"

namespace orlune {

class Connection;

// The rows of the things a day's blocks point at (DaySnapshotSources::load),
// kept while the things' revision (thing_revisions) is the one they were
// read at: every insert, delete and change of a thing's id, key, label or
// kind renews it. A day read again after a new block then reads only the
// things it did not hold before, instead of looking every one of its things
// up again all over the table. Holds the things of the last reads, a few
// days' worth at most. What a write transaction reads is never kept. Safe
// from any thread.
class DayThingsCache {
 public:
  // Things kept at most; past it, only the last read's stay.
  static constexpr std::size_t kKeptAtMost = 4096;

  // The things of `ids` (ascending, each once) that exist, as
  // DaySnapshotSources::loadThings reads them; read only for the ids not
  // kept at the current revision. Throws the database error.
  std::map<std::int64_t, Thing> things(Connection& db, const std::vector<std::int64_t>& ids);

  void clear();
  // How many ids the last call looked up in the table.
  std::size_t thingsReadByLast() const;
  // How many things are kept.
  std::size_t keptCount() const;

 private:
  // Whether the file has the things' revision; once it has, it keeps it.
  bool hasRevisions(Connection& db);
  std::atomic<bool> hasRevisions_{false};
  mutable std::mutex mutex_;
  std::optional<std::int64_t> revision_;
  std::unordered_map<std::int64_t, Thing> kept_;
  std::size_t thingsReadByLast_ = 0;
};

}  // namespace orlune
