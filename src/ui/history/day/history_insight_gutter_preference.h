#pragma once

#include <functional>
#include <memory>

namespace orlune {

class DatabaseQueue;
class Logger;
class MainExecutor;
class SerialExecutor;

// The day page's one stored piece of state: whether its insight gutter is
// collapsed (the meta value "historyInsightGutterCollapsed", "1" collapsed,
// "0" expanded; anything else reads expanded). Reads and writes run on the
// background executor (on the caller's thread when there is none) and report
// on the main executor, so the page never waits for the database. Failures
// are logged once each under "history" with the error's type name; a failed
// load answers expanded, a failed save reports false and the page keeps what
// it showed. Answers for a preference that was destroyed are dropped.
class HistoryInsightGutterPreference {
 public:
  HistoryInsightGutterPreference(DatabaseQueue& database, SerialExecutor* background, MainExecutor& main,
                                 const Logger* logger);
  ~HistoryInsightGutterPreference();
  HistoryInsightGutterPreference(const HistoryInsightGutterPreference&) = delete;
  HistoryInsightGutterPreference& operator=(const HistoryInsightGutterPreference&) = delete;

  void load(std::function<void(bool collapsed)> done);
  // Stores "1" or "0" in one write; `done` learns whether it was stored.
  void save(bool collapsed, std::function<void(bool saved)> done);

 private:
  struct Shared;
  void run(std::function<void()> task);

  DatabaseQueue& database_;
  SerialExecutor* background_;
  MainExecutor& main_;
  const Logger* logger_;
  std::shared_ptr<Shared> alive_;
};

}  // namespace orlune
