#pragma once

#include <sqlite3.h>

#include <string_view>

#include "database/sql/sql_error.h"

namespace orlune {

// Builds the SqlError for a failing SQLite call on db: its result codes and
// message, and the statement text (never the bound values).
[[noreturn]] void throwSqlFailure(sqlite3* db, int resultCode, std::string_view sql);

}  // namespace orlune
