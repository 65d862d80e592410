#include "database/sql/sqlite_failure.h"

#include <string>

namespace orlune {

void throwSqlFailure(sqlite3* db, int resultCode, std::string_view sql) {
  int extended = resultCode;
  std::string message;
  if (db != nullptr && sqlite3_extended_errcode(db) != SQLITE_OK &&
      (sqlite3_extended_errcode(db) & 0xff) == (resultCode & 0xff)) {
    extended = sqlite3_extended_errcode(db);
    message = sqlite3_errmsg(db);
  } else {
    message = sqlite3_errstr(resultCode);
  }
  throw SqlError(extended & 0xff, extended, std::move(message), std::string(sql));
}

}  // namespace orlune
