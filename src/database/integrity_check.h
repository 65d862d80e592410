#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace orlune {

enum class IntegrityVerdict {
  sound,      // SQLite's quick check found nothing wrong
  damaged,    // the quick check reported damage, or SQLite called the file corrupt
  unchecked,  // the check could not run (busy, unreadable); says nothing either way
};

struct IntegrityReport {
  IntegrityVerdict verdict = IntegrityVerdict::unchecked;
  // The first line SQLite reported (page numbers and index names, never row
  // content), or why the check could not run.
  std::string detail;
  bool operator==(const IntegrityReport&) const = default;
};

// Runs "PRAGMA quick_check" over the database file on a read-only connection
// of its own, reading through the write-ahead log as the writer sees it.
// Changes nothing; never throws. With `cancel`, the check ends early
// (unchecked) once it reads true.
IntegrityReport quickCheckDatabaseFile(const std::filesystem::path& file,
                                       const std::atomic<bool>* cancel = nullptr);

// What shows a large file sound enough to read while its whole check runs
// later: the schema reads, and SQLite's quick check finds nothing wrong in
// any table holding at most `rowsChecked` rows of about `bytesChecked` bytes
// in all (its first rows' size times its rows), nor in their indexes. The
// larger tables (a history's blocks, a few hundred rows of large texts) are
// left to the whole check: from a cold disk each of their pages is a read.
// The tables are gone through on `connections` connections at once, so that
// their reads overlap; the verdict is the one of checking them one after the
// other. Changes nothing; never throws.
constexpr std::size_t kSmallTablesCheckConnections = 4;
IntegrityReport quickCheckSmallTables(const std::filesystem::path& file, std::int64_t rowsChecked,
                                      std::int64_t bytesChecked,
                                      std::size_t connections = kSmallTablesCheckConnections);

}  // namespace orlune
