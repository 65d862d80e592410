#include "database/meta_table.h"

#include "database/sql/connection.h"

namespace orlune {

std::optional<std::string> readMetaValue(Connection& connection, std::string_view key) {
  return connection.queryText("SELECT value FROM meta WHERE key = ?", sqlArguments(key));
}

void upsertMetaValue(Connection& connection, std::string_view key, std::string_view value) {
  connection.run(
      "INSERT INTO meta (key, value)\nVALUES (?, ?)\nON CONFLICT(key) DO UPDATE SET value = excluded.value",
      sqlArguments(key, value));
}

void deleteMetaValue(Connection& connection, std::string_view key) {
  connection.run("DELETE FROM meta WHERE key = ?", sqlArguments(key));
}

}  // namespace orlune
