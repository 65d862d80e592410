#include "model/day/day_things_cache.h"

#include "database/sql/connection.h"
#include "model/day/day_snapshot_sources.h"

namespace orlune {

std::map<std::int64_t, Thing> DayThingsCache::things(Connection& db, const std::vector<std::int64_t>& ids) {
  std::optional<std::int64_t> revision;
  if (!db.inWriteTransaction() && hasRevisions(db))
    revision = db.queryInt64("SELECT revision FROM thing_revisions WHERE id = 1");
  if (!revision) {
    auto read = DaySnapshotSources::loadThings(db, ids);
    std::lock_guard lock(mutex_);
    thingsReadByLast_ = ids.size();
    return read;
  }
  std::lock_guard lock(mutex_);
  if (revision_ != revision) {
    kept_.clear();
    revision_ = revision;
  }
  std::map<std::int64_t, Thing> out;
  std::vector<std::int64_t> missing;
  for (const std::int64_t id : ids) {
    if (const auto found = kept_.find(id); found != kept_.end()) {
      out.emplace_hint(out.end(), id, found->second);
    } else {
      missing.push_back(id);
    }
  }
  thingsReadByLast_ = missing.size();
  if (missing.empty()) return out;
  auto read = DaySnapshotSources::loadThings(db, missing);
  if (kept_.size() + read.size() > kKeptAtMost) {
    // Only the things of this read stay.
    kept_.clear();
    for (const auto& [id, thing] : out) kept_.emplace(id, thing);
  }
  for (auto& [id, thing] : read) {
    kept_.emplace(id, thing);
    out.emplace(id, std::move(thing));
  }
  return out;
}

bool DayThingsCache::hasRevisions(Connection& db) {
  if (hasRevisions_.load()) return true;
  const bool found =
      db.queryExists("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'thing_revisions'");
  if (found) hasRevisions_.store(true);
  return found;
}

void DayThingsCache::clear() {
  std::lock_guard lock(mutex_);
  kept_.clear();
  revision_.reset();
}

std::size_t DayThingsCache::thingsReadByLast() const {
  std::lock_guard lock(mutex_);
  return thingsReadByLast_;
}

std::size_t DayThingsCache::keptCount() const {
  std::lock_guard lock(mutex_);
  return kept_.size();
}

}  // namespace orlune
