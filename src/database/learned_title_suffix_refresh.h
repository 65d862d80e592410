#pragma once

#include <cstdint>

namespace orlune {

class DatabaseQueue;
class ReadConnectionPool;

// Rebuilds learned_title_suffixes from the titles recorded in the last 21
// days: one read, then the delete and the inserts in one write, so a failed
// write leaves the previous rows in place. Throws the database's error.
void refreshLearnedTitleSuffixes(DatabaseQueue& database, std::int64_t nowMs);
// The same, with the titles read on a reader connection: the writer is held
// only for the rewrite, not for the scan of three weeks of titles.
void refreshLearnedTitleSuffixes(ReadConnectionPool& readers, DatabaseQueue& writer, std::int64_t nowMs);

}  // namespace orlune
