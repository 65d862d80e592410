#include "model/planning/craft_schedule_runner.h"

#include "model/planning/craft_schedule_service.h"

namespace orlune {

CraftScheduleRunner::CraftScheduleRunner(CraftScheduleService& service) : service_(service) {}

CraftScheduleRunner::~CraftScheduleRunner() { executor_.shutdown(); }

void CraftScheduleRunner::launch() {
  executor_.post([this] {
    try {
      service_.launch();
    } catch (...) {
      // A lifecycle left quiescing stays so until the next start.
    }
    try {
      service_.syncAndRefresh();
    } catch (...) {
      // Tried again at the next snapshot or refresh.
    }
  });
  storeFocusRuns();
}

void CraftScheduleRunner::snapshotArrived(const CalendarTruthState& state) {
  bool schedule = false;
  {
    std::lock_guard lock(mutex_);
    schedule = !pendingSnapshot_.has_value();
    pendingSnapshot_ = state;
  }
  if (schedule) executor_.post([this] { runPendingSnapshot(); });
}

void CraftScheduleRunner::runPendingSnapshot() {
  std::optional<CalendarTruthState> state;
  {
    std::lock_guard lock(mutex_);
    state.swap(pendingSnapshot_);
  }
  if (!state) return;
  try {
    service_.handleSnapshot(*state);
  } catch (...) {
    // Tried again at the next snapshot or refresh.
  }
}

void CraftScheduleRunner::refresh() {
  bool schedule = false;
  {
    std::lock_guard lock(mutex_);
    schedule = !refreshPending_;
    refreshPending_ = true;
  }
  if (schedule) executor_.post([this] { runPendingRefresh(); });
}

void CraftScheduleRunner::runPendingRefresh() {
  {
    std::lock_guard lock(mutex_);
    refreshPending_ = false;
  }
  try {
    service_.refresh();
  } catch (...) {
    // Tried again at the next snapshot or refresh.
  }
  storeFocusRuns();
}

void CraftScheduleRunner::storeFocusRuns() {
  {
    std::lock_guard lock(mutex_);
    if (focusRunsPending_) return;
    focusRunsPending_ = true;
  }
  executor_.post([this] { runFocusRunBatch(); });
}

void CraftScheduleRunner::runFocusRunBatch() {
  bool more = false;
  try {
    more = service_.storeFocusRunBatch();
  } catch (...) {
    // Tried again at the next refresh.
  }
  if (more) {
    executor_.post([this] { runFocusRunBatch(); });
    return;
  }
  std::lock_guard lock(mutex_);
  focusRunsPending_ = false;
}

void CraftScheduleRunner::waitUntilIdle() {
  executor_.submit([] {}).wait();
}

}  // namespace orlune
