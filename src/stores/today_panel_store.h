#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/calendar.h"
#include "model/day/day_snapshot_live.h"
#include "model/today/today_rest_of_day.h"
#include "settings/store_observation_hooks.h"
#include "stores/observation_handle.h"
#include "stores/store_change_registrar.h"
#include "stores/value_observation.h"

namespace orlune {

class Connection;
class SerialExecutor;

// The view store behind the Today panel besides the day store: whether any
// work stream exists yet, and the inputs of the rest-of-today line (the
// calendar's state, the day's working intervals, the day's events of the
// last ready calendar generation), kept current by two observations of one
// day. The line itself is computed from the inputs on demand and kept for
// the rest of the minute, until the inputs change.
//
// Main thread only. With a background executor the observations start, and
// take their first values, off the main thread (the panel shows "Checking
// Calendar." meanwhile); without one the first values are applied before
// `start` returns. Values of an observation that was stopped are dropped.
class TodayPanelStore final : public DaySnapshotPanelStore {
 public:
  enum class Field { day, hasLoaded, hasAnyStream, restInputs };
  using ObserverId = StoreChangeRegistrar<Field>::ObserverId;

  struct Dependencies {
    ValueObservationContext context;
    // The calendar day starts and working intervals are computed in (the
    // application's day store uses the same).
    std::function<Calendar()> calendar;
    StoreObservationHooks hooks;
    std::string day;  // the day observed until `start` names another
    // Where observations start and take their first values; nullptr: on
    // the caller.
    SerialExecutor* background = nullptr;
  };

  explicit TodayPanelStore(Dependencies dependencies);
  ~TodayPanelStore() override;
  TodayPanelStore(const TodayPanelStore&) = delete;
  TodayPanelStore& operator=(const TodayPanelStore&) = delete;

  // Starts both observations for the day (none keeps the current one);
  // nothing restarts while they run for that day. Moving to another day
  // first drops the old day's inputs.
  void start(std::optional<std::string> day = std::nullopt);
  // Ends both observations; the published values stay.
  void stop();
  bool isObserving() const;

  // The rest-of-today line at now (epoch ms), or nothing until inputs have
  // arrived. Computed at most once per minute of now and input revision.
  std::optional<TodayRestOfDay> restOfDay(std::int64_t now);

  const std::string& day() const;
  bool hasLoaded() const;
  bool hasAnyStream() const;
  const std::optional<TodayRestOfDayInputs>& restInputs() const;
  // Announces unless both are absent or both present and equal.
  void setRestInputs(std::optional<TodayRestOfDayInputs> inputs);
  // Counts input changes (equal values included); not published.
  std::int64_t revision() const;
  // How many times the rest-of-day line was computed (not published).
  std::int64_t restComputations() const;

  std::optional<CalendarTruthStatus> restInputsCalendarStatus() const override;

  ObserverId addObserver(std::function<void(Field)> observer);
  void removeObserver(ObserverId id);

  // Whether the streams table has a row; reports the query first.
  static bool fetchHasAnyStream(Connection& db, const StoreObservationHooks& hooks);
  // The rest-of-day inputs of a day; reports the query first. Throws the
  // database error; a malformed day or no ready generation gives no events.
  static TodayRestOfDayInputs fetchRestInputs(Connection& db, const std::string& day,
                                              const Calendar& calendar, const StoreObservationHooks& hooks);

 private:
  struct Core;
  struct Running;

  Dependencies dependencies_;
  std::shared_ptr<Core> core_;
  std::shared_ptr<Running> running_;
};

}  // namespace orlune
