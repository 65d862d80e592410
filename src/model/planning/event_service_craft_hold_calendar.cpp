#include "model/planning/event_service_craft_hold_calendar.h"

#include <exception>
#include <future>
#include <utility>

#include "base/main_executor.h"
#include "calendar/calendar_event_service.h"
#include "calendar/calendar_event_source.h"
#include "settings/meta_store.h"

namespace orlune {

namespace {

// Starts an asynchronous call with a completion and waits for its answer;
// nothing when none comes in time or the completion was dropped unanswered.
template <class Answer, class Start>
std::optional<Answer> awaitCalendarAnswer(std::chrono::milliseconds timeout, const std::atomic<bool>& stopped,
                                          Start start) {
  if (stopped) return std::nullopt;
  auto promise = std::make_shared<std::promise<Answer>>();
  std::future<Answer> future = promise->get_future();
  std::function<void(Answer)> done = [promise](Answer answer) {
    try {
      promise->set_value(std::move(answer));
    } catch (const std::future_error&) {
      // Answered twice: the first answer stands.
    }
  };
  start(std::move(done));
  // Waits in short slices so that a stop at quit ends the wait soon.
  constexpr std::chrono::milliseconds kSlice{50};
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (future.wait_for(kSlice) != std::future_status::ready) {
    if (stopped || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
  }
  try {
    return future.get();
  } catch (const std::future_error&) {
    return std::nullopt;  // the completion went away unanswered
  }
}

}  // namespace

EventServiceCraftHoldCalendar::EventServiceCraftHoldCalendar(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

CalendarTruthState EventServiceCraftHoldCalendar::syncNow(CalendarSnapshotRequest request) {
  CalendarEventService* service = dependencies_.service;
  MainExecutor* main = dependencies_.mainExecutor;
  auto state = awaitCalendarAnswer<CalendarTruthState>(
      dependencies_.answerTimeout, *stopped_, [&](std::function<void(CalendarTruthState)> done) {
        main->post([stopped = stopped_, service, request, done = std::move(done)] {
          if (*stopped) return;
          service->syncNow(request, [done](const CalendarTruthState& answered) { done(answered); });
        });
      });
  if (state) return *state;
  CalendarTruthState unanswered;
  unanswered.status = CalendarTruthStatus::failed;
  return unanswered;
}

std::optional<CalendarPreparedHoldWrite> EventServiceCraftHoldCalendar::prepareHoldWrite(
    const CalendarHoldPreparationRequest& request) {
  using Prepared = std::optional<CalendarPreparedHoldWrite>;
  CalendarEventService* service = dependencies_.service;
  MainExecutor* main = dependencies_.mainExecutor;
  auto prepared = awaitCalendarAnswer<Prepared>(
      dependencies_.answerTimeout, *stopped_, [&](std::function<void(Prepared)> done) {
        main->post([stopped = stopped_, service, request, done = std::move(done)] {
          if (*stopped) return;
          service->prepareHoldWrite(request, std::move(done));
        });
      });
  return prepared.value_or(std::nullopt);
}

CalendarHoldWriteOutcome EventServiceCraftHoldCalendar::writeHold(const CalendarPreparedHoldWrite& write) {
  // Not asked at all: the hold goes back to waiting instead of being searched
  // for as a write of unknown outcome.
  if (*stopped_) return CalendarHoldWriteOutcome::of(CalendarHoldWriteOutcome::Kind::unavailable);
  CalendarEventService* service = dependencies_.service;
  MainExecutor* main = dependencies_.mainExecutor;
  auto outcome = awaitCalendarAnswer<CalendarHoldWriteOutcome>(
      dependencies_.answerTimeout, *stopped_, [&](std::function<void(CalendarHoldWriteOutcome)> done) {
        main->post([stopped = stopped_, service, write, done = std::move(done)] {
          if (*stopped) return;
          service->writeHold(write, std::move(done));
        });
      });
  // Without an answer the event may or may not have been saved.
  return outcome.value_or(CalendarHoldWriteOutcome::of(CalendarHoldWriteOutcome::Kind::failed));
}

CalendarHoldLocateOutcome EventServiceCraftHoldCalendar::locateHold(const CalendarMarkerBinding& binding) {
  CalendarEventService* service = dependencies_.service;
  MainExecutor* main = dependencies_.mainExecutor;
  auto located = awaitCalendarAnswer<CalendarHoldLocateOutcome>(
      dependencies_.answerTimeout, *stopped_, [&](std::function<void(CalendarHoldLocateOutcome)> done) {
        main->post([stopped = stopped_, service, binding, done = std::move(done)] {
          if (*stopped) return;
          service->locateHold(binding, std::move(done));
        });
      });
  return located.value_or(CalendarHoldLocateOutcome::of(CalendarHoldLocateOutcome::Kind::unavailable));
}

CalendarHoldVerifyOutcome EventServiceCraftHoldCalendar::verifyHold(const std::string& eventIdentifier,
                                                                    const CalendarMarkerBinding& binding) {
  using Kind = CalendarHoldVerifyOutcome::Kind;
  if (!calendarEnabled()) return CalendarHoldVerifyOutcome::of(Kind::unavailable);
  CalendarEventSource& source = *dependencies_.source;
  auto verified = awaitCalendarAnswer<CalendarHoldVerifyOutcome>(
      dependencies_.answerTimeout, *stopped_, [&](std::function<void(CalendarHoldVerifyOutcome)> done) {
        source.verifyHold(eventIdentifier, binding, std::move(done));
      });
  return verified.value_or(CalendarHoldVerifyOutcome::of(Kind::unavailable));
}

bool EventServiceCraftHoldCalendar::calendarEnabled() {
  try {
    return MetaStore(*dependencies_.database).calendarEnabled();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace orlune
