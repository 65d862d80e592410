#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "services/egress_ledger_recording.h"

namespace orlune {

// Keeps the newest `capacity` records in memory, oldest first.
class InMemoryEgressLedger final : public EgressLedgerRecording {
 public:
  explicit InMemoryEgressLedger(std::size_t capacity) : capacity_(capacity) {}

  void record(const EgressRecord& record) noexcept override;
  std::vector<EgressRecord> entries() const;
  std::size_t capacity() const { return capacity_; }

 private:
  mutable std::mutex mutex_;
  std::vector<EgressRecord> entries_;
  std::size_t capacity_;
};

}  // namespace orlune
