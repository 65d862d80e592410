#pragma once

#include <sqlite3.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "database/sql/column_positions.h"

namespace orlune {

// A prepared statement with the tables SQLite's authorizer reported while
// compiling it (trigger bodies included). The authorizer only runs at prepare
// time, so these sets are what a cached statement reads and may write each
// time it runs; which of `writes` a run really changed is told by SQLite as
// it runs (Connection).
struct PreparedStatement {
  PreparedStatement() = default;
  ~PreparedStatement();
  PreparedStatement(const PreparedStatement&) = delete;
  PreparedStatement& operator=(const PreparedStatement&) = delete;

  sqlite3_stmt* statement = nullptr;
  std::string sql;
  std::set<std::string> reads;
  std::set<std::string> writes;            // rows it may insert, update or delete
  std::set<std::string> structuralWrites;  // tables it drops or alters
  ColumnPositions columns;                 // the result columns by name
  bool accessChanged = false;              // the authorizer added to the sets since the last merge
  bool inUse = false;                      // currently stepping (a callback may run the same text again)
};

// Prepared statements keyed by their SQL text. Statements stay prepared until
// the cache is cleared or the connection closes.
class StatementCache {
 public:
  StatementCache() = default;
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // The cached statement for sql that is not currently in use, or nullptr.
  PreparedStatement* findIdle(std::string_view sql);
  // Takes ownership; when the cache is large, idle entries are dropped first.
  PreparedStatement& insert(std::unique_ptr<PreparedStatement> statement);
  bool contains(std::string_view sql) const;
  void clear();
  std::size_t size() const { return entries_.size(); }

  static constexpr std::size_t kMaxEntries = 512;

 private:
  std::map<std::string, std::unique_ptr<PreparedStatement>, std::less<>> entries_;
};

}  // namespace orlune
