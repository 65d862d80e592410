#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/streams/designation.h"
#include "model/streams/stream_editor.h"

namespace orlune {

class DatabaseQueue;
class Logger;
class MainExecutor;
class SerialExecutor;

// What undoing a merge or a removal came to: written, nothing left to undo
// (nothing written), or a failed write (nothing written).
enum class StreamUndoOutcome { undone, stale, failed };

// Every edit the Streams pages make to a stream, as plain closures. The
// views hold a copy and never reach the stream model themselves. No
// closure throws: failures become the plain results below. Every `done`
// runs later on the main thread (the inert value runs it at once), also
// after the view that asked has gone, so a view guards what it captures.
struct StreamEditing {
  using Candidates = std::vector<StreamEditor::Candidate>;

  // The active streams other than this one, by name without case, then
  // id; empty when the read fails.
  std::function<void(std::int64_t streamID, std::function<void(Candidates)> done)> candidates;
  // True when the name was stored; false for a blank name (nothing sent)
  // or a failed write.
  std::function<void(std::int64_t streamID, std::string name, std::function<void(bool)> done)> rename;
  // Fire and forget; a blank text clears the summary.
  std::function<void(std::int64_t streamID, std::string text)> setSummary;
  // Merges source into destination; true when the merge was written.
  std::function<void(std::int64_t sourceID, std::int64_t destinationID, std::function<void(bool)> done)>
      merge;
  // Undoes the merge `mergeID` that absorbed `anchorKey`.
  std::function<void(std::int64_t mergeID, std::string anchorKey,
                     std::function<void(StreamUndoOutcome)> done)>
      unmerge;
  // Thing first, stream second. The restore token, none when nothing was
  // removed.
  std::function<void(std::int64_t thingID, std::int64_t streamID,
                     std::function<void(std::optional<std::int64_t>)> done)>
      removeItem;
  std::function<void(std::int64_t token, std::function<void(StreamUndoOutcome)> done)> restoreItem;
  // Fire and forget; none clears the designation.
  std::function<void(std::int64_t streamID, std::optional<Designation> designation)> setDesignation;
  bool isEnabled = false;

  // Editing off: no candidates, renames and merges false, undos stale, no
  // removal token, the rest does nothing.
  static StreamEditing inert();

  struct LiveParts {
    const StreamEditor& editor;
    DatabaseQueue& database;
    // The one queue of every stream edit and of the candidates read: edits
    // commit in the order they were asked for, never on the main thread.
    SerialExecutor& writes;
    MainExecutor& main;
    const Logger* logger = nullptr;  // where dropped failures are noted
  };
  static StreamEditing live(const LiveParts& parts);
};

}  // namespace orlune
