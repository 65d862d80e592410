#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace orlune {

class Connection;

// Written into the header of every database file this application creates
// (PRAGMA application_id), so the file says whose it is: "Orln" in ASCII.
inline constexpr std::int32_t kOrluneDatabaseApplicationID = 0x4F726C6E;
// The same value as the pragma's text; a pragma's value cannot be bound.
inline constexpr std::string_view kSetOrluneDatabaseApplicationID = "PRAGMA application_id = 1332898926";

// Why the database file cannot be used.
enum class DatabaseFileError {
  folderReadOnly,  // the folder holding the file gives its owner no write permission
  fileReadOnly,    // the file exists but gives its owner no write permission
  fileNotCreated,  // the file does not exist and could not be created
  notOurDatabase,  // a SQLite file of another application; left untouched
  damaged,         // SQLite's quick check found the file damaged; left untouched
};

// Thrown when the database file cannot be used; what() names the file and
// says what happened.
class DatabaseFileFailure : public std::runtime_error {
 public:
  DatabaseFileFailure(DatabaseFileError error, const std::filesystem::path& path,
                      std::string_view detail = {});
  DatabaseFileError error() const noexcept { return error_; }
  const std::filesystem::path& path() const noexcept { return path_; }

 private:
  DatabaseFileError error_;
  std::filesystem::path path_;
};

// Makes sure the file at `path` (an absolute path) can be opened for writing
// as the application's database before SQLite touches it: the folder must be
// writable by its owner; an existing file must be writable by its owner and,
// when it is a SQLite file with tables, carry the migration bookkeeping and no
// other application's id (it is only read to find that out); a missing file
// is created empty with owner-only permissions, so the journal files SQLite
// derives from it get the same. Throws DatabaseFileFailure.
void prepareDatabaseFile(const std::filesystem::path& path);

// Stamps the application id into a file that has none yet, inside the
// caller's write; throws the database error.
void stampDatabaseApplicationID(Connection& connection);

// Takes the permissions of group and others away from the file and its
// journal files ("-wal", "-shm"), never adding any. Only files inside
// `folder` are changed: a symbolic link is followed only to a target that is
// inside it. Returns how many files were tightened; never throws.
int tightenDatabaseFileModes(const std::filesystem::path& path, const std::filesystem::path& folder);

// Takes the permissions of group and others away from the folder, keeping
// the owner's as they are (a folder the user made read-only stays so).
void tightenFolderMode(const std::filesystem::path& folder);

}  // namespace orlune
