#pragma once

#include <algorithm>
#include <cstdint>
#include <map>

namespace orlune {

// Keys whose last attempt failed in a way that leaves nothing stored (so a
// visit would start it again), with the earliest instant of the next try.
// The pause starts at kFirstPauseMs and doubles up to kLongestPauseMs. Lives
// in memory only: a launch starts afresh. Not thread-safe on its own.
template <class Key>
class RetryBackoff {
 public:
  static constexpr std::int64_t kFirstPauseMs = 15 * 60 * 1000;
  static constexpr std::int64_t kLongestPauseMs = 24 * 60 * 60 * 1000;

  bool allows(const Key& key, std::int64_t nowMs) const {
    auto it = entries_.find(key);
    return it == entries_.end() || nowMs >= it->second.nextAttemptMs;
  }
  void failed(const Key& key, std::int64_t nowMs) {
    auto& entry = entries_[key];
    entry.pauseMs = entry.pauseMs == 0 ? kFirstPauseMs : std::min(entry.pauseMs * 2, kLongestPauseMs);
    entry.nextAttemptMs = nowMs + entry.pauseMs;
  }
  void succeeded(const Key& key) { entries_.erase(key); }

 private:
  struct Entry {
    std::int64_t nextAttemptMs = 0;
    std::int64_t pauseMs = 0;
  };
  std::map<Key, Entry> entries_;
};

}  // namespace orlune
