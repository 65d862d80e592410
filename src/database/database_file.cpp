#include "database/database_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "database/sql/connection.h"
#include "database/sql/migrator.h"
#include "database/sql/sql_error.h"

namespace orlune {
namespace {

std::string databaseFileMessage(DatabaseFileError error, const std::filesystem::path& path,
                                std::string_view detail) {
  std::string out;
  switch (error) {
    case DatabaseFileError::folderReadOnly:
      out = "the folder " + path.parent_path().string() + " is read-only, so the database " + path.string() +
            " cannot be written";
      break;
    case DatabaseFileError::fileReadOnly:
      out = "the database file " + path.string() + " is read-only";
      break;
    case DatabaseFileError::fileNotCreated:
      out = "the database file " + path.string() + " could not be created";
      break;
    case DatabaseFileError::notOurDatabase:
      out = "the file " + path.string() + " is not an Orlune database; it was left untouched";
      break;
    case DatabaseFileError::damaged:
      out = "the database file " + path.string() + " is damaged; it was left as it is";
      break;
  }
  if (!detail.empty()) {
    out += " (";
    out += detail;
    out += ")";
  }
  return out;
}

bool ownerMayWrite(const struct stat& st) { return (st.st_mode & S_IWUSR) != 0; }

// Reads, without changing anything, whether an existing SQLite file belongs
// to this application: no tables yet, or the migration bookkeeping and no
// other application's id.
void requireOurDatabase(const std::filesystem::path& path) {
  Connection::Options readOnly;
  readOnly.walJournal = false;
  readOnly.foreignKeys = false;
  readOnly.readOnly = true;
  std::unique_ptr<Connection> connection;
  try {
    connection = Connection::open(path, readOnly);
    const std::int64_t applicationID = connection->queryInt64("PRAGMA application_id").value_or(0);
    if (applicationID != 0 && applicationID != kOrluneDatabaseApplicationID) {
      throw DatabaseFileFailure(DatabaseFileError::notOurDatabase, path,
                                "it carries another application's id");
    }
    const bool hasTables = connection->queryExists("SELECT 1 FROM sqlite_master WHERE type = 'table'");
    if (hasTables && !connection->tableExists(Migrator::kBookkeepingTable)) {
      throw DatabaseFileFailure(DatabaseFileError::notOurDatabase, path,
                                "it holds tables but no record of Orlune's migrations");
    }
  } catch (const SqlError& error) {
    if (error.code() == SQLITE_NOTADB) {
      throw DatabaseFileFailure(DatabaseFileError::notOurDatabase, path, "it is not a SQLite database");
    }
    throw;
  }
}

// Changes the mode of one regular file by a descriptor opened without
// following a final symbolic link; group and other bits are taken away. The
// descriptor is a path-only one: closing an ordinary descriptor of the file
// would drop every POSIX lock this process holds on it, SQLite's locks on
// the open database and its shared-memory index among them, and another
// process could then reset the index under the open connection.
bool tightenRegularFile(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool changed = false;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0) {
    const std::string byDescriptor = "/proc/self/fd/" + std::to_string(fd);
    changed = ::chmod(byDescriptor.c_str(), st.st_mode & 07700) == 0;
  }
  ::close(fd);
  return changed;
}

bool isInside(const std::filesystem::path& file, const std::filesystem::path& folder) {
  std::error_code ec;
  const auto realFolder = std::filesystem::canonical(folder, ec);
  if (ec) return false;
  const auto realParent = std::filesystem::canonical(file.parent_path(), ec);
  return !ec && realParent == realFolder;
}

}  // namespace

DatabaseFileFailure::DatabaseFileFailure(DatabaseFileError error, const std::filesystem::path& path,
                                         std::string_view detail)
    : std::runtime_error(databaseFileMessage(error, path, detail)), error_(error), path_(path) {}

void prepareDatabaseFile(const std::filesystem::path& path) {
  struct stat folder {};
  if (::stat(path.parent_path().c_str(), &folder) == 0 && !ownerMayWrite(folder)) {
    throw DatabaseFileFailure(DatabaseFileError::folderReadOnly, path);
  }
  struct stat file {};
  if (::stat(path.c_str(), &file) == 0) {
    if (!ownerMayWrite(file)) throw DatabaseFileFailure(DatabaseFileError::fileReadOnly, path);
    if (file.st_size > 0) requireOurDatabase(path);
    return;
  }
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int error = errno;
    if (error == EEXIST) return;  // created meanwhile by someone else: SQLite opens it
    throw DatabaseFileFailure(error == EROFS || error == EACCES ? DatabaseFileError::folderReadOnly
                                                                : DatabaseFileError::fileNotCreated,
                              path, std::strerror(error));
  }
  ::fchmod(fd, 0600);  // whatever the umask
  ::close(fd);
}

void stampDatabaseApplicationID(Connection& connection) {
  if (connection.queryInt64("PRAGMA application_id").value_or(0) == 0) {
    connection.execute(kSetOrluneDatabaseApplicationID);
  }
}

int tightenDatabaseFileModes(const std::filesystem::path& path, const std::filesystem::path& folder) {
  int count = 0;
  for (const char* suffix : {"", "-wal", "-shm"}) {
    auto file = path;
    file += suffix;
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(file, ec);
    if (ec || !std::filesystem::exists(status)) continue;
    if (std::filesystem::is_symlink(status)) {
      // Followed only when its target lies in the folder itself.
      const auto target = std::filesystem::canonical(file, ec);
      if (ec || !isInside(target, folder)) continue;
      file = target;
    } else if (!isInside(file, folder)) {
      continue;
    }
    if (tightenRegularFile(file)) ++count;
  }
  return count;
}

void tightenFolderMode(const std::filesystem::path& folder) {
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  if ((st.st_mode & 077) != 0) ::chmod(folder.c_str(), st.st_mode & 07700);
}

}  // namespace orlune
