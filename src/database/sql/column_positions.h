#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3_stmt;

namespace orlune {

// The result columns of one prepared statement by name, read from SQLite once
// and kept with the statement in the cache, so that reading a column by name
// costs a comparison or a hash lookup instead of a scan over every column.
//
// SQLite recompiles a statement by itself when the schema changes (SELECT *
// may then return other columns); refresh() notices that through the
// statement's recompile counter and reads the names again.
class ColumnPositions {
 public:
  // Reads the names when they were never read or the statement has been
  // recompiled since.
  void refresh(sqlite3_stmt* statement);

  // The position of the first column with this name, or -1. `hint` is the
  // caller's guess (callers decode columns mostly in order); it is moved past
  // the answer.
  int find(std::string_view name, int& hint) const;

  int count() const { return static_cast<int>(columns_.size()); }
  // How often the names were read from SQLite (diagnostics and tests).
  std::uint64_t resolutions() const { return resolutions_; }

 private:
  struct Column {
    std::string name;
    bool firstWithName = true;  // an earlier column with the same name wins
  };
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::vector<Column> columns_;
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> byName_;
  int recompiles_ = -1;
  bool resolved_ = false;
  std::uint64_t resolutions_ = 0;
};

}  // namespace orlune
