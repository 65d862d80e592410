#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orlune {
class Connection;
}

namespace orlune::testing {

// A normalised, line-per-fact description of the schema of a database, for
// comparing with the golden description:
//
//   table NAME [autoincrement] [without_rowid]
//     column NAME TYPE notnull=N default=D pk=P        (D is "-" for none)
//     foreign_key (FROM, …) -> TABLE(TO, …) on_delete=A on_update=B
//     constraint_index ORIGIN unique=U (COLUMN [COLLATE C], …)
//     index NAME unique=U (COLUMN, …) [sql=CREATE INDEX …]
//     trigger NAME
//
// Tables in name order (SQLite's own and the migration bookkeeping left
// out); columns in physical order; the other lines of a table sorted, in the
// order shown. The sql of an index is given, white space collapsed, only for
// partial and expression indexes ("<expr>" stands for an expression column).
std::vector<std::string> dumpSchema(Connection& connection);

// Splits text into lines, dropping a trailing empty line.
std::vector<std::string> splitLines(std::string_view text);

// A readable report of where two line lists differ; empty when equal.
std::string describeDifferences(const std::vector<std::string>& expected,
                                const std::vector<std::string>& actual);

}  // namespace orlune::testing
