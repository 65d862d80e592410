#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "base/calendar.h"
#include "stores/value_observation.h"

namespace orlune {

class ReadConnectionPool;

// Reads the streams' history ahead of the day stores, so that a day store
// opened on any day up to today finds it kept (StreamHistoryCache) and reads
// only what changed since: once when started, and again after each commit
// that may have changed the stream ownership, which leaves nothing kept
// (SQLite counts the writes of every trigger a statement may fire, so block
// and thing writes run it too, each then reading only the days that
// changed). Every read runs on the context's fetch executor, on one of the
// readers' connections: a pass over a whole history takes the better part
// of a second, and the writer's queue (which the main thread's reads share)
// stays free meanwhile. Commits that arrive while a read is queued share
// it. Without a fetch executor nothing is read ahead. Main thread only.
class StreamHistoryWarmer {
 public:
  // `nowMs` is called on the fetch executor.
  StreamHistoryWarmer(ValueObservationContext context, ReadConnectionPool& readers,
                      std::function<Calendar()> calendar, std::function<std::int64_t()> nowMs);
  ~StreamHistoryWarmer();
  StreamHistoryWarmer(const StreamHistoryWarmer&) = delete;
  StreamHistoryWarmer& operator=(const StreamHistoryWarmer&) = delete;

  // Starts reading ahead; nothing when already started.
  void start();
  void stop();

 private:
  struct Running;
  ValueObservationContext context_;
  ReadConnectionPool& readers_;
  std::function<Calendar()> calendar_;
  std::function<std::int64_t()> nowMs_;
  std::shared_ptr<Running> running_;
};

}  // namespace orlune
