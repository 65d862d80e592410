#include "capture/engine/capture_saving_state.h"

#include <sqlite3.h>

#include "database/sql/sql_error.h"

namespace orlune {

CaptureSavingProblem captureSavingProblem(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const WritesStoppedError& stopped) {
    switch (stopped.reason()) {
      case WritesStopReason::damaged:
        return CaptureSavingProblem::journalDamaged;
      case WritesStopReason::journalRemoved:
        return CaptureSavingProblem::journalRemoved;
      case WritesStopReason::journalReplaced:
        return CaptureSavingProblem::journalReplaced;
    }
  } catch (const SqlError& error) {
    switch (error.code()) {
      case SQLITE_FULL:
        return CaptureSavingProblem::diskFull;
      case SQLITE_IOERR:
        return CaptureSavingProblem::diskError;
      case SQLITE_READONLY:
      case SQLITE_CANTOPEN:
      case SQLITE_PERM:
        return CaptureSavingProblem::readOnly;
      case SQLITE_CORRUPT:
      case SQLITE_NOTADB:
        return CaptureSavingProblem::journalDamaged;
      default:
        return CaptureSavingProblem::other;
    }
  } catch (...) {
  }
  return CaptureSavingProblem::other;
}

std::string_view captureSavingProblemName(CaptureSavingProblem problem) {
  switch (problem) {
    case CaptureSavingProblem::diskFull:
      return "the disk is full";
    case CaptureSavingProblem::diskError:
      return "the disk reported an error";
    case CaptureSavingProblem::readOnly:
      return "the journal cannot be written to";
    case CaptureSavingProblem::journalRemoved:
      return "the journal file was removed";
    case CaptureSavingProblem::journalReplaced:
      return "the journal file was replaced";
    case CaptureSavingProblem::journalDamaged:
      return "the journal file is damaged";
    case CaptureSavingProblem::other:
      return "a write failed";
  }
  return "a write failed";
}

}  // namespace orlune
