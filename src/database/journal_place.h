#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace orlune {

// Which file a path names: its device and inode.
struct JournalFileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const JournalFileIdentity&) const = default;
};

// The identity of the regular file at path now; nothing when there is none.
std::optional<JournalFileIdentity> journalFileIdentity(const std::filesystem::path& path);

// Whether the journal's path still names the file the application opened.
enum class JournalPlace {
  inPlace,   // the same file is at the path
  removed,   // nothing is at the path any more (deleted, or moved away)
  replaced,  // another file is at the path
};

JournalPlace journalPlace(const std::filesystem::path& path, const JournalFileIdentity& opened);

// The write-ahead log and its shared-memory index beside a database file:
// "<file>-wal" and "<file>-shm".
std::filesystem::path journalLogPath(const std::filesystem::path& file);
std::filesystem::path journalSharedMemoryPath(const std::filesystem::path& file);

// SQLite applies whatever valid log it finds beside a database file, and
// nothing in the log says which file it was written for: a log left by a
// run that ended without closing the file, found beside another file put in
// its place, would be applied to that file. The owner record beside the log
// ("<file>-wal-owner") names the file the application last opened at that
// path; it is written after every open.
std::filesystem::path journalLogOwnerPath(const std::filesystem::path& file);
void recordJournalLogOwner(const std::filesystem::path& file, const JournalFileIdentity& opened);

// Where a log that does not belong to its database file was moved.
struct SetAsideJournalLog {
  std::filesystem::path log;
  std::filesystem::path sharedMemory;  // empty when there was none
  bool operator==(const SetAsideJournalLog&) const = default;
};

// Run before anything opens the file: when a log with content lies beside a
// file other than the one the owner record names, the log and its index are
// renamed beside it ("<file>-wal.set-aside-<stamp>", never deleted), so that
// SQLite opens the file as it was put there. A log without an owner record
// (written by an older build or another program) is left to SQLite. Never
// throws; nothing when nothing was moved.
std::optional<SetAsideJournalLog> setAsideForeignJournalLog(const std::filesystem::path& file,
                                                            std::int64_t nowMs);

// A file name's stamp of a wall time in UTC: "20240610-153012".
std::string journalFileStamp(std::int64_t nowMs);

}  // namespace orlune
