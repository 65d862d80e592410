#include "services/persistent_egress_ledger.h"

#include "database/sql/database_queue.h"

namespace orlune {

void PersistentEgressLedger::record(const EgressRecord& record) noexcept {
  try {
    const std::int64_t ts =
        std::chrono::duration_cast<std::chrono::milliseconds>(record.timestamp.time_since_epoch()).count();
    const std::string purpose = record.purposeText();
    database_.write([&](Connection& connection) {
      insert_(connection, ts, purpose, record.host, record.bytesReceived, kRowsKept);
    });
  } catch (...) {
    // A failed ledger write is dropped: recording never fails a request.
  }
}

}  // namespace orlune
