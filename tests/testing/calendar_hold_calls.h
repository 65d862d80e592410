#pragma once

#include <future>
#include <optional>
#include <string>

#include "calendar/calendar_event_source.h"

namespace orlune::testing {

// The hold operations of a calendar source, waited for.
inline std::optional<CalendarPreparedHoldWrite> prepareHoldAndWait(
    CalendarEventSource& source, const CalendarHoldPreparationRequest& request) {
  std::promise<std::optional<CalendarPreparedHoldWrite>> answer;
  source.prepareHoldWrite(request, [&](std::optional<CalendarPreparedHoldWrite> prepared) {
    answer.set_value(std::move(prepared));
  });
  return answer.get_future().get();
}

inline CalendarHoldWriteOutcome writeHoldAndWait(CalendarEventSource& source,
                                                 const CalendarPreparedHoldWrite& write) {
  std::promise<CalendarHoldWriteOutcome> answer;
  source.writeHold(write, [&](CalendarHoldWriteOutcome outcome) { answer.set_value(std::move(outcome)); });
  return answer.get_future().get();
}

inline CalendarHoldLocateOutcome locateHoldAndWait(CalendarEventSource& source,
                                                   const CalendarMarkerBinding& binding) {
  std::promise<CalendarHoldLocateOutcome> answer;
  source.locateHold(binding,
                    [&](CalendarHoldLocateOutcome outcome) { answer.set_value(std::move(outcome)); });
  return answer.get_future().get();
}

inline CalendarHoldVerifyOutcome verifyHoldAndWait(CalendarEventSource& source,
                                                   const std::string& eventIdentifier,
                                                   const CalendarMarkerBinding& binding) {
  std::promise<CalendarHoldVerifyOutcome> answer;
  source.verifyHold(eventIdentifier, binding,
                    [&](CalendarHoldVerifyOutcome outcome) { answer.set_value(std::move(outcome)); });
  return answer.get_future().get();
}

}  // namespace orlune::testing
