#pragma once

#include <optional>
#include <string_view>

namespace orlune {

// Who organised a calendar event; the raw value is what events.organizer_status
// holds.
enum class CalendarOrganizerStatus { selfOrganized, other, unknown };

constexpr std::string_view rawValue(CalendarOrganizerStatus s) {
  switch (s) {
    case CalendarOrganizerStatus::selfOrganized:
      return "self";
    case CalendarOrganizerStatus::other:
      return "other";
    case CalendarOrganizerStatus::unknown:
      return "unknown";
  }
  return {};
}

constexpr std::optional<CalendarOrganizerStatus> calendarOrganizerStatusFromRaw(std::string_view raw) {
  for (auto s : {CalendarOrganizerStatus::selfOrganized, CalendarOrganizerStatus::other,
                 CalendarOrganizerStatus::unknown}) {
    if (rawValue(s) == raw) return s;
  }
  return std::nullopt;
}

// The state of the calendar snapshot. calendar_snapshot_generations.state
// holds the same words except "off".
enum class CalendarTruthStatus { off, checking, ready, stale, revoked, failed };

constexpr std::string_view rawValue(CalendarTruthStatus s) {
  switch (s) {
    case CalendarTruthStatus::off:
      return "off";
    case CalendarTruthStatus::checking:
      return "checking";
    case CalendarTruthStatus::ready:
      return "ready";
    case CalendarTruthStatus::stale:
      return "stale";
    case CalendarTruthStatus::revoked:
      return "revoked";
    case CalendarTruthStatus::failed:
      return "failed";
  }
  return {};
}

constexpr std::optional<CalendarTruthStatus> calendarTruthStatusFromRaw(std::string_view raw) {
  for (auto s : {CalendarTruthStatus::off, CalendarTruthStatus::checking, CalendarTruthStatus::ready,
                 CalendarTruthStatus::stale, CalendarTruthStatus::revoked, CalendarTruthStatus::failed}) {
    if (rawValue(s) == raw) return s;
  }
  return std::nullopt;
}

}  // namespace orlune
