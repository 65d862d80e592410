#include "services/in_memory_egress_ledger.h"

namespace orlune {

void InMemoryEgressLedger::record(const EgressRecord& record) noexcept {
  std::lock_guard lock(mutex_);
  try {
    entries_.push_back(record);
  } catch (...) {
    return;  // out of memory: the record is dropped
  }
  if (entries_.size() > capacity_) {
    entries_.erase(entries_.begin(),
                   entries_.begin() + static_cast<std::ptrdiff_t>(entries_.size() - capacity_));
  }
}

std::vector<EgressRecord> InMemoryEgressLedger::entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

}  // namespace orlune
