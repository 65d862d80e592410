#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "model/streams/stream_roster.h"
#include "model/work/work_roster_history.h"
#include "model/work/work_roster_search_texts.h"
#include "model/work/work_roster_snapshot.h"
#include "settings/store_observation_hooks.h"
#include "stores/store_change_registrar.h"
#include "stores/value_observation.h"

namespace orlune {

// The view store of the Streams roster and the Insights page: for a period
// ending on a day it holds one WorkRosterSnapshot, built from two reads.
//
// The period read (everything about the period itself) is one value
// observation: it runs again after each commit to a table it read, on the
// context's fetch executor, and its first run, too, leaves the main thread.
// The whole-history read (every block before the period, for the streams'
// first days, their days over all time and the items' icons) runs in the
// background only when its key changes (another start day, ownership,
// number of older blocks or earliest older day), so a block recorded inside
// the period never reads the whole history again. Its result lands only
// while its key is still the one in flight; a failed read is tried again
// after a back-off (one second, doubling, at most a minute) while the period
// keeps asking for the same key, and meanwhile the snapshot goes without
// whole-history facts.
//
// The published snapshot is put together from the two reads, and its texts
// folded for the roster's search, off the main thread as well; the two are
// handed over together, shared (never copied) with the views, and a new
// snapshot is handed over only when its content changed.
//
// Main thread only.
class WorkRosterStore {
 public:
  enum class Field { period, endDay, includesInsights, snapshot, hasLoaded, loadFailed };
  using ObserverId = StoreChangeRegistrar<Field>::ObserverId;

  // The whole-history read; may throw the database error.
  using FetchHistory = std::function<WorkRosterHistory(const WorkRosterHistoryKey&, Connection&)>;
  // Runs a task off the main thread; empty runs it on the caller's thread.
  using Background = std::function<void(std::function<void()>)>;

  struct Dependencies {
    ValueObservationContext context;
    std::function<Calendar()> calendar;  // the user's current calendar
    std::function<std::int64_t()> now;   // epoch ms, any thread
    StoreObservationHooks hooks;
    // Empty: readWholeHistory in the user's calendar.
    FetchHistory fetchHistory;
    // Where whole-history reads and member reads run.
    Background background;
    // Where the published snapshot and its search texts are put together;
    // empty: on the main thread, at once.
    Background compose;
  };

  // Starts idle, on two weeks ending today, with the Insights figures and
  // the empty snapshot.
  explicit WorkRosterStore(Dependencies dependencies);
  ~WorkRosterStore();
  WorkRosterStore(const WorkRosterStore&) = delete;
  WorkRosterStore& operator=(const WorkRosterStore&) = delete;

  // Points the store at a period, last day and Insights choice (an absent
  // argument keeps the current one). While observing the same three
  // targets nothing happens; otherwise the running observation ends, the
  // targets are set, the empty snapshot is shown with hasLoaded and
  // loadFailed false, and a new period observation starts. What the
  // whole-history read holds stays.
  // After a stop, the same three targets start the observation again and
  // keep the snapshot shown until the new one lands.
  void observe(std::optional<StreamRosterPeriod> period = std::nullopt,
               std::optional<std::string> endDay = std::nullopt,
               std::optional<bool> includesInsights = std::nullopt);
  // Ends the period observation and the whole-history read while no page
  // that shows the store is on screen; what is published stays.
  void stopObserving();
  bool isObserving() const;
  // Reads ahead, while no page shows the store, the whole history that the
  // store's period ending on `endDay` needs: its key off the main thread,
  // then its read as an observation would start it, so that the first
  // observation of those targets finds it held (or in flight) instead of
  // waiting for a pass over every block. Nothing while observing or while a
  // whole-history read is in flight; a held history is not read again, and
  // a failed read is not tried again until an observation asks for it.
  // With the history held, the Streams page's value (the store's period
  // ending on `endDay`, without the Insights figures) is read and put
  // together as well, and kept aside: nothing is published. The first
  // observation of exactly those targets publishes it at once (hasLoaded)
  // and follows on from it, reading again only after a commit that changed
  // what it read, that one made since the read ahead began included. Any
  // observation lets it go.
  void readAhead(std::string endDay);
  // Sets the period without starting anything (for a store not observing).
  void setPeriod(StreamRosterPeriod period);

  // The member things of one stream, most recently supported first. A list
  // read since the last period value is handed over at once; otherwise it
  // is read off the main thread and `done` runs later on the main thread.
  // A failed read hands over an empty list with `failed` true, and is not
  // kept: the next request reads again. A read that began before a period
  // value arrived is handed over but not kept.
  using MembersDone = std::function<void(const std::vector<StreamMember>& members, bool failed)>;
  void members(std::int64_t streamID, MembersDone done);

  // ---- Published fields.
  StreamRosterPeriod period() const;
  const std::string& endDay() const;
  bool includesInsights() const;
  const WorkRosterSnapshot& snapshot() const;
  // The same snapshot, shared, and the texts folded for searching it.
  const std::shared_ptr<const WorkRosterSnapshot>& sharedSnapshot() const;
  const std::shared_ptr<const WorkRosterSearchTexts>& searchTexts() const;
  bool hasLoaded() const;
  bool loadFailed() const;

  // ---- State the views do not observe, for tests and instrumentation.
  bool isHistoryReadInFlight() const;
  const WorkRosterHistory* history() const;

  ObserverId addObserver(std::function<void(Field)> observer);
  void removeObserver(ObserverId id);

  // The application's whole-history read.
  static WorkRosterHistory readWholeHistory(const WorkRosterHistoryKey& key, Connection& db,
                                            const Calendar& calendar);

 private:
  struct Core;
  std::shared_ptr<Core> core_;
};

}  // namespace orlune
