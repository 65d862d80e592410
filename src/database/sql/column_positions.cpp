#include "database/sql/column_positions.h"

#include <sqlite3.h>

namespace orlune {

void ColumnPositions::refresh(sqlite3_stmt* statement) {
  const int recompiles = sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_REPREPARE, 0);
  if (resolved_ && recompiles == recompiles_) return;
  columns_.clear();
  byName_.clear();
  const int count = sqlite3_column_count(statement);
  columns_.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const char* name = sqlite3_column_name(statement, i);
    Column column{name != nullptr ? std::string(name) : std::string(), false};
    // A name SQLite could not give (out of memory) is never found.
    if (name != nullptr) column.firstWithName = byName_.emplace(column.name, i).second;
    columns_.push_back(std::move(column));
  }
  recompiles_ = recompiles;
  resolved_ = true;
  ++resolutions_;
}

int ColumnPositions::find(std::string_view name, int& hint) const {
  if (hint >= 0 && hint < count()) {
    const Column& guess = columns_[static_cast<std::size_t>(hint)];
    if (guess.firstWithName && guess.name == name) return hint++;
  }
  const auto it = byName_.find(name);
  if (it == byName_.end()) return -1;
  hint = it->second + 1;
  return it->second;
}

}  // namespace orlune
