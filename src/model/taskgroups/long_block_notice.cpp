#include "model/taskgroups/long_block_notice.h"

#include <string>

#include "base/logger.h"

namespace orlune {

void LongBlockNotice::report(const std::vector<std::int64_t>& blockIDs) {
  std::vector<std::int64_t> fresh;
  {
    std::lock_guard lock(mutex_);
    for (std::int64_t id : blockIDs) {
      if (reported_.insert(id).second) fresh.push_back(id);
    }
  }
  for (std::int64_t id : fresh) {
    logger_.notice(LogCategory::Model, "Task groups: block " + std::to_string(id) +
                                           " is longer than the span cap; it stands as a group of its own");
  }
}

}  // namespace orlune
