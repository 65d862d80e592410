#pragma once

#include <set>
#include <string>
#include <string_view>

namespace orlune {

// The names under which reads and commits are tracked (Connection,
// DatabaseQueue): a table's name for a use of any of its rows, or the
// table's name, a colon and a key for a use of the one row of a keyed
// table (the `meta` table's settings and markers) that the key names.
std::string keyedRowAccessName(std::string_view table, std::string_view key);

// Whether a commit that wrote `written` may change what a read that used
// `read` saw: a name in both, a row written of a table read whole, or any
// row of a table of which one row was read.
bool commitTouches(const std::set<std::string>& read, const std::set<std::string>& written);

// `region` with each of its tables that `read` used only by keyed rows
// narrowed to those rows: what an observation of a region follows once a
// fetch has shown which rows of its keyed tables it reads.
std::set<std::string> narrowedToKeyedRows(const std::set<std::string>& region,
                                          const std::set<std::string>& read);

// Whether the commit wrote any row of `table`.
bool commitTouchesTable(const std::set<std::string>& written, std::string_view table);

// Whether the commit may have written the row of `table` that `key` names.
bool commitTouchesKeyedRow(const std::set<std::string>& written, std::string_view table,
                           std::string_view key);

}  // namespace orlune
