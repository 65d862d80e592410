#include "app/journal_watch.h"

#include <utility>

#include "base/logger.h"
#include "base/main_executor.h"
#include "base/repeating_loop.h"
#include "database/orlune_database.h"

namespace orlune {

JournalWatch::JournalWatch(OrluneDatabase& database, MainExecutor& main, const Logger* logger,
                           std::function<std::int64_t()> nowMs, std::function<void(const Lost&)> tell,
                           std::chrono::milliseconds interval)
    : database_(database),
      main_(main),
      logger_(logger),
      nowMs_(std::move(nowMs)),
      tell_(std::move(tell)),
      interval_(interval) {}

JournalWatch::~JournalWatch() {
  loop_.reset();
  alive_.reset();
}

void JournalWatch::start() {
  if (loop_) return;
  loop_ = std::make_unique<RepeatingLoop>(RepeatingLoop::Options{interval_, interval_, "journal-watch"},
                                          [this](std::stop_token) { checkOnce(); });
}

std::optional<JournalWatch::Lost> JournalWatch::lost() const {
  std::lock_guard lock(mutex_);
  return lost_;
}

std::filesystem::path JournalWatch::sessionCopyPath(const std::filesystem::path& journal,
                                                    std::int64_t nowMs) {
  return journal.parent_path() / ("journal-replaced-" + journalFileStamp(nowMs) + ".db");
}

void JournalWatch::checkOnce() {
  {
    std::lock_guard lock(mutex_);
    if (lost_) return;
  }
  const JournalPlace place = database_.journalPlace();
  if (place == JournalPlace::inPlace) return;
  // Nothing more goes into a file the user no longer has at the path.
  database_.holdWritesForLostJournal(place);
  Lost lost{place, database_.path(), {}, {}};
  if (place == JournalPlace::removed) {
    if (logger_) {
      logger_->fault(
          LogCategory::History,
          "journal.db was removed while recording; writing stopped, nothing is recreated until the "
          "user chooses");
    }
  } else {
    // The file put in its place stays as it is; the session's data goes to
    // a copy beside it, and the log the connection keeps beside the path is
    // emptied into the file it belongs to.
    lost.sessionCopy = sessionCopyPath(lost.journal, nowMs_());
    try {
      database_.copyHeldJournal(lost.sessionCopy);
    } catch (const std::exception& error) {
      lost.copyError = error.what();
      lost.sessionCopy.clear();
    }
    database_.emptyLog();
    if (logger_) {
      logger_->fault(
          LogCategory::History,
          lost.copyError.empty()
              ? "journal.db was replaced while recording; writing stopped, the file put in place is "
                "left as it is and the session's data was copied to " +
                    lost.sessionCopy.filename().string()
              : "journal.db was replaced while recording; writing stopped, and the session's data "
                "could not be copied: " +
                    lost.copyError);
    }
  }
  {
    std::lock_guard lock(mutex_);
    lost_ = lost;
  }
  // Told on the main thread, unless the watch has gone by then.
  main_.post([alive = std::weak_ptr<bool>(alive_), tell = tell_, lost] {
    if (alive.expired() || !tell) return;
    tell(lost);
  });
}

void JournalWatch::finishIntoHeldFile(const std::function<void()>& finishCapture) {
  // Whatever capture holds goes into the file the database holds, which is
  // then copied whole; writes pause again before anything else.
  database_.writer().resumeWrites();
  try {
    if (finishCapture) finishCapture();
  } catch (...) {
    database_.holdWritesForLostJournal(database_.journalPlace());
    throw;
  }
  const JournalPlace now = database_.journalPlace();
  database_.holdWritesForLostJournal(now == JournalPlace::inPlace ? JournalPlace::removed : now);
  database_.emptyLog();
}

void JournalWatch::putBack(const std::function<void()>& finishCapture) {
  finishIntoHeldFile(finishCapture);
  database_.copyHeldJournal(database_.path());
  if (logger_) logger_->info(LogCategory::History, "journal.db was put back from what the app held");
}

void JournalWatch::refreshSessionCopy(const std::function<void()>& finishCapture) {
  const auto found = lost();
  finishIntoHeldFile(finishCapture);
  const auto copy =
      found && !found->sessionCopy.empty() ? found->sessionCopy : sessionCopyPath(database_.path(), nowMs_());
  database_.copyHeldJournal(copy, true);
}

}  // namespace orlune
