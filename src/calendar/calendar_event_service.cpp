#include "calendar/calendar_event_service.h"

#include <time.h>

#include <deque>
#include <exception>
#include <utility>
#include <vector>

#include "base/logger.h"
#include "base/main_executor.h"
#include "base/repeating_loop.h"
#include "base/serial_executor.h"
#include "calendar/calendar_event_source.h"
#include "calendar/calendar_name_directory.h"
#include "calendar/calendar_snapshot_write.h"
#include "calendar/calendar_store.h"
#include "calendar/meeting_span_linker.h"
#include "database/derived_day_writers.h"
#include "database/sql/database_queue.h"
#include "settings/meta_store.h"

namespace orlune {

// Named rather than anonymous: the service's Core holds these types as fields.
namespace calendar_event_service_detail {

using StateCallback = std::function<void(const CalendarTruthState&)>;

struct PendingSnapshotRequest {
  CalendarSnapshotRequest kind = CalendarSnapshotRequest::background;
  std::vector<StateCallback> continuations;
};

struct SnapshotWindow {
  std::int64_t nowMs = 0;
  std::int64_t start = 0;
  std::int64_t end = 0;
};

// What the service's database tasks use: fixed when the service is made,
// shared by the tasks, used only on the database executor.
struct CalendarDatabaseSide {
  DatabaseQueue* database = nullptr;
  std::function<Calendar()> calendar;
  const CalendarCapabilityMatrix* matrix = nullptr;
  std::shared_ptr<CalendarNameDirectory> calendarNames;
  std::shared_ptr<MeetingSpanLinker> meetingSpans;
  std::shared_ptr<DerivedDayWriters> derivedDays;
  const Logger* logger = nullptr;

  void log(LogLevel level, std::string_view message) const {
    if (logger) logger->log(LogCategory::Model, level, message);
  }

  bool readEnabled() const {
    try {
      return MetaStore(*database).calendarEnabled();
    } catch (const std::exception&) {
      return false;
    }
  }

  std::optional<std::int64_t> insertRow(CalendarTruthStatus status, const SnapshotWindow& window) const {
    try {
      return database->write([&](Connection& c) {
        return insertGeneration(c, status, window.start, window.end, window.nowMs, matrix->version);
      });
    } catch (const std::exception&) {
      log(LogLevel::Error, status == CalendarTruthStatus::checking
                               ? "calendar: storing a checking generation failed"
                               : "calendar: storing an unavailable generation failed");
      return std::nullopt;
    }
  }

  void markGeneration(std::int64_t generation, CalendarTruthStatus status) const {
    try {
      database->write([&](Connection& c) { updateGenerationState(c, generation, status); });
    } catch (const std::exception&) {
      log(LogLevel::Error, "calendar: updating a generation failed");
    }
  }

  // Stores what one run fetched and gives the run's state.
  CalendarTruthState storeOutcome(const SnapshotWindow& window, std::int64_t generation,
                                  const CalendarFetchOutcome& outcome) const {
    CalendarTruthState state{
        CalendarTruthStatus::failed, generation, window.start, window.end, window.nowMs, {}};
    switch (outcome.kind) {
      case CalendarFetchOutcome::Kind::stale:
        state.status = CalendarTruthStatus::stale;
        markGeneration(generation, state.status);
        return state;
      case CalendarFetchOutcome::Kind::revoked:
        state.status = CalendarTruthStatus::revoked;
        markGeneration(generation, state.status);
        return state;
      case CalendarFetchOutcome::Kind::failed:
        markGeneration(generation, state.status);
        return state;
      case CalendarFetchOutcome::Kind::events:
        break;
    }
    const auto qualification = matrix->qualification(outcome.defaultCalendarKey);
    if (calendarNames) calendarNames->update(outcome.events);
    NoMeetingSpanLinker noLinker;
    NoDerivedDayWriters noDerived;
    CalendarSnapshotFollowers followers{
        meetingSpans ? *meetingSpans : static_cast<MeetingSpanLinker&>(noLinker),
        derivedDays ? *derivedDays : static_cast<DerivedDayWriters&>(noDerived)};
    try {
      const Calendar zone = calendar();
      const CalendarSnapshotInput input{window.start, window.end, &outcome.events,
                                        window.nowMs, generation, qualification};
      database->write([&](Connection& c) { writeCalendarSnapshot(c, input, zone, followers); });
    } catch (const std::exception&) {
      log(LogLevel::Error, "calendar: the snapshot write failed and was rolled back");
      markGeneration(generation, CalendarTruthStatus::failed);
      return state;
    }
    state.status = CalendarTruthStatus::ready;
    state.writeQualification = qualification;
    return state;
  }
};

std::shared_ptr<void> startDailyLoop(std::chrono::milliseconds interval, std::function<void()> pass) {
  RepeatingLoop::Options options;
  options.interval = interval;
  options.name = "calendar-daily";
  return std::make_shared<RepeatingLoop>(options, [pass = std::move(pass)](std::stop_token) { pass(); });
}

}  // namespace calendar_event_service_detail

using namespace calendar_event_service_detail;

struct CalendarEventService::Core : std::enable_shared_from_this<Core> {
  Dependencies deps;
  std::shared_ptr<const CalendarDatabaseSide> side;
  // Shared with the completions of fetches, which may come from the
  // source's thread after the service is gone: they then find it shut down.
  std::shared_ptr<SerialExecutor> databaseExecutor;
  bool ownsDatabaseExecutor = false;
  StateCallback onBackgroundSnapshot;
  bool triggersInstalled = false;
  std::shared_ptr<void> dailyTask;
  std::deque<PendingSnapshotRequest> pendingRequests;
  std::optional<PendingSnapshotRequest> activeRequest;
  bool activeRunReading = false;  // the active run has asked the source for events
  bool drainsRequests = false;

  // Posts fn to the main thread, to run only while the service exists.
  template <class F>
  void onMain(F fn) {
    std::weak_ptr<Core> weak = shared_from_this();
    deps.mainExecutor->post([weak, fn = std::move(fn)]() mutable {
      if (auto core = weak.lock()) fn(*core);
    });
  }
  // A completion for an asynchronous source call, continuing on the main thread.
  template <class T, class F>
  std::function<void(T)> continueOnMain(F fn) {
    std::weak_ptr<Core> weak = shared_from_this();
    MainExecutor* main = deps.mainExecutor;
    return [weak, main, fn = std::move(fn)](T value) mutable {
      main->post([weak, fn, value = std::move(value)]() mutable {
        if (auto core = weak.lock()) fn(*core, std::move(value));
      });
    };
  }
  // Runs work on the database executor and hands its result to then, on the
  // main thread; neither runs once the service is gone.
  template <class Work, class Then>
  void onDatabase(Work work, Then then) {
    std::weak_ptr<Core> weak = shared_from_this();
    databaseExecutor->post([weak, main = deps.mainExecutor, side = side, work = std::move(work),
                            then = std::move(then)]() mutable {
      if (weak.expired()) return;
      auto result = work(*side);
      main->post([weak, then = std::move(then), result = std::move(result)]() mutable {
        if (auto core = weak.lock()) then(*core, std::move(result));
      });
    });
  }
  // Reads the switch on the database executor; fn gets it on the main thread.
  template <class F>
  void whenEnabledKnown(F fn) {
    onDatabase([](const CalendarDatabaseSide& database) { return database.readEnabled(); }, std::move(fn));
  }

  SnapshotWindow takeWindow() const {
    const std::int64_t now = deps.nowMs();
    return {now, now - kCalendarSnapshotHalfWindowMs, now + kCalendarSnapshotHalfWindowMs};
  }

  void recordUnavailable(CalendarTruthStatus status) {
    const auto window = takeWindow();
    onDatabase(
        [status, window](const CalendarDatabaseSide& database) { return database.insertRow(status, window); },
        [](Core&, std::optional<std::int64_t>) {});
  }

  void backgroundSync() {
    syncNow(CalendarSnapshotRequest::background, [weak = weak_from_this()](const CalendarTruthState& state) {
      auto core = weak.lock();
      if (core && core->onBackgroundSnapshot) core->onBackgroundSnapshot(state);
    });
  }

  void installTriggers() {
    if (triggersInstalled) return;
    triggersInstalled = true;
    std::weak_ptr<Core> weak = shared_from_this();
    MainExecutor* main = deps.mainExecutor;
    auto postSync = [weak, main](bool timeZone) {
      main->post([weak, timeZone] {
        auto core = weak.lock();
        if (!core) return;
        if (timeZone) ::tzset();  // the zone is read afresh by every later calendar
        core->backgroundSync();
      });
    };
    if (deps.changeSignals) {
      deps.changeSignals->start([postSync] { postSync(false); }, [postSync] { postSync(true); });
    }
    auto scheduler = deps.dailyScheduler ? deps.dailyScheduler : DailyScheduler(startDailyLoop);
    dailyTask = scheduler(deps.dailyInterval, [postSync] { postSync(false); });
  }

  void stop() {
    if (deps.changeSignals) deps.changeSignals->stop();
    dailyTask.reset();
    triggersInstalled = false;
  }

  void syncNow(CalendarSnapshotRequest request, StateCallback done) {
    whenEnabledKnown([request, done = std::move(done)](Core& core, bool enabled) mutable {
      if (!enabled) {
        done(CalendarTruthState{
            CalendarTruthStatus::off, std::nullopt, std::nullopt, std::nullopt, core.deps.nowMs(), {}});
        return;
      }
      core.enqueue(request, std::move(done));
    });
  }

  void enqueue(CalendarSnapshotRequest request, StateCallback done) {
    bool joined = false;
    if (request == CalendarSnapshotRequest::background) {
      if (activeRequest && activeRequest->kind == CalendarSnapshotRequest::background && !activeRunReading) {
        activeRequest->continuations.push_back(std::move(done));
        joined = true;
      } else {
        for (auto it = pendingRequests.rbegin(); it != pendingRequests.rend(); ++it) {
          if (it->kind == CalendarSnapshotRequest::background) {
            it->continuations.push_back(std::move(done));
            joined = true;
            break;
          }
        }
      }
    }
    if (!joined) pendingRequests.push_back(PendingSnapshotRequest{request, {std::move(done)}});
    if (!drainsRequests) {
      drainsRequests = true;
      onMain([](Core& core) { core.drainNext(); });
    }
  }

  void drainNext() {
    if (pendingRequests.empty()) {
      drainsRequests = false;
      return;
    }
    activeRequest = std::move(pendingRequests.front());
    pendingRequests.pop_front();
    activeRunReading = false;
    runSnapshot([](Core& core, const CalendarTruthState& state) {
      auto finished = std::move(*core.activeRequest);
      core.activeRequest.reset();
      core.activeRunReading = false;
      for (auto& continuation : finished.continuations) continuation(state);
      core.drainNext();
    });
  }

  using RunDone = std::function<void(Core&, const CalendarTruthState&)>;

  void runSnapshot(RunDone finish) {
    const auto window = takeWindow();
    deps.source->ensureAccess(continueOnMain<bool>([window, finish](Core& core, bool granted) {
      if (!granted) {
        core.onDatabase(
            [window](const CalendarDatabaseSide& database) {
              return database.insertRow(CalendarTruthStatus::revoked, window);
            },
            [window, finish](Core& core, std::optional<std::int64_t> generation) {
              finish(
                  core,
                  CalendarTruthState{
                      CalendarTruthStatus::revoked, generation, window.start, window.end, window.nowMs, {}});
            });
        return;
      }
      core.onDatabase(
          [window](const CalendarDatabaseSide& database) {
            return database.insertRow(CalendarTruthStatus::checking, window);
          },
          [window, finish](Core& core, std::optional<std::int64_t> generation) {
            if (!generation) {
              finish(
                  core,
                  CalendarTruthState{
                      CalendarTruthStatus::failed, std::nullopt, window.start, window.end, window.nowMs, {}});
              return;
            }
            core.activeRunReading = true;
            core.deps.source->fetchEvents(window.start, window.end,
                                          core.storeFetched(window, *generation, finish));
          });
    }));
  }

  // The completion of a fetch: the events go straight from the source to the
  // database executor; only the run's state comes back to the main thread.
  std::function<void(CalendarFetchOutcome)> storeFetched(const SnapshotWindow& window,
                                                         std::int64_t generation, RunDone finish) {
    std::weak_ptr<Core> weak = shared_from_this();
    std::shared_ptr<SerialExecutor> executor = databaseExecutor;
    return [weak, executor, main = deps.mainExecutor, side = side, window, generation,
            finish = std::move(finish)](CalendarFetchOutcome outcome) mutable {
      auto task = [weak, main, side, window, generation, finish,
                   outcome = std::make_shared<CalendarFetchOutcome>(std::move(outcome))]() mutable {
        if (weak.expired()) return;
        const auto state = side->storeOutcome(window, generation, *outcome);
        outcome.reset();  // the events are let go here, not on the main thread
        main->post([weak, finish, state] {
          if (auto core = weak.lock()) finish(*core, state);
        });
      };
      executor->post(std::move(task));
    };
  }
};

CalendarEventService::CalendarEventService(Dependencies dependencies) : core_(std::make_shared<Core>()) {
  core_->deps = std::move(dependencies);
  auto side = std::make_shared<CalendarDatabaseSide>();
  side->database = core_->deps.database;
  side->calendar = core_->deps.calendar;
  side->matrix = core_->deps.matrix;
  side->calendarNames = core_->deps.calendarNames;
  side->meetingSpans = core_->deps.meetingSpans;
  side->derivedDays = core_->deps.derivedDays;
  side->logger = core_->deps.logger;
  core_->side = std::move(side);
  if (core_->deps.databaseExecutor) {
    core_->databaseExecutor =
        std::shared_ptr<SerialExecutor>(std::shared_ptr<void>(), core_->deps.databaseExecutor);
  } else {
    core_->ownsDatabaseExecutor = true;
    core_->databaseExecutor =
        std::make_shared<SerialExecutor>("calendar-database", SerialExecutor::ShutdownPolicy::DropPending);
  }
}

CalendarEventService::~CalendarEventService() {
  core_->stop();
  // The task under way finishes; nothing touches the database after this.
  if (core_->ownsDatabaseExecutor) core_->databaseExecutor->shutdown();
}

void CalendarEventService::startIfEnabled() {
  core_->whenEnabledKnown([](Core& core, bool enabled) {
    if (!enabled) return;
    core.deps.source->ensureAccess(core.continueOnMain<bool>([](Core& core, bool granted) {
      if (granted) {
        core.installTriggers();
      } else {
        core.recordUnavailable(CalendarTruthStatus::revoked);
      }
    }));
  });
}

void CalendarEventService::setEnabled(bool on, std::function<void(bool stored)> done) {
  core_->onDatabase(
      [on](const CalendarDatabaseSide& database) {
        try {
          database.database->write([&](Connection& c) { MetaStore::setCalendarEnabled(on, c); });
          return true;
        } catch (const std::exception&) {
          database.log(LogLevel::Error, "calendar: storing the sync switch failed; nothing was changed");
          return false;
        }
      },
      [on, done = std::move(done)](Core& core, bool stored) {
        if (stored && !on) core.stop();
        if (stored && on) {
          core.deps.source->requestAccess(core.continueOnMain<bool>([](Core& core, bool granted) {
            if (!granted) {
              core.recordUnavailable(CalendarTruthStatus::revoked);
              return;
            }
            core.installTriggers();
            core.syncNow(CalendarSnapshotRequest::background, [](const CalendarTruthState&) {});
          }));
        }
        if (done) done(stored);
      });
}

void CalendarEventService::stop() { core_->stop(); }

void CalendarEventService::syncNow(CalendarSnapshotRequest request,
                                   std::function<void(const CalendarTruthState&)> done) {
  core_->syncNow(request, std::move(done));
}

void CalendarEventService::prepareHoldWrite(
    CalendarHoldPreparationRequest request,
    std::function<void(std::optional<CalendarPreparedHoldWrite>)> done) {
  core_->whenEnabledKnown(
      [request = std::move(request), done = std::move(done)](Core& core, bool enabled) mutable {
        if (!enabled) {
          done(std::nullopt);
          return;
        }
        std::weak_ptr<Core> weak = core.shared_from_this();
        MainExecutor* main = core.deps.mainExecutor;
        core.syncNow(CalendarSnapshotRequest::preWriteValidation, [weak, main, request,
                                                                   done](const CalendarTruthState& state) {
          auto core = weak.lock();
          if (!core || state.status != CalendarTruthStatus::ready || !state.writeQualification.qualified) {
            done(std::nullopt);
            return;
          }
          core->deps.source->prepareHoldWrite(
              request, [main, done](std::optional<CalendarPreparedHoldWrite> prepared) {
                main->post([done, prepared = std::move(prepared)] { done(prepared); });
              });
        });
      });
}

void CalendarEventService::writeHold(CalendarPreparedHoldWrite write,
                                     std::function<void(CalendarHoldWriteOutcome)> done) {
  core_->whenEnabledKnown(
      [write = std::move(write), done = std::move(done)](Core& core, bool enabled) mutable {
        if (!enabled) {
          done(CalendarHoldWriteOutcome::of(CalendarHoldWriteOutcome::Kind::unavailable));
          return;
        }
        std::weak_ptr<Core> weak = core.shared_from_this();
        MainExecutor* main = core.deps.mainExecutor;
        core.deps.source->writeHold(std::move(write), [weak, main, done](CalendarHoldWriteOutcome outcome) {
          main->post([weak, done, outcome = std::move(outcome)] {
            auto core = weak.lock();
            if (outcome.kind != CalendarHoldWriteOutcome::Kind::written || !core) {
              done(outcome);
              return;
            }
            core->syncNow(CalendarSnapshotRequest::postWriteReconciliation,
                          [done, outcome](const CalendarTruthState&) { done(outcome); });
          });
        });
      });
}

void CalendarEventService::locateHold(CalendarMarkerBinding binding,
                                      std::function<void(CalendarHoldLocateOutcome)> done) {
  core_->whenEnabledKnown(
      [binding = std::move(binding), done = std::move(done)](Core& core, bool enabled) mutable {
        if (!enabled) {
          done(CalendarHoldLocateOutcome::of(CalendarHoldLocateOutcome::Kind::unavailable));
          return;
        }
        MainExecutor* main = core.deps.mainExecutor;
        core.deps.source->locateHold(std::move(binding), [main, done](CalendarHoldLocateOutcome outcome) {
          main->post([done, outcome = std::move(outcome)] { done(outcome); });
        });
      });
}

void CalendarEventService::setOnBackgroundSnapshot(std::function<void(const CalendarTruthState&)> callback) {
  core_->onBackgroundSnapshot = std::move(callback);
}

bool CalendarEventService::triggersInstalled() const { return core_->triggersInstalled; }

}  // namespace orlune
