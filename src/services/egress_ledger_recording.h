#pragma once

#include "services/egress_record.h"

namespace orlune {

// Every ledger: record() is callable from any thread, never throws and
// returns once the record is kept (or dropped after a failed write).
class EgressLedgerRecording {
 public:
  virtual ~EgressLedgerRecording() = default;
  virtual void record(const EgressRecord& record) noexcept = 0;
};

}  // namespace orlune
