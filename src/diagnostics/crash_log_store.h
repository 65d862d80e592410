#pragma once

#include <functional>

#include "diagnostics/crash_log.h"

namespace orlune {

class Connection;

// The crash log in meta `crashSummaries`, inside the caller's access.
// Database errors are passed on; a stored value that cannot be read counts
// as an empty log (the next update replaces it).

// Newest first, at most five.
CrashLog readCrashLog(Connection& db);
// Reads, applies the change and stores the log (an empty log deletes the
// key), also when the change did nothing; returns the stored log. Inside a
// write: on a throw nothing is stored.
CrashLog updateCrashLog(Connection& db, const std::function<void(CrashLog&)>& change);
// Marks every stored crash offered (after a problem report was sent).
CrashLog markStoredCrashesOffered(Connection& db);

}  // namespace orlune
