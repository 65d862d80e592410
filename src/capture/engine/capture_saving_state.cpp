#include "capture/engine/capture_saving_state.h"

#include <sqlite3.h>

#include "database/sql/sql_error.h"

namespace orlune {

RecordingSaveProblem captureSavingProblem(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const WritesStoppedError& stopped) {
    switch (stopped.reason()) {
      case WritesStopReason::damaged:
        return RecordingSaveProblem::journalDamaged;
      case WritesStopReason::journalRemoved:
        return RecordingSaveProblem::journalRemoved;
      case WritesStopReason::journalReplaced:
        return RecordingSaveProblem::journalReplaced;
    }
  } catch (const SqlError& error) {
    switch (error.code()) {
      case SQLITE_FULL:
        return RecordingSaveProblem::diskFull;
      case SQLITE_IOERR:
        return RecordingSaveProblem::diskError;
      case SQLITE_READONLY:
      case SQLITE_CANTOPEN:
      case SQLITE_PERM:
        return RecordingSaveProblem::readOnly;
      case SQLITE_CORRUPT:
      case SQLITE_NOTADB:
        return RecordingSaveProblem::journalDamaged;
      default:
        return RecordingSaveProblem::other;
    }
  } catch (...) {
  }
  return RecordingSaveProblem::other;
}

std::string_view captureSavingProblemName(RecordingSaveProblem problem) {
  switch (problem) {
    case RecordingSaveProblem::diskFull:
      return "the disk is full";
    case RecordingSaveProblem::diskError:
      return "the disk reported an error";
    case RecordingSaveProblem::readOnly:
      return "the journal cannot be written to";
    case RecordingSaveProblem::journalRemoved:
      return "the journal file was removed";
    case RecordingSaveProblem::journalReplaced:
      return "the journal file was replaced";
    case RecordingSaveProblem::journalDamaged:
      return "the journal file is damaged";
    case RecordingSaveProblem::other:
      return "a write failed";
  }
  return "a write failed";
}

}  // namespace orlune
