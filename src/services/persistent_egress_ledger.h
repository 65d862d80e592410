#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "database/writes/egress_log_write.h"
#include "services/egress_ledger_recording.h"

namespace orlune {

class Connection;
class DatabaseQueue;

// Writes one `egress_log` row inside the caller's write transaction and then
// trims the table to the newest `keep` rows. Throws the database's error.
using EgressLogInsert =
    std::function<void(Connection& connection, std::int64_t ts, const std::string& purpose,
                       const std::string& host, std::int64_t bytesReceived, int keep)>;

// The ledger over the database: each record is one write transaction on the
// database queue (the caller waits for it). A failed write is dropped.
class PersistentEgressLedger final : public EgressLedgerRecording {
 public:
  static constexpr int kRowsKept = 500;

  explicit PersistentEgressLedger(DatabaseQueue& database, EgressLogInsert insert = insertEgressLogEntry)
      : database_(database), insert_(std::move(insert)) {}

  void record(const EgressRecord& record) noexcept override;

 private:
  DatabaseQueue& database_;
  EgressLogInsert insert_;
};

}  // namespace orlune
