#include "ui/work/stream_editing.h"

#include <exception>
#include <memory>
#include <string_view>
#include <utility>

#include "base/logger.h"
#include "base/main_executor.h"
#include "base/serial_executor.h"
#include "database/sql/database_queue.h"
#include "model/streams/non_empty_trimmed.h"

namespace orlune {

namespace {

// Runs `work` on the edit queue and hands its result to `done` on the main
// thread. When the queue has shut down the edit is refused and `done`
// gets `refused`.
template <class Result, class Work>
void runEdit(SerialExecutor& writes, MainExecutor& main, Work work, std::function<void(Result)> done,
             Result refused) {
  auto shared = std::make_shared<std::function<void(Result)>>(std::move(done));
  const bool accepted = writes.post([&main, work = std::move(work), shared]() mutable {
    Result result = work();
    if (*shared) main.post([shared, result = std::move(result)]() mutable { (*shared)(std::move(result)); });
  });
  if (!accepted && *shared)
    main.post([shared, refused = std::move(refused)]() mutable { (*shared)(refused); });
}

void note(const Logger* logger, std::string_view what, const std::exception* error) {
  if (!logger) return;
  std::string message(what);
  if (error) {
    message += ": ";
    message += error->what();
  }
  logger->warning(LogCategory::Model, message);
}

}  // namespace

StreamEditing StreamEditing::inert() {
  StreamEditing editing;
  editing.candidates = [](std::int64_t, std::function<void(Candidates)> done) {
    if (done) done({});
  };
  editing.rename = [](std::int64_t, std::string, std::function<void(bool)> done) {
    if (done) done(false);
  };
  editing.setSummary = [](std::int64_t, std::string) {};
  editing.merge = [](std::int64_t, std::int64_t, std::function<void(bool)> done) {
    if (done) done(false);
  };
  editing.unmerge = [](std::int64_t, std::string, std::function<void(StreamUndoOutcome)> done) {
    if (done) done(StreamUndoOutcome::stale);
  };
  editing.removeItem = [](std::int64_t, std::int64_t, std::function<void(std::optional<std::int64_t>)> done) {
    if (done) done(std::nullopt);
  };
  editing.restoreItem = [](std::int64_t, std::function<void(StreamUndoOutcome)> done) {
    if (done) done(StreamUndoOutcome::stale);
  };
  editing.setDesignation = [](std::int64_t, std::optional<Designation>) {};
  editing.isEnabled = false;
  return editing;
}

StreamEditing StreamEditing::live(const LiveParts& parts) {
  const StreamEditor* editor = &parts.editor;
  DatabaseQueue* database = &parts.database;
  SerialExecutor* writes = &parts.writes;
  MainExecutor* main = &parts.main;
  const Logger* logger = parts.logger;

  StreamEditing editing;
  editing.candidates = [=](std::int64_t streamID, std::function<void(Candidates)> done) {
    runEdit<Candidates>(*writes, *main,
                        [=]() -> Candidates {
                          try {
                            return editor->candidates(streamID);
                          } catch (const std::exception& error) {
                            note(logger, "Stream merge candidates could not be read", &error);
                            return {};
                          }
                        },
                        std::move(done), {});
  };
  editing.rename = [=](std::int64_t streamID, std::string name, std::function<void(bool)> done) {
    if (!nonEmptyTrimmed(name)) {
      // Refused before anything is queued; still answered on a later turn.
      main->post([done = std::move(done)] {
        if (done) done(false);
      });
      return;
    }
    runEdit<bool>(
        *writes, *main,
        [=]() {
          try {
            if (editor->rename(streamID, name)) return true;
            note(logger, "Stream rename wrote nothing", nullptr);
            return false;
          } catch (const std::exception& error) {
            note(logger, "Stream rename failed", &error);
            return false;
          }
        },
        std::move(done), false);
  };
  editing.setSummary = [=](std::int64_t streamID, std::string text) {
    const bool accepted = writes->post([=] {
      try {
        editor->setSummary(streamID, text);
      } catch (const std::exception& error) {
        note(logger, "Stream summary write failed", &error);
      }
    });
    if (!accepted) note(logger, "Stream summary write refused after shutdown", nullptr);
  };
  editing.merge = [=](std::int64_t sourceID, std::int64_t destinationID, std::function<void(bool)> done) {
    runEdit<bool>(
        *writes, *main,
        [=]() {
          if (sourceID == destinationID) return false;
          try {
            const auto survivor =
                database->write([&](Connection& db) { return editor->merge(db, sourceID, destinationID); });
            if (!survivor) note(logger, "Stream merge wrote nothing: a stream is missing", nullptr);
            return survivor.has_value();
          } catch (const std::exception& error) {
            note(logger, "Stream merge failed", &error);
            return false;
          }
        },
        std::move(done), false);
  };
  editing.unmerge = [=](std::int64_t mergeID, std::string anchorKey,
                        std::function<void(StreamUndoOutcome)> done) {
    runEdit<StreamUndoOutcome>(
        *writes, *main,
        [=]() {
          try {
            return editor->unmerge(mergeID, anchorKey).undone ? StreamUndoOutcome::undone
                                                              : StreamUndoOutcome::stale;
          } catch (const StreamMutationAbortError&) {
            return StreamUndoOutcome::stale;
          } catch (const std::exception& error) {
            note(logger, "Stream unmerge failed", &error);
            return StreamUndoOutcome::failed;
          }
        },
        std::move(done), StreamUndoOutcome::failed);
  };
  editing.removeItem = [=](std::int64_t thingID, std::int64_t streamID,
                           std::function<void(std::optional<std::int64_t>)> done) {
    runEdit<std::optional<std::int64_t>>(
        *writes, *main,
        [=]() -> std::optional<std::int64_t> {
          try {
            return database->write([&](Connection& db) { return editor->removeItem(db, streamID, thingID); });
          } catch (const std::exception& error) {
            note(logger, "Removing an item from a stream failed", &error);
            return std::nullopt;
          }
        },
        std::move(done), std::nullopt);
  };
  editing.restoreItem = [=](std::int64_t token, std::function<void(StreamUndoOutcome)> done) {
    runEdit<StreamUndoOutcome>(
        *writes, *main,
        [=]() {
          try {
            return database->write([&](Connection& db) { return editor->restoreItem(db, token); })
                       ? StreamUndoOutcome::undone
                       : StreamUndoOutcome::stale;
          } catch (const std::exception& error) {
            note(logger, "Restoring an item to a stream failed", &error);
            return StreamUndoOutcome::failed;
          }
        },
        std::move(done), StreamUndoOutcome::failed);
  };
  editing.setDesignation = [=](std::int64_t streamID, std::optional<Designation> designation) {
    const bool accepted = writes->post([=] {
      try {
        editor->setDesignation(streamID, designation);
      } catch (const std::exception& error) {
        note(logger, "Stream designation write failed", &error);
      }
    });
    if (!accepted) note(logger, "Stream designation write refused after shutdown", nullptr);
  };
  editing.isEnabled = true;
  return editing;
}

}  // namespace orlune
