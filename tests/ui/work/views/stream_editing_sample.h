// The small history both stream-editing flows start from: three documents,
// two carrying the ledger's anchor and one the audit's, each worked 20
// minutes on 4 and 5 March 2024.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "database/sql/connection.h"

namespace orlune::testing {

inline constexpr std::int64_t kStreamSampleMarch4 = 1709510400000;  // 2024-03-04T00:00Z
inline constexpr std::int64_t kStreamSampleDay = 86'400'000;

inline void addStreamEditingSample(Connection& c) {
  const std::pair<const char*, const char*> things[] = {
      {"Ledger spec", "ledger"}, {"Ledger notes", "ledger"}, {"Audit plan", "audit"}};
  for (const auto& [label, anchor] : things) {
    c.runWith("INSERT INTO things (identity_key, label, kind, anchors) VALUES (?, ?, 'document', ?)",
              std::string("doc:") + label, label, std::string("[\"") + anchor + "\"]");
    const std::int64_t thing = c.lastInsertRowId();
    for (int d = 0; d < 2; ++d) {
      const std::int64_t start = kStreamSampleMarch4 + d * kStreamSampleDay + 9 * 3'600'000;
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
          "thing_id) VALUES (?, ?, 'Code', 'b.Code', 'Development', 'other', ?, ?)",
          start, start + 20 * 60'000, d == 0 ? "2024-03-04" : "2024-03-05", thing);
    }
  }
}

}  // namespace orlune::testing
