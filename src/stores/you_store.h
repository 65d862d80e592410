#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/calendar.h"
#include "base/serial_executor.h"
#include "database/writes/you_engagement_event_write.h"
#include "profile/narration/you_profile_snapshot.h"
#include "profile/source/you_profile_source_snapshot.h"
#include "settings/store_observation_hooks.h"
#include "stores/store_change_registrar.h"
#include "stores/value_observation.h"

namespace orlune {

// Why the You page could not load. Raw value "database".
enum class YouFailureCategory { database };
std::string_view rawValue(YouFailureCategory category);
std::optional<YouFailureCategory> youFailureCategoryFromText(std::string_view text);

// What the You page shows: its content, a loading view, or a failure.
struct YouLoadState {
  struct Loading {
    bool operator==(const Loading&) const = default;
  };
  struct Ready {
    YouProfileSnapshot snapshot;
    bool operator==(const Ready&) const = default;
  };
  struct InitialFailure {
    YouFailureCategory category = YouFailureCategory::database;
    bool operator==(const InitialFailure&) const = default;
  };
  std::variant<Loading, Ready, InitialFailure> value;
  bool operator==(const YouLoadState&) const = default;

  bool isLoading() const { return std::holds_alternative<Loading>(value); }
  const YouProfileSnapshot* ready() const;
};

// What the store tells its instrumentation about its loads.
struct YouInstrumentationEvent {
  struct ObservationStarted {
    std::int64_t generation = 0;
    std::optional<std::int64_t> scheduleRevision;
    bool operator==(const ObservationStarted&) const = default;
  };
  struct QueryCompleted {
    std::int64_t generation = 0;
    std::int64_t durationMs = 0;
    std::optional<std::int64_t> scheduleRevision;
    int factRows = 0;
    int namedMeetingRows = 0;
    int collaboratorRows = 0;
    bool operator==(const QueryCompleted&) const = default;
  };
  struct QueryFailed {
    std::int64_t generation = 0;
    YouFailureCategory category = YouFailureCategory::database;
    bool operator==(const QueryFailed&) const = default;
  };
  std::variant<ObservationStarted, QueryCompleted, QueryFailed> value;
  bool operator==(const YouInstrumentationEvent&) const = default;
};

// What the store keeps of the source snapshot a page was built from: the
// page is all that is shown, so the rest of the source (the facts, the named
// evidence, the claim history) is dropped once the page is built, on the
// thread that built it.
struct YouSourceSummary {
  std::string today;
  std::optional<std::int64_t> scheduleRevision;  // the schedule's evidence-compatible revision
  YouProfileSourceRowCounts rowCounts;
  bool operator==(const YouSourceSummary&) const = default;

  static YouSourceSummary of(const YouProfileSourceSnapshot& source);
};

// Callable from any thread; empty records nothing.
struct YouInstrumentationHooks {
  std::function<void(const YouInstrumentationEvent&)> record;
};

// The view store of the You page: one observation of everything the page is
// built from, for one boundary day, turned into the page's content. It loads
// again after commits to the page's own tables only (the profile's facts and
// history, rollups, pins, holds, people, meetings, calendar events and
// snapshots, meta), never after recording alone.
//
// Main thread only. Loading the source snapshot and building the page from
// it both run off the main thread when a background executor is given (the
// page shows loading meanwhile); without one the first value is applied
// before startObservation returns. A failed load is logged, shows the
// failure state and is tried again after a back-off, so a passing error does
// not leave the page failed until it is reopened. A load that gives the
// page and the source summary last delivered is held back. Results of an
// older observation or of another day are dropped.
class YouStore {
 public:
  enum class Field { sourceSummary, boundaryDay, observationGeneration, loadState };
  using ObserverId = StoreChangeRegistrar<Field>::ObserverId;

  // Reads the source snapshot for a day inside the observation's read.
  using LoadSource = std::function<YouProfileSourceSnapshot(Connection&, const std::string& today,
                                                            std::int64_t nowMs, const Calendar& calendar)>;
  // Builds the page from a source snapshot. Pure.
  using MakeSnapshot = std::function<YouProfileSnapshot(const YouProfileSourceSnapshot&, const Calendar&)>;

  struct Dependencies {
    ValueObservationContext context;
    std::function<std::int64_t()> now;   // epoch ms, any thread
    std::function<Calendar()> calendar;  // the user's current calendar
    StoreObservationHooks hooks;
    YouInstrumentationHooks instrumentation;
    LoadSource loadSource;
    MakeSnapshot makeSnapshot;
    // Where first loads and engagement writes run; nullptr: on the caller.
    SerialExecutor* background = nullptr;
    // Where the page read ahead of its first visit runs; nullptr: where the
    // first loads run. The thread of the app's other large reads ahead keeps
    // their passing memory from adding up with this one's.
    SerialExecutor* readAhead = nullptr;
  };

  explicit YouStore(Dependencies dependencies);
  ~YouStore();
  YouStore(const YouStore&) = delete;
  YouStore& operator=(const YouStore&) = delete;

  // (Re)starts the observation for the current boundary day.
  void startObservation();
  // Builds the page for the current boundary day once, ahead of its first
  // visit, off the main thread, while nothing observes and nothing is
  // ready: the page then opens on it at once, and its observation's first
  // load replaces it only when it differs. Follows nothing.
  void prefetch();
  // Ends the observation (the page went away); the fields keep their values.
  void stopObservation();
  bool isObserving() const;
  // Does not restart the observation; callers start it afterwards.
  void setBoundaryDay(std::string day);
  std::string todayDayKey() const;
  // Stores the event with the current time and its day, off the main thread
  // when a background executor is given. Failures and events the table
  // cannot hold are logged, never shown.
  void recordEngagement(const YouEngagementEvent& event);

  const YouLoadState& loadState() const;
  const std::string& boundaryDay() const;
  // Of the source snapshot the shown page was built from; none while
  // loading or after a failure.
  const std::optional<YouSourceSummary>& sourceSummary() const;
  std::int64_t observationGeneration() const;

  ObserverId addObserver(std::function<void(Field)> observer);
  void removeObserver(ObserverId id);

 private:
  struct ReadAhead;
  struct Core;
  struct Running;
  Dependencies dependencies_;
  std::shared_ptr<Core> core_;
  std::shared_ptr<Running> running_;
};

}  // namespace orlune
