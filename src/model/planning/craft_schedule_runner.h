#pragma once

#include <future>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include "base/serial_executor.h"
#include "calendar/calendar_truth_state.h"

namespace orlune {

class CraftScheduleService;

// Runs the schedule service on a planning thread of its own, never on the UI
// thread, and keeps calendar syncs from multiplying its work: a snapshot or
// refresh that arrives while an earlier one still waits to run replaces it
// (the latest snapshot wins), so a burst of syncs during a drain costs one
// more pass, not one per sync.
//
// Errors of the service are discarded here, as its background callers do;
// the next snapshot or refresh runs the same steps again.
class CraftScheduleRunner {
 public:
  explicit CraftScheduleRunner(CraftScheduleService& service);
  // Drops what waits, lets the running step finish and joins the thread.
  ~CraftScheduleRunner();
  CraftScheduleRunner(const CraftScheduleRunner&) = delete;
  CraftScheduleRunner& operator=(const CraftScheduleRunner&) = delete;

  // At start: reopens a cleanup a quit or crash left behind, then refreshes,
  // whose drain recovers the writes an earlier process left unfinished.
  void launch();
  // A background calendar sync finished.
  void snapshotArrived(const CalendarTruthState& state);
  // The application became active.
  void refresh();
  // Brings the stored focus runs up to date, one short write per task, so
  // that a quit waits for one write at most. launch and refresh do it too.
  void storeFocusRuns();

  // Runs fn on the planning thread; the future carries its result.
  template <typename F>
  auto submit(F&& fn) -> std::future<std::invoke_result_t<std::decay_t<F>&>> {
    return executor_.submit(std::forward<F>(fn));
  }
  // Returns once everything posted so far has run.
  void waitUntilIdle();

 private:
  void runPendingSnapshot();
  void runPendingRefresh();
  void runFocusRunBatch();

  CraftScheduleService& service_;
  std::mutex mutex_;
  std::optional<CalendarTruthState> pendingSnapshot_;
  bool refreshPending_ = false;
  bool focusRunsPending_ = false;
  // Declared last: stopped and joined before the fields above go.
  SerialExecutor executor_{"planning", SerialExecutor::ShutdownPolicy::DropPending, BackgroundPriority::low};
};

}  // namespace orlune
