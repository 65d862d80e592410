#pragma once

#include <string_view>

namespace orlune {

class Connection;

namespace schema {

// Adds a column that some database files may already have: reads the table's
// column names first and runs addColumnSql ("ALTER TABLE … ADD COLUMN …") only
// when `column` is not among them (exact, case-sensitive). Returns whether the
// column was added.
bool addColumnIfMissing(Connection& connection, std::string_view table, std::string_view column,
                        std::string_view addColumnSql);

}  // namespace schema
}  // namespace orlune
