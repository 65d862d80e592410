#include "stores/side_read.h"

#include <sqlite3.h>

namespace orlune {

std::unique_ptr<Connection> openSideReader(const std::filesystem::path& path) {
  Connection::Options options;
  options.readOnly = true;
  options.walJournal = false;
  options.foreignKeys = false;
  return Connection::open(path, options);
}

std::optional<std::filesystem::path> sideReaderPath(Connection& db) {
  const char* file = sqlite3_db_filename(db.handle(), "main");
  if (file == nullptr || *file == '\0') return std::nullopt;
  return std::filesystem::path(file);
}

}  // namespace orlune
