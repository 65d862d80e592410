#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace orlune {

// What identifies the bytes of a closed database file without reading them:
// its inode, size and modification and change times. A file written by
// anything at all since gets another modification time.
struct DatabaseFileState {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  bool operator==(const DatabaseFileState&) const = default;
};

// The state of the file now; nothing when it cannot be read.
std::optional<DatabaseFileState> databaseFileState(const std::filesystem::path& file);

// The mark beside the database ("<file>-checked") that says which state of
// the file was last known sound: written when the application closed the
// file after a run that found no damage, removed when it opens it again.
std::filesystem::path databaseCheckMarkPath(const std::filesystem::path& file);
std::optional<DatabaseFileState> readDatabaseCheckMark(const std::filesystem::path& file);
// Writes the mark for the file's current state (once the file's own clock
// tick has passed, so a later write cannot share its modification time).
// Nothing when the file has a write-ahead log with content, or on any error.
void writeDatabaseCheckMark(const std::filesystem::path& file);
void removeDatabaseCheckMark(const std::filesystem::path& file);

// True when the file is in the state its mark names and has no write-ahead
// log with content: nothing has written to it since it was last closed
// sound.
bool databaseFileUnchangedSinceMark(const std::filesystem::path& file);

}  // namespace orlune
