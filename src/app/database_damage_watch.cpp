#include "app/database_damage_watch.h"

#include <utility>

#include "base/thread_priority.h"

namespace orlune {

DatabaseDamageNotice databaseDamageNotice(const std::filesystem::path& path) {
  return DatabaseDamageNotice{"Orlune stopped recording",
                              "Orlune's database file is damaged. To keep what it still holds, Orlune has "
                              "stopped writing to it and left "
                              "the file as it is: " +
                                  path.string() + ". Keep a copy of that file before you try to repair it."};
}

DatabaseDamageWatch::DatabaseDamageWatch(OrluneDatabase& database, const Logger& logger,
                                         std::function<void(const DatabaseDamageNotice&)> tellUser)
    : database_(database), logger_(logger), tellUser_(std::move(tellUser)) {}

DatabaseDamageWatch::~DatabaseDamageWatch() {
  executor_.shutdown();
  database_.writer().onWritesStopped({});
}

void DatabaseDamageWatch::start() {
  database_.writer().onWritesStopped([this] { writesStopped(); });
  if (const auto held = database_.heldCheck(); held.valid()) {
    // The open's own thread checks the file while writes wait: its outcome
    // is logged here.
    executor_.post([this, held] {
      const HeldOpenCheck& ended = held.get();
      logCheck(ended.report);
      if (!ended.stepsFailure.empty()) {
        logger_.error(LogCategory::History,
                      "start-up repairs failed (" + ended.stepsFailure + "); retrying next launch");
      }
    });
    return;
  }
  if (!database_.checkDeferred()) return;
  executor_.post([this] {
    // The file was sound when it was closed: its check takes only the time
    // and the disk that nothing else wants.
    runThisThreadInTheBackground();
    logCheck(database_.checkIntegrity());
  });
}

void DatabaseDamageWatch::logCheck(const IntegrityReport& report) const {
  if (report.verdict == IntegrityVerdict::damaged) {
    logger_.fault(LogCategory::History, "database quick check: " + report.detail);
  } else if (report.verdict == IntegrityVerdict::unchecked) {
    logger_.warning(LogCategory::History, "database quick check could not run: " + report.detail);
  }
}

void DatabaseDamageWatch::waitForCheck() {
  executor_.submit([] {}).wait();
}

void DatabaseDamageWatch::writesStopped() {
  if (told_.exchange(true)) return;
  logger_.fault(LogCategory::History,
                "database file is damaged; writing stopped and the file is left as it is");
  if (tellUser_) tellUser_(databaseDamageNotice(database_.path()));
}

}  // namespace orlune
