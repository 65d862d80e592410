#pragma once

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
// Changes nothing; never throws.
IntegrityReport quickCheckDatabaseFile(const std::filesystem::path& file);

}  // namespace orlune
