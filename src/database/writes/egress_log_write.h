#pragma once

#include <cstdint>
#include <string>

namespace orlune {

class Connection;

// Writes one `egress_log` row inside the caller's write, then keeps only the
// newest `keep` rows. "Newest" is insertion order (the row id), not `ts`: a
// wall clock set back or forward never makes fresh rows vanish or old ones
// linger. A keep of 0 (or less) leaves no row, the new one included. Throws
// the database error; the caller's write then undoes the insert as well.
void insertEgressLogEntry(Connection& connection, std::int64_t ts, const std::string& purpose,
                          const std::string& host, std::int64_t bytesReceived, int keep);

}  // namespace orlune
