#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace orlune {

class Connection;
class StreamOwnershipSnapshot;

// How many member things each stream has (StreamSummary::memberCounts),
// kept while the ownership they were read beside is the one kept: every
// change of the membership renews the ownership's revision, so a count
// read under one ownership holds for as long as it does. What a write
// transaction reads is never kept. Safe from any thread.
class StreamMemberCountCache {
 public:
  // The counts of `ids` (0 for a stream without members), read only for
  // the streams not kept under `ownership`. Throws the database error.
  std::unordered_map<std::int64_t, std::int64_t> counts(
      Connection& db, const std::vector<std::int64_t>& ids,
      const std::shared_ptr<const StreamOwnershipSnapshot>& ownership);

  void clear();
  // How many streams' counts the last call read.
  std::size_t streamsReadByLast() const;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const StreamOwnershipSnapshot> ownership_;
  std::unordered_map<std::int64_t, std::int64_t> counts_;
  std::size_t streamsReadByLast_ = 0;
};

}  // namespace orlune
