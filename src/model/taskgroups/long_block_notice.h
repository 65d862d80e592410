#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace orlune {

class Logger;

// Reports each block that grouping had to keep apart for being longer than
// the span cap once per process, however often its day is re-derived.
class LongBlockNotice {
 public:
  explicit LongBlockNotice(const Logger& logger) : logger_(logger) {}
  void report(const std::vector<std::int64_t>& blockIDs);

 private:
  const Logger& logger_;
  std::mutex mutex_;
  std::unordered_set<std::int64_t> reported_;
};

}  // namespace orlune
