#include "database/writes/egress_log_write.h"

#include "database/sql/connection.h"

namespace orlune {

void insertEgressLogEntry(Connection& connection, std::int64_t ts, const std::string& purpose,
                          const std::string& host, std::int64_t bytesReceived, int keep) {
  connection.run("INSERT INTO egress_log (ts, purpose, host, bytes_received) VALUES (?, ?, ?, ?)",
                 sqlArguments(ts, purpose, host, bytesReceived));
  // A negative LIMIT means "no limit" to SQLite; a negative count keeps nothing.
  const int kept = keep > 0 ? keep : 0;
  connection.run(
      "DELETE FROM egress_log WHERE id NOT IN (SELECT id FROM egress_log ORDER BY id DESC LIMIT ?)",
      sqlArguments(kept));
}

}  // namespace orlune
