#include "stores/stream_member_count_cache.h"

#include "database/sql/connection.h"
#include "model/streams/stream_summary.h"

namespace orlune {

std::unordered_map<std::int64_t, std::int64_t> StreamMemberCountCache::counts(
    Connection& db, const std::vector<std::int64_t>& ids,
    const std::shared_ptr<const StreamOwnershipSnapshot>& ownership) {
  if (!ownership || db.inWriteTransaction()) {
    auto read = StreamSummary::memberCounts(db, ids);
    std::lock_guard lock(mutex_);
    streamsReadByLast_ = ids.size();
    return read;
  }
  std::lock_guard lock(mutex_);
  if (ownership_ != ownership) {
    counts_.clear();
    ownership_ = ownership;
  }
  std::vector<std::int64_t> missing;
  for (const std::int64_t id : ids)
    if (!counts_.contains(id)) missing.push_back(id);
  streamsReadByLast_ = missing.size();
  if (!missing.empty()) {
    const auto read = StreamSummary::memberCounts(db, missing);
    for (const std::int64_t id : missing) {
      const auto found = read.find(id);
      counts_[id] = found == read.end() ? 0 : found->second;
    }
  }
  std::unordered_map<std::int64_t, std::int64_t> out;
  out.reserve(ids.size());
  for (const std::int64_t id : ids) out.emplace(id, counts_.at(id));
  return out;
}

void StreamMemberCountCache::clear() {
  std::lock_guard lock(mutex_);
  counts_.clear();
  ownership_.reset();
}

std::size_t StreamMemberCountCache::streamsReadByLast() const {
  std::lock_guard lock(mutex_);
  return streamsReadByLast_;
}

}  // namespace orlune
