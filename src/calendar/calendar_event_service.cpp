#include "calendar/calendar_event_service.h"

#include <time.h>

#include <deque>
#include <exception>
#include <utility>
#include <vector>

#include "base/logger.h"
#include "base/main_executor.h"
#include "base/repeating_loop.h"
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
  StateCallback onBackgroundSnapshot;
  bool triggersInstalled = false;
  std::shared_ptr<void> dailyTask;
  std::deque<PendingSnapshotRequest> pendingRequests;
  std::optional<PendingSnapshotRequest> activeRequest;
  bool activeRunReading = false;  // the active run has asked the source for events
  bool drainsRequests = false;

  void log(LogLevel level, std::string_view message) const {
    if (deps.logger) deps.logger->log(LogCategory::Model, level, message);
  }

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

  bool readEnabled() const {
    try {
      return MetaStore(*deps.database).calendarEnabled();
    } catch (const std::exception&) {
      return false;
    }
  }

  SnapshotWindow takeWindow() const {
    const std::int64_t now = deps.nowMs();
    return {now, now - kCalendarSnapshotHalfWindowMs, now + kCalendarSnapshotHalfWindowMs};
  }

  CalendarTruthState recordUnavailable(CalendarTruthStatus status) {
    const auto window = takeWindow();
    CalendarTruthState state{status, std::nullopt, window.start, window.end, window.nowMs, {}};
    try {
      state.generation = deps.database->write([&](Connection& c) {
        return insertGeneration(c, status, window.start, window.end, window.nowMs, deps.matrix->version);
      });
    } catch (const std::exception&) {
      log(LogLevel::Error, "calendar: storing an unavailable generation failed");
    }
    return state;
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
    if (!readEnabled()) {
      done(CalendarTruthState{
          CalendarTruthStatus::off, std::nullopt, std::nullopt, std::nullopt, deps.nowMs(), {}});
      return;
    }
    enqueue(request, std::move(done));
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
      CalendarTruthState state{
          CalendarTruthStatus::failed, std::nullopt, window.start, window.end, window.nowMs, {}};
      if (!granted) {
        state.status = CalendarTruthStatus::revoked;
        try {
          state.generation = core.deps.database->write([&](Connection& c) {
            return insertGeneration(c, CalendarTruthStatus::revoked, window.start, window.end, window.nowMs,
                                    core.deps.matrix->version);
          });
        } catch (const std::exception&) {
          core.log(LogLevel::Error, "calendar: storing a revoked generation failed");
        }
        finish(core, state);
        return;
      }
      std::int64_t generation = 0;
      try {
        generation = core.deps.database->write([&](Connection& c) {
          return insertCheckingGeneration(c, window.start, window.end, window.nowMs,
                                          core.deps.matrix->version);
        });
      } catch (const std::exception&) {
        core.log(LogLevel::Error, "calendar: storing a checking generation failed");
        finish(core, state);
        return;
      }
      core.activeRunReading = true;
      core.deps.source->fetchEvents(
          window.start, window.end,
          core.continueOnMain<CalendarFetchOutcome>(
              [window, finish, generation](Core& core, CalendarFetchOutcome outcome) {
                finish(core, core.storeOutcome(window, generation, std::move(outcome)));
              }));
    }));
  }

  CalendarTruthState storeOutcome(const SnapshotWindow& window, std::int64_t generation,
                                  CalendarFetchOutcome outcome) {
    CalendarTruthState state{
        CalendarTruthStatus::failed, generation, window.start, window.end, window.nowMs, {}};
    auto markGeneration = [&](CalendarTruthStatus status) {
      try {
        deps.database->write([&](Connection& c) { updateGenerationState(c, generation, status); });
      } catch (const std::exception&) {
        log(LogLevel::Error, "calendar: updating a generation failed");
      }
    };
    switch (outcome.kind) {
      case CalendarFetchOutcome::Kind::stale:
        state.status = CalendarTruthStatus::stale;
        markGeneration(state.status);
        return state;
      case CalendarFetchOutcome::Kind::revoked:
        state.status = CalendarTruthStatus::revoked;
        markGeneration(state.status);
        return state;
      case CalendarFetchOutcome::Kind::failed:
        markGeneration(state.status);
        return state;
      case CalendarFetchOutcome::Kind::events:
        break;
    }
    const auto qualification = deps.matrix->qualification(outcome.defaultCalendarKey);
    if (deps.calendarNames) deps.calendarNames->update(outcome.events);
    NoMeetingSpanLinker noLinker;
    NoDerivedDayWriters noDerived;
    CalendarSnapshotFollowers followers{
        deps.meetingSpans ? *deps.meetingSpans : static_cast<MeetingSpanLinker&>(noLinker),
        deps.derivedDays ? *deps.derivedDays : static_cast<DerivedDayWriters&>(noDerived)};
    try {
      const Calendar calendar = deps.calendar();
      const CalendarSnapshotInput input{window.start, window.end, &outcome.events,
                                        window.nowMs, generation, qualification};
      deps.database->write([&](Connection& c) { writeCalendarSnapshot(c, input, calendar, followers); });
    } catch (const std::exception&) {
      log(LogLevel::Error, "calendar: the snapshot write failed and was rolled back");
      markGeneration(CalendarTruthStatus::failed);
      return state;
    }
    state.status = CalendarTruthStatus::ready;
    state.writeQualification = qualification;
    return state;
  }
};

CalendarEventService::CalendarEventService(Dependencies dependencies) : core_(std::make_shared<Core>()) {
  core_->deps = std::move(dependencies);
}

CalendarEventService::~CalendarEventService() { core_->stop(); }

void CalendarEventService::startIfEnabled() {
  if (!core_->readEnabled()) return;
  core_->onMain([](Core& core) {
    core.deps.source->ensureAccess(core.continueOnMain<bool>([](Core& core, bool granted) {
      if (granted) {
        core.installTriggers();
      } else {
        core.recordUnavailable(CalendarTruthStatus::revoked);
      }
    }));
  });
}

bool CalendarEventService::setEnabled(bool on) {
  try {
    core_->deps.database->write([&](Connection& c) { MetaStore::setCalendarEnabled(on, c); });
  } catch (const std::exception&) {
    core_->log(LogLevel::Error, "calendar: storing the sync switch failed; nothing was changed");
    return false;
  }
  if (!on) {
    core_->stop();
    return true;
  }
  core_->onMain([](Core& core) {
    core.deps.source->requestAccess(core.continueOnMain<bool>([](Core& core, bool granted) {
      if (!granted) {
        core.recordUnavailable(CalendarTruthStatus::revoked);
        return;
      }
      core.installTriggers();
      core.syncNow(CalendarSnapshotRequest::background, [](const CalendarTruthState&) {});
    }));
  });
  return true;
}

void CalendarEventService::stop() { core_->stop(); }

void CalendarEventService::syncNow(CalendarSnapshotRequest request,
                                   std::function<void(const CalendarTruthState&)> done) {
  core_->syncNow(request, std::move(done));
}

void CalendarEventService::prepareHoldWrite(
    CalendarHoldPreparationRequest request,
    std::function<void(std::optional<CalendarPreparedHoldWrite>)> done) {
  if (!core_->readEnabled()) {
    done(std::nullopt);
    return;
  }
  std::weak_ptr<Core> weak = core_;
  MainExecutor* main = core_->deps.mainExecutor;
  core_->syncNow(CalendarSnapshotRequest::preWriteValidation, [weak, main, request,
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
}

void CalendarEventService::writeHold(CalendarPreparedHoldWrite write,
                                     std::function<void(CalendarHoldWriteOutcome)> done) {
  if (!core_->readEnabled()) {
    done(CalendarHoldWriteOutcome::of(CalendarHoldWriteOutcome::Kind::unavailable));
    return;
  }
  std::weak_ptr<Core> weak = core_;
  MainExecutor* main = core_->deps.mainExecutor;
  core_->deps.source->writeHold(std::move(write), [weak, main, done](CalendarHoldWriteOutcome outcome) {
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
}

void CalendarEventService::locateHold(CalendarMarkerBinding binding,
                                      std::function<void(CalendarHoldLocateOutcome)> done) {
  if (!core_->readEnabled()) {
    done(CalendarHoldLocateOutcome::of(CalendarHoldLocateOutcome::Kind::unavailable));
    return;
  }
  MainExecutor* main = core_->deps.mainExecutor;
  core_->deps.source->locateHold(std::move(binding), [main, done](CalendarHoldLocateOutcome outcome) {
    main->post([done, outcome = std::move(outcome)] { done(outcome); });
  });
}

void CalendarEventService::setOnBackgroundSnapshot(std::function<void(const CalendarTruthState&)> callback) {
  core_->onBackgroundSnapshot = std::move(callback);
}

bool CalendarEventService::triggersInstalled() const { return core_->triggersInstalled; }

}  // namespace orlune
