#include "services/persistent_egress_ledger.h"

#include "database/sql/database_queue.h"

namespace orlune {

void insertEgressLogRowKeepingNewest(Connection& connection, std::int64_t ts, const std::string& purpose,
                                     const std::string& host, std::int64_t bytesReceived, int keep) {
  connection.runWith("INSERT INTO egress_log (ts, purpose, host, bytes_received)\nVALUES (?, ?, ?, ?)", ts,
                     purpose, host, bytesReceived);
  connection.runWith(
      "DELETE FROM egress_log WHERE id NOT IN (\n    SELECT id FROM egress_log ORDER BY id DESC LIMIT ?\n)",
      keep);
}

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
