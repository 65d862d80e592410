#pragma once

#include <memory>

#include "base/clock.h"
#include "base/serial_executor.h"
#include "capture/engine/live_capture_feed.h"
#include "stores/day_store.h"
#include "stores/observation_retry_timer.h"
#include "stores/stream_history_warmer.h"
#include "stores/week_store.h"

namespace orlune {

class DatabaseQueue;
class Logger;
class MainExecutor;
class ReadConnectionPool;

// The application's view stores: today's day store (in the host's current
// calendar, following its zone) and the week store, with hooks that do
// nothing. Their observations fetch after commits on a thread of their own,
// so capture's writes never wait for the views, and failed fetches are
// retried on a timer thread. Capture's live state reaches both stores
// through applyLiveCapture. The streams' history is read ahead on the fetch
// thread, so a day store opened later reads only its own day. Main thread
// only.
class StoreWiring {
 public:
  // The streams' history is read ahead on one of `readers`' connections.
  StoreWiring(DatabaseQueue& database, ReadConnectionPool& readers, MainExecutor& mainExecutor,
              const Logger* logger);
  ~StoreWiring();
  StoreWiring(const StoreWiring&) = delete;
  StoreWiring& operator=(const StoreWiring&) = delete;

  DayStore& dayStore() { return *dayStore_; }
  WeekStore& weekStore() { return *weekStore_; }

  // One step of the live-data loop: the open block into both stores, the
  // degraded and pending unobserved intervals into the day store; the
  // stores announce only what changed.
  void applyLiveCapture(const LiveCaptureSnapshot& snapshot);

 private:
  SystemClock clock_;
  ThreadObservationRetryTimer retryTimer_;
  // The window's own reads (the shown day first) run as the window does:
  // lowered, they would share the cores with the upkeep over the history
  // and the window would wait for both.
  SerialExecutor fetchExecutor_{"view fetches"};
  std::unique_ptr<DayStore> dayStore_;
  std::unique_ptr<WeekStore> weekStore_;
  std::unique_ptr<StreamHistoryWarmer> historyWarmer_;
};

}  // namespace orlune
